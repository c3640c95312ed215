#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

// The primitive meshes, sized like the commercial engine's: box 1 unit, cylinder radius 0.5
// and height 2 along y, sphere diameter 1, plane 10 x 10 facing +y, quad 1 x 1 facing -z;
// our own cone (radius 0.5, height 1, tip up) and wedge (a 1-unit ramp rising toward +z).
class MeshLibrary {
public:
    struct Gpu {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        int vertexCount = 0;
    };

    MeshLibrary() = default;
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    // Round meshes go around in the given number of segments.
    static constexpr int kSegments = 18;
    static MeshData Build(std::string_view name, int segments = kSegments);
    // Whether the mesh encloses a volume, so that its back faces never show.
    static bool IsClosed(std::string_view name) { return name != "plane" && name != "quad"; }

    // Uploads every primitive; vertex attributes 0..2 are position, normal, uv.
    void Upload();
    // Unknown names draw as a box.
    const Gpu& Get(std::string_view name) const;
    // The mesh without the faces that do not point up (+y), for a view straight down on it.
    const Gpu& Top(std::string_view name) const;
    // The index of a mesh in Names(), used to group draws.
    static int IndexOf(std::string_view name);
    static const std::vector<std::string>& Names();

private:
    std::vector<Gpu> meshes_, tops_;
};
