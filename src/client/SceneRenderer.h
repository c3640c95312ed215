#pragma once
#include <array>
#include <vector>

#include "client/MergedMeshCache.h"
#include "client/MeshInstance.h"
#include "client/MeshLibrary.h"
#include "client/ProceduralTextures.h"
#include "client/RenderStats.h"
#include "client/Shader.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"

class Camera;
class Transform;
class GameObject;
class Light;
class MeshRenderer;

// Draws the 3D scene as one camera sees it: sky, instanced meshes grouped by mesh, texture
// and shading mode (colours, emission and texture offsets travel per instance, so a
// thousand cars sharing a mesh cost one draw), the plain parts of rigid groups (a car's body,
// a wheel) as merged meshes with levels of detail, and a soft blob shadow under each car.
class SceneRenderer {
public:
    using Instance = MeshInstance;
    // What the camera sees, for the passes drawn after the meshes.
    struct View {
        Matrix4x4 view{1}, projection{1};
        Vector3 position{0}, right{1, 0, 0}, up{0, 1, 0};
        int viewport[4] = {0, 0, 0, 0};
        const Light* light = nullptr;
        int cullingMask = -1;
        bool orthographic = false;
        // The frustum's six planes, pointing inwards.
        std::array<Vector4, 6> planes{};
    };
    // Whether any of a sphere may lie inside the frustum's planes.
    static bool SphereVisible(const std::array<Vector4, 6>& planes, Vector3 centre, float radius);

    // Off draws every part as its own instance: the plain look the merged meshes must match.
    bool mergeLeaves = true;
    // Off draws a view straight down with every face: the look its meshes' tops must match.
    bool topsFromAbove = true;
    // Off draws a far car's groups one by one instead of as one mesh: the look the far car must match.
    bool farCars = true;
    // A car whose largest group's radius on screen is below this many pixels draws as one mesh, its
    // tyres as boxes (under 4 pixels in radius by then).
    static constexpr float kFarCarPixels = 24;
    // Pixel rectangles (x, y, width, height) that a later view paints over in full: the next view
    // drawn marks them near in depth, so that nothing of it is shaded there.
    std::vector<std::array<int, 4>> covered;

    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string& error);
    // The scene may have changed: the frame's first Render walks it again.
    void BeginFrame();
    // Draws into the camera's viewport of a framebuffer of the given size; fills view.
    void Render(const Camera& camera, int width, int height, bool frame, View& view, RenderStats& stats);

    // The cameras of the live objects, as this frame's walk finds them (it walks if it has not).
    const std::vector<Camera*>& Cameras();

    // The pixel rectangle of a camera's normalised viewport.
    static void ViewportOf(const Camera& camera, int width, int height, int out[4]);

private:
    // The scene shader's variants: lit or not, textured or white, blob shadows, merged meshes.
    enum Program { LitTextured, Lit, LitTexturedFlat, LitFlat, UnlitTextured, Unlit, BlobShadow, Merged, MergedFlat, kPrograms };
    static constexpr int kBuckets = 7 * 4 * 2 * 2;
    struct RootShadow;
    struct Record;
    // Lists what the live scenes draw, with world matrices, once per frame for all cameras.
    void Walk();
    // Lists an object's plain leaf children as one merged mesh; false when they are not merged, and
    // mergedLeaf_ marks the children that were.
    bool WalkMerged(const Transform& t, const Matrix4x4& world, int shadowRoot);
    // Fills the buckets, the merged meshes' batches and the blob shadows for one camera.
    void Cull(int cullingMask, const Matrix4x4& viewProjection, const std::array<Vector4, 6>& planes,
              float pixelsPerUnit);
    void AddPlain(const MeshRenderer& renderer, const Matrix4x4& world, int shadowRoot, const std::array<Vector4, 6>& planes);
    void AddMerged(MergedMeshCache::Entry& entry, const Matrix4x4& world, float scale, const std::array<Vector4, 6>& planes,
                   const Matrix4x4& viewProjection, float pixelsPerUnit);
    // Widens the root's shadow by a merged group's casters.
    void AddFootprint(Record& group);
    // Finds the cars far enough to draw as one mesh: for each record, the far entry that draws it
    // (its car's largest group) or that holds it (a folded smaller group), else nullptr.
    void FoldFarCars(uint32_t outside, const Matrix4x4& viewProjection, float pixelsPerUnit);
    // Widens a root's shadow by a caster's centre and x and z axes, in the root's own axes.
    static void AddToFootprint(RootShadow& rs, Vector3 centre, Vector3 x, Vector3 z);
    static bool CastsBlobShadow(const GameObject& root);
    void DrawSky(const Camera& camera, const View& view, RenderStats& stats);
    void DrawBatch(const MeshLibrary::Gpu& mesh, unsigned texture, Program program, const std::vector<Instance>& items,
                   RenderStats& stats, bool newInstances = true);
    void SetViewUniforms(const View& view, const Matrix4x4& viewProjection);

    MeshLibrary meshes_;
    MergedMeshCache merged_;
    std::vector<char> mergedLeaf_;
    ProceduralTextures textures_;
    std::array<Shader, kPrograms> programs_;
    Shader sky_;
    unsigned instanceBuffer_ = 0, skyVao_ = 0;
    size_t instanceCapacity_ = 0;
    std::array<std::vector<Instance>, kBuckets> buckets_;
    // Opaque upright instances in a view straight down, drawn with their meshes' tops.
    std::array<std::vector<Instance>, kBuckets> fromAboveBuckets_;
    std::vector<Instance> shadows_;
    struct Item {
        const GameObject* obj;
        Matrix4x4 parent;
        int shadowRoot;
    };
    struct RootShadow {
        const GameObject* root;
        Matrix4x4 inverse;
        float halfX, halfZ;
    };
    // What the walk found: a renderer, or a group of leaves merged into entry; layers has a bit
    // for each layer drawn.
    struct Record {
        Matrix4x4 world;
        const MeshRenderer* renderer;
        MergedMeshCache::Entry* entry;
        const Transform* group;
        int shadowRoot;
        uint32_t layers;
        float scale = 0;  // a merged group's largest axis length in world, which its radius grows by
        // A merged group's casters' reach in its root's axes, once this frame's first view needs it.
        float footX = -1, footZ = -1;
    };
    std::vector<Item> stack_;
    std::vector<Record> records_;
    std::vector<Camera*> cameras_;
    bool walked_ = false;
    // This view looks straight down without perspective (a map): upright groups take the variants
    // of their levels without the faces it cannot show.
    bool fromAbove_ = false;
    float groundY_ = 0;
    std::vector<RootShadow> roots_;
    // Per record this view: the far car entry it draws as, and whether it is folded into another's.
    std::vector<MergedMeshCache::Entry*> far_;
    std::vector<char> folded_;
    std::vector<MergedMeshCache::Folded> foldedGroups_;
    std::vector<size_t> foldedAt_;  // the records of foldedGroups_
};
