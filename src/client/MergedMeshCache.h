#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/MeshInstance.h"
#include "client/MeshLibrary.h"
#include "platform/Math.h"

class GameObject;
class MeshRenderer;

// The plain leaves of one object (a car's body panels, a wheel's tyre, hub and spoke) merged
// into one mesh with the colours in its vertices, so a pack of cars costs a draw per template
// part instead of an instance per box. A mesh is found by what its leaves look like (primitive,
// local pose, material), so every copy of a template shares one, and a leaf that changes (a hurt
// flash) finds or builds another. Each mesh has levels of detail for when it is small on screen:
// round parts with fewer segments, and at the last levels no parts below a pixel or so. The merged
// meshes drop faces buried inside another part and have every triangle facing out, so they are
// drawn with back faces culled.
class MergedMeshCache {
public:
    static constexpr int kLevels = 5;
    // The smallest projected radius, in pixels, at which a level is used; below the last, the last.
    static constexpr float kLevelMinPixels[kLevels] = {24, 8, 4, 2, 0};
    // Each level also comes as seen from straight above (an orthographic map): without the faces
    // that do not point up, which such a view never shows. Its index is the level's plus kLevels.
    static constexpr int kVariants = 2 * kLevels;

    // One leaf as it looks; plain 4-byte fields so that keys compare bytewise.
    struct Part {
        int32_t mesh;
        int32_t castShadows;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        Color color;
        Color emission;
        float smoothness;
    };
    static_assert(sizeof(Part) == 2 * 4 + 19 * 4, "Part must have no padding");
    // A variant's mesh, one of the two: flat when every face is (a body of boxes: one normal a
    // triangle, taken from its last corner, so that faces meeting at a corner share its vertex),
    // else round (smooth normals).
    struct Variant {
        MeshLibrary::Gpu flat, round;
        bool built = false;
    };
    struct Entry {
        std::vector<Part> parts;
        // Shadow casters' local matrices, for the blob shadow's footprint.
        std::vector<Matrix4x4> shadowParts;
        Vector3 centre{0};
        float radius = 0;
        std::array<Variant, kVariants> levels{};  // built on first use
        std::array<std::vector<MeshInstance>, kVariants> batches;
        uint64_t lastUsed = 0;
        // A far car's entry: the entries it was made of, the key it is found by, and where its
        // smaller groups sat in the largest one's frame.
        std::vector<Entry*> from;
        std::string farKey;
        std::vector<Vector3> farAt;
    };
    // A smaller group of a car, and its pose in the frame of the car's largest group.
    struct Folded {
        Entry* entry;
        Matrix4x4 toMain;
    };
    // Groups no larger than this share of the largest one's radius fold into a far car.
    static constexpr float kFoldShare = 0.5f;

    MergedMeshCache() = default;
    ~MergedMeshCache();
    MergedMeshCache(const MergedMeshCache&) = delete;
    MergedMeshCache& operator=(const MergedMeshCache&) = delete;

    // A leaf that can go into its parent's merged mesh: no children and nothing but an enabled,
    // opaque, lit, untextured renderer; its renderer, or nullptr.
    static const MeshRenderer* Mergeable(const GameObject& obj);
    // Once per frame, before any Finish: frees meshes unused for a while, renews the budget.
    void BeginFrame();
    // Once per camera view: empties the batches.
    void ClearBatches();
    // Starts the key of a group, adds its leaves, and finds its entry. Nullptr when a new mesh would
    // be needed and this frame has built its share already (or every mesh is in use); the caller
    // then draws the leaves one by one.
    void Begin();
    void Add(const GameObject& leaf, const MeshRenderer& renderer);
    Entry* Finish();
    // A whole car far away as one mesh: its largest group's parts, and each other group's largest part
    // in that group's frame, a round one as a box of the same axle and area. Nullptr as Finish.
    Entry* Far(Entry& main, const std::vector<Folded>& groups);
    // The variant's meshes (a level, or a level seen from above), built on first use; attributes 0..2
    // and 11..12 per vertex, 3..10 per instance.
    const Variant& Level(Entry& entry, int variant);
    static int LevelFor(float pixels);
    const std::vector<Entry*>& entries() const { return order_; }

private:
    struct Key {
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
        using is_transparent = void;
    };
    static constexpr int kBuildsPerFrame = 16;
    static constexpr uint64_t kKeepFrames = 600;
    // Leaves that change every frame must not pile up meshes: past this many, the least recently
    // used one goes, and while every one is in use the group draws part by part.
    static constexpr size_t kMaxEntries = 256;

    void Free(Entry* e);
    // Whether a new entry may be built this frame, freeing the least recently used one if need be.
    bool MakeRoom();
    // Puts an entry first among the recently found ones.
    void Remember(Entry* e);

    std::vector<Part> parts_;
    // The entries found last, most recent first.
    std::array<Entry*, 8> recent_{};
    std::string farKey_;
    // Far cars by the entries they are made of; a few each, for groups that sit elsewhere.
    std::unordered_map<std::string, std::vector<std::unique_ptr<Entry>>> far_;
    Entry* lastFar_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Entry>, Key, std::equal_to<>> entries_;
    std::vector<Entry*> order_;
    uint64_t frame_ = 0;
    int builds_ = 0;
};
