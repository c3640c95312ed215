#pragma once
#include <array>
#include <vector>

#include "client/MeshLibrary.h"
#include "client/ProceduralTextures.h"
#include "client/RenderStats.h"
#include "client/Shader.h"
#include "platform/Math.h"

class Camera;
class GameObject;
class Light;

// Draws the 3D scene as one camera sees it: sky, instanced meshes grouped by mesh, texture
// and shading mode (colours, emission and texture offsets travel per instance, so a
// thousand cars sharing a mesh cost one draw), and a soft blob shadow under each car.
class SceneRenderer {
public:
    struct Instance {
        Matrix4x4 model;
        Color color;
        Color emission;
        Vector4 uv;      // offset xy, scale zw
        Vector4 params;  // smoothness
    };
    // What the camera sees, for the passes drawn after the meshes.
    struct View {
        Matrix4x4 view{1}, projection{1};
        Vector3 position{0}, right{1, 0, 0}, up{0, 1, 0};
        int viewport[4] = {0, 0, 0, 0};
        const Light* light = nullptr;
        int cullingMask = -1;
        bool orthographic = false;
    };

    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string& error);
    // Draws into the camera's viewport of a framebuffer of the given size; fills view.
    void Render(const Camera& camera, int width, int height, bool frame, View& view, RenderStats& stats);

    // The pixel rectangle of a camera's normalised viewport.
    static void ViewportOf(const Camera& camera, int width, int height, int out[4]);

private:
    enum Mode { Lit = 0, Unlit = 1, Shadow = 2 };
    static constexpr int kBuckets = 7 * 4 * 2 * 2;
    // Fills the buckets and the blob shadows from the live scenes.
    void Collect(int cullingMask, const Matrix4x4& viewProjection);
    static bool CastsBlobShadow(const GameObject& root);
    void DrawSky(const Camera& camera, const View& view, RenderStats& stats);
    void DrawBatch(const MeshLibrary::Gpu& mesh, unsigned texture, int mode, const std::vector<Instance>& items,
                   RenderStats& stats);
    void SetLightUniforms(const View& view);

    MeshLibrary meshes_;
    ProceduralTextures textures_;
    Shader shader_, sky_;
    unsigned instanceBuffer_ = 0, skyVao_ = 0;
    size_t instanceCapacity_ = 0;
    std::array<std::vector<Instance>, kBuckets> buckets_;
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
    std::vector<Item> stack_;
    std::vector<RootShadow> roots_;
};
