/*
 * Draws the scene for each camera of a frame with instanced OpenGL calls. BeginFrame marks the
 * last walk as stale; the first Cameras or Render call after it flattens the live object trees
 * into records, which all the frame's views share. Each Render then culls those records into
 * instance lists and draws merged groups, other opaque meshes, sky, blob shadows and transparent
 * meshes, in that order. Records hold plain pointers into the scene, so its objects must outlive
 * the frame's last Render. Init has to succeed first, with a current GL context.
 */
#include "client/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/LayerTable.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"

namespace {
// One text, compiled once per kind of draw (LIT, TEXTURED, SHADOW, MERGED defined or not, NORMAL
// flat for flat meshes), so that llvmpipe shades each fragment without the branches, texture reads
// and interpolation it does not need.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
#ifdef MERGED
// Merged meshes carry their parts' materials per vertex.
layout(location = 11) in vec4 aColor;
layout(location = 12) in vec4 aMaterial;
#else
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iUV;
layout(location = 10) in vec4 iParams;
#endif
uniform mat4 uViewProjection;
out vec3 vWorld;
// A triangle's material is one part's, so it is not interpolated; nor is a flat mesh's normal.
flat out vec4 vColor;
#ifdef LIT
NORMAL out vec3 vNormal;
flat out float vSmoothness;
#endif
#if defined(TEXTURED) || defined(SHADOW)
out vec2 vUV;
#endif
#ifndef SHADOW
flat out vec3 vEmission;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
#ifdef LIT
    // The inverse transpose of rotation * scale, without a per-vertex inverse: divide by scale squared.
    mat3 m = mat3(model);
    vNormal = m * (aNormal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])));
#ifdef FLAT
    vNormal = normalize(vNormal);
#endif
#endif
#ifdef MERGED
    vColor = aColor;
    vEmission = aMaterial.rgb;
    vSmoothness = aMaterial.w;
#else
    vColor = iColor;
#if defined(TEXTURED) || defined(SHADOW)
    vUV = aUV * iUV.zw + iUV.xy;
#endif
#ifndef SHADOW
    vEmission = iEmission.rgb;
#endif
#ifdef LIT
    vSmoothness = iParams.x;
#endif
#endif
    gl_Position = uViewProjection * world;
}
)";

// The wrap gives a face at right angles to the light 0.3 / 1.3 = 0.23 of its diffuse, reaching
// zero only where the dot product is -0.3. Fog mixes linearly between uFog.x and uFog.y: with 60
// and 181, a point 120.5 away is half fog. It changes the colour but leaves alpha alone.
const char* kFragment = R"(
in vec3 vWorld;
flat in vec4 vColor;
#ifdef LIT
NORMAL in vec3 vNormal;
flat in float vSmoothness;
#endif
#if defined(TEXTURED) || defined(SHADOW)
in vec2 vUV;
#endif
#ifndef SHADOW
flat in vec3 vEmission;
#endif
uniform sampler2D uTexture;
uniform vec3 uCamera;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef SHADOW
    // Blob shadow: a soft disc over the quad's square (its texture rectangle is the whole quad).
    float d = length(vUV - vec2(0.5)) * 2.0;
    fragColor = vec4(0.0, 0.0, 0.0, vColor.a * (1.0 - smoothstep(0.15, 1.0, d)));
#else
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, vUV);
#else
    vec4 base = vColor;
#endif
    vec3 color = base.rgb;
#ifdef LIT
#ifdef FLAT
    vec3 n = vNormal;
#else
    vec3 n = normalize(vNormal);
#endif
    vec3 toLight = -uLightDirection;
    // Wrapped diffuse keeps the shadowed sides soft instead of flat black.
    float diffuse = clamp((dot(n, toLight) + 0.3) / 1.3, 0.0, 1.0);
    vec3 toEye = normalize(uCamera - vWorld);
    vec3 halfway = normalize(toEye + toLight);
    float shininess = mix(6.0, 96.0, vSmoothness);
    float specular = pow(max(dot(n, halfway), 0.0), shininess) * vSmoothness * 0.6;
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    color = base.rgb * (ambient + uLightColor * diffuse) + uLightColor * specular;
#endif
    color += vEmission;
    float distance = length(vWorld - uCamera);
    float fog = clamp((distance - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), base.a);
#endif
}
)";

// A full-screen triangle; the sky blends from the fog colour at the horizon to the camera's
// background colour overhead, so distant fog meets the sky without a seam.
const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec4 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The far point is linear across the screen, so each vertex works it out once.
    vFar = uInverseViewProjection * vec4(p, 1.0, 1.0);
    // On the far plane: drawn after the opaque meshes, it only shades the pixels none of them covered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The blend reaches the top colour at dir.y = 0.4, and everything below the horizon keeps the
// horizon colour. The square root speeds up the start: dir.y = 0.1 gives t = 0.25 and already half
// of the top colour.
const char* kSkyFragment = R"(
in vec4 vFar;
uniform vec3 uCamera;
uniform vec3 uTop;
uniform vec3 uHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCamera);
    float t = clamp(dir.y * 2.5, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uTop, sqrt(t)), 1.0);
}
)";

// White plus the names in ProceduralTextures. If this were smaller than the highest index plus
// one, BucketOf would give two meshes the same bucket.
constexpr int kTextures = 4;

// The defines of each program, in the order of SceneRenderer::Program.
constexpr const char* kProgramDefines[] = {
    "#define LIT\n#define NORMAL\n#define TEXTURED\n",
    "#define LIT\n#define NORMAL\n",
    "#define LIT\n#define NORMAL flat\n#define FLAT\n#define TEXTURED\n",
    "#define LIT\n#define NORMAL flat\n#define FLAT\n",
    "#define TEXTURED\n",
    "",
    "#define SHADOW\n",
    "#define LIT\n#define NORMAL\n#define MERGED\n",
    "#define LIT\n#define NORMAL flat\n#define FLAT\n#define MERGED\n",
};

// Meshes whose faces all lie in one plane: one normal per instance.
bool IsFlat(int mesh) { return MeshLibrary::Names()[mesh] == "plane" || MeshLibrary::Names()[mesh] == "quad"; }

// Packs the four choices into one index, sixteen to a mesh: mesh 1, texture 2, lit and transparent
// gives ((1 * 4 + 2) * 2 + 0) * 2 + 1 = 25. Cull fills the buckets and Render reads them through
// this same function.
int BucketOf(int mesh, int texture, bool unlit, bool transparent) {
    return ((mesh * kTextures + texture) * 2 + (unlit ? 1 : 0)) * 2 + (transparent ? 1 : 0);
}

// Radius of a sphere around each primitive's centre that holds the whole mesh, by mesh index.
constexpr float kMeshRadius[] = {0.87f, 1.12f, 0.5f, 0.71f, 7.08f, 0.71f, 0.87f};

// The six planes of a view-projection matrix's frustum, pointing inwards.
std::array<Vector4, 6> FrustumPlanes(const Matrix4x4& m) {
    // glm stores columns, so the transpose makes t[i] a row. A point is inside when -w <= x <= w
    // in clip space, and likewise for y and z; each sum or difference of rows is one of those six
    // conditions.
    const Matrix4x4 t = glm::transpose(m);
    std::array<Vector4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // With normals of unit length, a plane's dot product is a distance in world units, which
    // SphereVisible can compare with a radius.
    for (Vector4& p : planes) p /= glm::length(Vector3(p));
    return planes;
}

// The largest of a matrix's axis lengths: a mesh's radius grows by that much.
float MaxScale(const Matrix4x4& m) {
    return std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}

// Translation * rotation * scale, composed directly: the same numbers without two matrix products.
Matrix4x4 LocalMatrix(const Transform& t) {
    Matrix4x4 m = glm::mat4_cast(t.localRotation);
    m[0] *= t.localScale.x;
    m[1] *= t.localScale.y;
    m[2] *= t.localScale.z;
    m[3] = Vector4(t.localPosition, 1);
    return m;
}
}  // namespace

// Rejects a sphere only when it lies wholly behind a single plane. One outside near a corner of
// the frustum can still pass, which costs a draw but loses nothing visible.
bool SceneRenderer::SphereVisible(const std::array<Vector4, 6>& planes, Vector3 centre, float radius) {
    for (const Vector4& p : planes)
        if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
    return true;
}

SceneRenderer::~SceneRenderer() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

bool SceneRenderer::Init(std::string& error) {
    // Only the count is checked; the order of the table still has to follow the Program enum by
    // hand.
    static_assert(std::size(kProgramDefines) == kPrograms);
    for (int p = 0; p < kPrograms; ++p) {
        // Both stages get the same defines, so the outputs of the vertex shader match the inputs
        // of the fragment shader in every variant.
        const std::string defines = kProgramDefines[p];
        if (!programs_[p].Load(defines + kVertex, defines + kFragment)) {
            error = "scene shader: " + programs_[p].error();
            return false;
        }
    }
    if (!sky_.Load(kSkyVertex, kSkyFragment)) {
        error = "sky shader: " + sky_.error();
        return false;
    }
    meshes_.Upload();
    textures_.Upload();
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &skyVao_);
    // Every mesh's vertex array reads the per-instance attributes from the shared buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (const std::string& name : MeshLibrary::Names())
        for (const unsigned vao : {meshes_.Get(name).vao, meshes_.Top(name).vao}) {
            glBindVertexArray(vao);
            // Slots 3 to 6 hold the model matrix, 7 to 10 colour, emission, UV and parameters. A
            // divisor of 1 advances them once per instance instead of once per vertex. Vertex
            // arrays keep both settings; DrawBatch adds the pointers.
            for (GLuint a = 3; a <= 10; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
        }
    glBindVertexArray(0);
    for (const Shader& program : programs_) {
        program.Use();
        glUniform1i(program.Uniform("uTexture"), 0);
    }
    return true;
}

// Rounds the edges and subtracts, rather than rounding the size, so that neighbouring views meet
// without a gap or overlap. On a width of 101, halves split at 50.5, rounded to 51, and get 51 and
// 50 pixels. A rectangle wholly off the screen ends up with size 0, which Render skips.
void SceneRenderer::ViewportOf(const Camera& camera, int width, int height, int out[4]) {
    const Vector4 r = camera.rect;
    const float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    const float x1 = std::clamp(r.x + r.z, 0.0f, 1.0f), y1 = std::clamp(r.y + r.w, 0.0f, 1.0f);
    out[0] = static_cast<int>(std::lround(x0 * width));
    out[1] = static_cast<int>(std::lround(y0 * height));
    out[2] = std::max(0, static_cast<int>(std::lround(x1 * width)) - out[0]);
    out[3] = std::max(0, static_cast<int>(std::lround(y1 * height)) - out[1]);
}

bool SceneRenderer::CastsBlobShadow(const GameObject& root) {
    return LayerTable::Get().GroupNamed("blobShadows").Has(root.layer, root.tag);
}

// Visits the trees depth first with an explicit stack. A root's descendants are pushed on top of
// the roots still waiting, so each tree is finished before the next begins; FoldFarCars depends on
// the unbroken runs of records this gives.
void SceneRenderer::Walk() {
    records_.clear();
    roots_.clear();
    stack_.clear();
    cameras_.clear();
    merged_.BeginFrame();
    groundY_ = 0;
    const LayerTable::Group& ground = LayerTable::Get().GroupNamed("ground");
    // The live scenes, without a list made each frame.
    for (Scene* s : {&Engine::Get().ActiveScene(), &Engine::Get().PersistentScene()})
        for (GameObject* root : s->Roots()) {
            if (!root->activeInHierarchy()) continue;
            // The ground height that the blob shadows lie on; the last matching root of the active
            // scene wins, and without one it stays 0.
            if (ground.Has(root->layer, root->tag) && s == &Engine::Get().ActiveScene()) groundY_ = root->transform()->position().y;
            int shadowRoot = -1;
            if (CastsBlobShadow(*root)) {
                // An index rather than a pointer, because roots_ may still grow and move its
                // elements. -1 stands for a tree without a blob shadow.
                shadowRoot = static_cast<int>(roots_.size());
                // The inverse takes world positions into the root's own axes, scale removed; Cull
                // multiplies the scale back in when it sizes the shadow.
                roots_.push_back({root, glm::inverse(LocalMatrix(*root->transform())), 0, 0});
            }
            stack_.push_back({root, Matrix4x4(1.0f), shadowRoot});
        }
    while (!stack_.empty()) {
        const Item item = stack_.back();
        stack_.pop_back();
        if (!item.obj->activeInHierarchy()) continue;
        const Transform& t = *item.obj->transform();
        const Matrix4x4 world = item.parent * LocalMatrix(t);
        // Has to come before the loop over the children: it fills mergedLeaf_, which the next
        // group overwrites. The flags mean something only when it returns true.
        const bool merged = WalkMerged(t, world, item.shadowRoot);
        const auto& children = t.children();
        for (size_t i = 0; i < children.size(); ++i)
            if (!merged || !mergedLeaf_[i]) stack_.push_back({children[i]->gameObject, world, item.shadowRoot});
        // The walk visits every live object but the merged leaves: it also finds the cameras.
        const MeshRenderer* r = nullptr;
        for (const auto& c : item.obj->Components()) {
            // Only the first MeshRenderer on an object is drawn. Cameras are collected before the
            // checks below, so they are found on objects without a mesh too, and disabled ones are
            // listed as well.
            if (!r) r = ComponentQuery::As<MeshRenderer>(c.get());
            if (Camera* cam = ComponentQuery::As<Camera>(c.get())) cameras_.push_back(cam);
        }
        const int layer = item.obj->layer;
        // A layer outside 0..31 has no bit in the culling mask, and shifting by it would be
        // undefined.
        if (!r || !r->enabled() || layer < 0 || layer >= 32) continue;
        // A record has either a renderer, as here, or a merged entry, as in WalkMerged; Cull tells
        // the two apart by the entry.
        records_.push_back({world, r, nullptr, &t, item.shadowRoot, 1u << layer});
    }
    walked_ = true;
}

// Tries to draw an object's mergeable children as one mesh. On success it adds a single record for
// the group and leaves the flags of the children it took in mergedLeaf_, so that Walk does not
// visit them again. On false it has added no record and Walk handles every child itself.
bool SceneRenderer::WalkMerged(const Transform& t, const Matrix4x4& world, int shadowRoot) {
    const auto& children = t.children();
    if (!mergeLeaves || children.size() < 2) return false;
    // A mirrored group would face its triangles inwards.
    if (glm::determinant(glm::mat3(world)) <= 0) return false;
    // Children that do not qualify keep 0 here and go through the ordinary walk, even when their
    // siblings are merged.
    mergedLeaf_.assign(children.size(), 0);
    merged_.Begin();
    int leaves = 0;
    uint32_t layers = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const GameObject& g = *children[i]->gameObject;
        if (!g.activeInHierarchy() || g.layer < 0 || g.layer >= 32) continue;
        const MeshRenderer* r = MergedMeshCache::Mergeable(g);
        if (!r) continue;
        merged_.Add(g, *r);
        mergedLeaf_[i] = 1;
        // The union of the layers lets a view test the whole group at once: if its mask lacks any
        // of them, Cull falls back to single leaves.
        layers |= 1u << g.layer;
        ++leaves;
    }
    if (leaves < 2) return false;
    MergedMeshCache::Entry* entry = merged_.Finish();
    if (!entry) return false;
    records_.push_back({world, nullptr, entry, &t, shadowRoot, layers, MaxScale(world)});
    return true;
}

// Turns the frame's records into the draw lists of one view. Folding comes first because the loop
// reads far_ and folded_; shadows come last because a root's footprint is known only after all its
// records have been seen. The lists belong to this view alone and are emptied on entry.
void SceneRenderer::Cull(int cullingMask, const Matrix4x4& viewProjection, const std::array<Vector4, 6>& planes,
                         float pixelsPerUnit) {
    for (auto& b : buckets_) b.clear();
    for (auto& b : fromAboveBuckets_) b.clear();
    shadows_.clear();
    merged_.ClearBatches();
    for (RootShadow& rs : roots_) rs.halfX = rs.halfZ = 0;
    // The layers this view does not show. With a mask of 1001 in binary, a group on layers 0101
    // leaves 0100 after the test below, so it is drawn leaf by leaf.
    const auto outside = ~static_cast<uint32_t>(cullingMask);
    FoldFarCars(outside, viewProjection, pixelsPerUnit);
    for (size_t i = 0; i < records_.size(); ++i) {
        Record& d = records_[i];
        if (!d.entry) {
            if (!(d.layers & outside)) AddPlain(*d.renderer, d.world, d.shadowRoot, planes);
        } else if (d.layers & outside) {
            // This view leaves some of the group's layers out: the others are drawn one by one.
            for (const Transform* leaf : d.group->children()) {
                const GameObject& g = *leaf->gameObject;
                if (!g.activeInHierarchy() || !LayerMask{cullingMask}.Contains(g.layer)) continue;
                if (const MeshRenderer* r = MergedMeshCache::Mergeable(g)) AddPlain(*r, d.world * LocalMatrix(*leaf), d.shadowRoot, planes);
            }
        } else {
            // Folded groups count too: folding changes which mesh is drawn, not the size of the
            // shadow.
            AddFootprint(d);
            if (!folded_[i]) AddMerged(far_[i] ? *far_[i] : *d.entry, d.world, d.scale, planes, viewProjection, pixelsPerUnit);
        }
    }
    for (const RootShadow& rs : roots_) {
        // Zero extents mean that nothing under this root cast a shadow in this view.
        if (rs.halfX <= 0 || rs.halfZ <= 0 || !LayerMask{cullingMask}.Contains(rs.root->layer)) continue;
        const Transform& rt = *rs.root->transform();
        // These are roots without a parent, so the local position is also the world position.
        const Vector3 p = rt.localPosition;
        // The shadow fades as its root rises: full on the ground or below it, half at 3 units up,
        // gone at 6.
        const float fade = std::clamp(1.0f - std::max(0.0f, p.y - groundY_) / 6.0f, 0.0f, 1.0f);
        if (fade <= 0) continue;
        const Vector3 scale = rt.localScale;
        const Vector3 fwd = rt.forward();
        // Lifted slightly, so that the shadow does not fight with the ground at equal depth.
        Matrix4x4 m = glm::translate(Matrix4x4(1.0f), Vector3(p.x, groundY_ + 0.03f, p.z));
        // Only the heading is kept, so the shadow stays level when its root pitches or rolls. The
        // quarter turn after it lays the quad flat, its y side along the root's z.
        m = glm::rotate(m, std::atan2(fwd.x, fwd.z), Vector3(0, 1, 0));
        m = glm::rotate(m, Mathf::PI / 2, Vector3(1, 0, 0));
        // Twice the half extent would just cover the casters, but the disc fades to nothing at its
        // rim, so it is made larger: a half width of 1 gives a quad 3.2 wide.
        const Vector2 size{rs.halfX * 3.2f * scale.x, rs.halfZ * 2.8f * scale.z};
        // Half the diagonal of a unit square is about 0.71, so this sphere holds the quad at any
        // heading.
        if (!SphereVisible(planes, Vector3(p.x, groundY_, p.z), 0.71f * std::max(size.x, size.y))) continue;
        m = glm::scale(m, Vector3(size, 1));
        // The UV rectangle must be the whole quad, since the shadow shader measures its disc from
        // the centre at 0.5.
        shadows_.push_back({m, {0, 0, 0, 0.55f * fade}, {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}});
    }
}

void SceneRenderer::AddPlain(const MeshRenderer& r, const Matrix4x4& world, int shadowRoot,
                             const std::array<Vector4, 6>& planes) {
    const Material& m = r.material;
    // Decides the pass: from 0.999 up the instance is drawn without blending and writes depth;
    // below that it waits for the blended pass.
    const bool transparent = m.color.a < 0.999f;
    const int mesh = MeshLibrary::IndexOf(r.mesh);
    const float scale = MaxScale(world);
    // Blending follows the draw order, so only opaque instances move to the tops' draws.
    auto& buckets = !transparent && fromAbove_ && world[1].y > 0.966f * glm::length(Vector3(world[1])) ? fromAboveBuckets_ : buckets_;
    if (SphereVisible(planes, Vector3(world[3]), kMeshRadius[mesh] * scale))
        buckets[BucketOf(mesh, ProceduralTextures::IndexOf(m.mainTexture), m.unlit, transparent)].push_back({world, m.color, m.emissionColor,
                      {m.mainTextureOffset.x, m.mainTextureOffset.y, m.mainTextureScale.x, m.mainTextureScale.y},
                      {std::clamp(m.smoothness, 0.0f, 1.0f), 0, 0, 0}});
    // Outside the visibility test on purpose: a mesh out of view can still widen a shadow that is
    // in view.
    if (shadowRoot >= 0 && r.castShadows) {
        const Matrix4x4 local = roots_[shadowRoot].inverse * world;
        AddToFootprint(roots_[shadowRoot], Vector3(local[3]), Vector3(local[0]), Vector3(local[2]));
    }
}

// Widens the root's footprint by a merged group's. The group's own extents are worked out on first
// use and kept in its record, where a negative footX means not yet known, so further cameras of
// the frame only take the maximum.
void SceneRenderer::AddFootprint(Record& group) {
    if (group.shadowRoot < 0) return;
    RootShadow& rs = roots_[group.shadowRoot];
    // The same for every view of the frame (a view that leaves a layer out draws the group leaf by leaf).
    if (group.footX < 0) {
        RootShadow own{rs.root, rs.inverse, 0, 0};
        // Only a part's centre and two of its axes count: three products each, not two whole matrices.
        const Matrix4x4 toRoot = rs.inverse * group.world;
        for (const Matrix4x4& part : group.entry->shadowParts)
            AddToFootprint(own, Vector3(toRoot * part[3]), Vector3(toRoot * part[0]), Vector3(toRoot * part[2]));
        group.footX = own.halfX;
        group.footZ = own.halfZ;
    }
    rs.halfX = std::max(rs.halfX, group.footX);
    rs.halfZ = std::max(rs.halfZ, group.footZ);
}

// Saves draws on small, distant trees. Within each shadow-casting root it finds the largest merged
// group; if that covers fewer than kFarCarPixels, the much smaller groups are baked into a far
// mesh drawn in its place. The result goes into far_ and folded_, which run parallel to records_
// and are rebuilt for each view, since size on screen depends on the camera.
void SceneRenderer::FoldFarCars(uint32_t outside, const Matrix4x4& viewProjection, float pixelsPerUnit) {
    far_.assign(records_.size(), nullptr);
    folded_.assign(records_.size(), 0);
    if (!farCars) return;
    // The walk lists a root's whole tree in one run of records.
    for (size_t begin = 0, end = 0; begin < records_.size(); begin = end) {
        const int root = records_[begin].shadowRoot;
        // Neighbouring trees without a shadow share -1 and form one run, which is skipped as a
        // whole.
        for (end = begin + 1; end < records_.size() && records_[end].shadowRoot == root;) ++end;
        if (root < 0) continue;
        size_t main = end;
        float mainRadius = 0;
        for (size_t i = begin; i < end; ++i) {
            const Record& d = records_[i];
            // A group this view draws leaf by leaf can neither lead nor be folded.
            if (!d.entry || (d.layers & outside)) continue;
            const float r = d.entry->radius * d.scale;
            if (r > mainRadius) {
                main = i;
                mainRadius = r;
            }
        }
        if (main == end) continue;
        const Record& m = records_[main];
        const Vector3 centre{m.world * Vector4(m.entry->centre, 1)};
        // Clip w is the depth under a perspective projection and 1 under an orthographic one, so
        // the same division serves both. The lower limit covers centres at or behind the camera:
        // they come out huge and are not folded.
        const float depth = std::max((viewProjection * Vector4(centre, 1)).w, 1e-4f);
        if (mainRadius * pixelsPerUnit / depth >= kFarCarPixels) continue;
        // Parts are expressed in the main group's space, because the far mesh is later drawn with
        // that group's world matrix.
        const Matrix4x4 toMain = glm::inverse(m.world);
        foldedGroups_.clear();
        foldedAt_.clear();
        for (size_t i = begin; i < end; ++i) {
            const Record& d = records_[i];
            if (i == main || !d.entry || (d.layers & outside)) continue;
            // Groups too large beside the main one stay separate and choose their own level of
            // detail.
            if (d.entry->radius * d.scale > MergedMeshCache::kFoldShare * mainRadius) continue;
            foldedGroups_.push_back({d.entry, toMain * d.world});
            foldedAt_.push_back(i);
        }
        if (foldedGroups_.empty()) continue;
        MergedMeshCache::Entry* far = merged_.Far(*m.entry, foldedGroups_);
        // Nothing has been marked yet, so without a far mesh every group is still drawn by itself.
        // Marking them earlier would make them disappear.
        if (!far) continue;
        far_[main] = far;
        for (const size_t i : foldedAt_) folded_[i] = 1;
    }
}

// Culls one merged group by its bounding sphere and files it under the level of detail that suits
// its size on screen. The batches live in the entry, so all groups sharing that mesh and level go
// out together.
void SceneRenderer::AddMerged(MergedMeshCache::Entry& entry, const Matrix4x4& world, float scale, const std::array<Vector4, 6>& planes,
                              const Matrix4x4& viewProjection, float pixelsPerUnit) {
    const Vector3 centre{world * Vector4(entry.centre, 1)};
    const float radius = entry.radius * scale;
    if (!SphereVisible(planes, centre, radius)) return;
    const float depth = std::max((viewProjection * Vector4(centre, 1)).w, 1e-4f);
    // The argument is the sphere's radius in pixels: with 360 pixels per unit, a radius of 2 at
    // depth 20 gives 36.
    int level = MergedMeshCache::LevelFor(radius * pixelsPerUnit / depth);
    // Tilted under 15 degrees (a car in a turn), a group's sides show from above as slivers of at most a
    // quarter of their height: under a pixel on a map.
    if (fromAbove_ && world[1].y > 0.966f * glm::length(Vector3(world[1]))) level += MergedMeshCache::kLevels;
    // The merged shader takes its materials from the vertices: params.w keeps the depth, for the
    // front-to-back order.
    entry.batches[level].push_back({world, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, depth}});
}

void SceneRenderer::AddToFootprint(RootShadow& rs, Vector3 centre, Vector3 x, Vector3 z) {
    // The footprint of the shadow casters, in the root's own axes.
    const float ext = 0.5f * std::max(glm::length(x), glm::length(z));
    rs.halfX = std::max(rs.halfX, std::abs(centre.x) + ext);
    rs.halfZ = std::max(rs.halfZ, std::abs(centre.z) + ext);
}

void SceneRenderer::SetViewUniforms(const View& view, const Matrix4x4& viewProjection) {
    // These values light a scene that has no enabled Light.
    Vector3 dir = glm::normalize(Vector3(0.3f, -1.0f, 0.45f));
    Color color{1, 0.96f, 0.9f, 1}, ambient{0.42f, 0.45f, 0.52f, 1}, fog{0.62f, 0.74f, 0.86f, 1};
    float intensity = 1, fogStart = 60, fogEnd = 180;
    if (const Light* l = view.light) {
        dir = glm::normalize(l->transform()->forward());
        color = l->color;
        intensity = l->intensity;
        ambient = l->ambientColor;
        fog = l->fogColor;
        fogStart = l->fogStart;
        fogEnd = l->fogEnd;
    }
    // A top-down map shows everything at one distance: no fog there.
    if (view.orthographic) fogStart = fogEnd = 1e9f;
    // Uniform values belong to a program, so each variant needs its own copy for every view.
    for (const Shader& program : programs_) {
        program.Use();
        glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
        glUniform3f(program.Uniform("uLightDirection"), dir.x, dir.y, dir.z);
        glUniform3f(program.Uniform("uLightColor"), color.r * intensity, color.g * intensity, color.b * intensity);
        glUniform3f(program.Uniform("uAmbient"), ambient.r, ambient.g, ambient.b);
        glUniform3f(program.Uniform("uFogColor"), fog.r, fog.g, fog.b);
        // The extra unit keeps the fog range above zero when a light's start and end are equal: 60
        // and 60 become 60 to 61.
        glUniform2f(program.Uniform("uFog"), fogStart, fogEnd + 1);
        glUniform3f(program.Uniform("uCamera"), view.position.x, view.position.y, view.position.z);
    }
}

void SceneRenderer::DrawSky(const Camera& camera, const View& view, RenderStats& stats) {
    Color horizon = camera.backgroundColor;
    // Without a light both colours are the background, and the sky comes out plain.
    if (view.light) horizon = view.light->fogColor;
    const Color top = camera.backgroundColor;
    sky_.Use();
    const Matrix4x4 inv = glm::inverse(view.projection * view.view);
    glUniformMatrix4fv(sky_.Uniform("uInverseViewProjection"), 1, GL_FALSE, &inv[0][0]);
    glUniform3f(sky_.Uniform("uCamera"), view.position.x, view.position.y, view.position.z);
    glUniform3f(sky_.Uniform("uTop"), top.r, top.g, top.b);
    glUniform3f(sky_.Uniform("uHorizon"), horizon.r, horizon.g, horizon.b);
    // The sky lies at depth 1, so it passes the depth test only where the cleared value remains.
    // Rectangles listed in covered hold 0 and reject it.
    glDepthMask(GL_FALSE);
    // The triangle comes from gl_VertexID alone, but a core profile still needs some vertex array
    // bound to draw.
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
}

// Uploads one list of instances and draws them all with a single call. Every batch reuses the same
// buffer from offset 0, so the upload has to be followed by its own draw before the next batch. An
// empty list costs nothing, which lets callers pass every bucket.
void SceneRenderer::DrawBatch(const MeshLibrary::Gpu& mesh, unsigned texture, Program program,
                              const std::vector<Instance>& items, RenderStats& stats, bool newInstances) {
    if (items.empty()) return;
    programs_[program].Use();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = items.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) {
        // Grows at least twofold to keep reallocations rare: from 1000 bytes, a need of 1200 gives
        // 2000 and a need of 5000 gives 5000.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for the previous draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), items.data());
    glBindVertexArray(mesh.vao);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // Init sets no pointers, so each batch points its mesh's vertex array at the instance buffer
    // bound above. A matrix fills four consecutive slots, one column of 16 bytes in each.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Instance, model) + i * sizeof(Vector4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, emission)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, uv)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, params)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(items.size()));
    ++stats.drawCalls;
    // Triangles and vertices are counted for every draw, instances only when the list has not been
    // drawn before.
    if (newInstances) stats.instances += static_cast<int>(items.size());
    stats.triangles += static_cast<long>(mesh.indexCount / 3) * static_cast<long>(items.size());
    stats.vertices += static_cast<long>(mesh.vertexCount) * static_cast<long>(items.size());
}

void SceneRenderer::BeginFrame() { walked_ = false; }

const std::vector<Camera*>& SceneRenderer::Cameras() {
    if (!walked_) Walk();
    return cameras_;
}

// Draws one camera into its part of the framebuffer and fills view for the caller, who can draw
// more into the same view with it. An empty viewport returns early with only view.viewport set.
// The GL state it changes for blending, depth writes and culling is put back before it returns.
void SceneRenderer::Render(const Camera& camera, int width, int height, bool frame, View& view, RenderStats& stats) {
    ViewportOf(camera, width, height, view.viewport);
    const int* vp = view.viewport;
    if (vp[2] <= 0 || vp[3] <= 0) return;
    const Transform& ct = *camera.transform();
    view.view = camera.ViewMatrix();
    view.projection = camera.ProjectionMatrix(static_cast<float>(width) / std::max(height, 1));
    view.position = ct.position();
    view.right = ct.right();
    view.up = ct.up();
    view.light = FindObjectOfType<Light>();
    if (view.light && !view.light->enabled()) view.light = nullptr;
    view.cullingMask = camera.cullingMask.value;
    view.orthographic = camera.orthographic;

    // glClear ignores the viewport and obeys only the scissor, so without this each clear would
    // wipe the whole framebuffer.
    glEnable(GL_SCISSOR_TEST);
    // The border is the rim of a slightly larger rectangle, cleared first and then painted over
    // inside. It is height / 240 pixels wide, 3 at 720, and at least 2.
    if (frame) {
        // A thin light border sets an inset view (the minimap) off from the scene behind it.
        const int b = std::max(2, height / 240);
        glScissor(vp[0] - b, vp[1] - b, vp[2] + 2 * b, vp[3] + 2 * b);
        glClearColor(0.95f, 0.95f, 0.95f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(vp[0], vp[1], vp[2], vp[3]);
    glScissor(vp[0], vp[1], vp[2], vp[3]);
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(camera.clearColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    // Depth 0 there fails every fragment but one on the near plane itself, before it is shaded.
    glClearDepth(0);
    for (const std::array<int, 4>& r : covered) {
        glScissor(r[0], r[1], r[2], r[3]);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Back to the usual value, or the next view's depth clear would hide everything in it.
    glClearDepth(1);
    glScissor(vp[0], vp[1], vp[2], vp[3]);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    const Matrix4x4 vpm = view.projection * view.view;
    view.planes = FrustumPlanes(vpm);
    // A unit sphere's radius on screen, in pixels, times its depth.
    // One walk of the scene serves every camera of the frame.
    if (!walked_) Walk();
    // Set before Cull, where AddPlain and AddMerged read it to choose the meshes with only their
    // upper faces. It takes an orthographic camera looking down to within about 2.6 degrees.
    fromAbove_ = topsFromAbove && view.orthographic && ct.forward().y < -0.999f;
    Cull(view.cullingMask, vpm, view.planes, 0.5f * view.projection[1][1] * static_cast<float>(vp[3]));
    SetViewUniforms(view, vpm);
    const int meshCount = static_cast<int>(MeshLibrary::Names().size());
    // Runs through every bucket of one pass and picks the program from lighting, texture and
    // flatness. Texture 0 is plain white, so those buckets use the programs that skip the texture
    // read.
    auto drawPass = [&](bool transparent) {
        for (int m = 0; m < meshCount; ++m)
            for (int t = 0; t < kTextures; ++t)
                for (int u = 0; u < 2; ++u) {
                    const auto& items = buckets_[BucketOf(m, t, u == 1, transparent)];
                    const unsigned tex = textures_.Get(t == 0 ? "" : ProceduralTextures::Names()[t - 1]);
                    const bool flat = IsFlat(m);
                    const Program program = u == 1   ? (t == 0 ? Unlit : UnlitTextured)
                                            : flat ? (t == 0 ? LitFlat : LitTexturedFlat)
                                                   : (t == 0 ? Lit : LitTextured);
                    DrawBatch(meshes_.Get(MeshLibrary::Names()[m]), tex, program, items, stats);
                    // Filled only with opaque instances, so this draws nothing in the transparent
                    // pass.
                    DrawBatch(meshes_.Top(MeshLibrary::Names()[m]), tex, program,
                              fromAboveBuckets_[BucketOf(m, t, u == 1, transparent)], stats);
                }
    };
    // The cars go first, so the depth test spares the ground's shading under them.
    // The world is left-handed: faces turned towards the camera wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    const unsigned white = textures_.Get("");
    static_assert(std::tuple_size_v<decltype(stats.merged)> == MergedMeshCache::kVariants);
    // Near to far, levels across groups and instances within each: llvmpipe skips shading the
    // fragments the depth test already hides.
    for (int variant = 0; variant < MergedMeshCache::kVariants; ++variant)
        for (MergedMeshCache::Entry* e : merged_.entries())
            if (!e->batches[variant].empty()) {
                std::sort(e->batches[variant].begin(), e->batches[variant].end(),
                          [](const Instance& a, const Instance& b) { return a.params.w < b.params.w; });
                const MergedMeshCache::Variant& meshes = merged_.Level(*e, variant);
                const std::vector<Instance>& items = e->batches[variant];
                // Flat and round faces are separate meshes because their programs treat the normal
                // differently; a group may have either or both.
                if (meshes.flat.indexCount) DrawBatch(meshes.flat, white, MergedFlat, items, stats);
                // The same instances again, for their round faces: counted once.
                if (meshes.round.indexCount) DrawBatch(meshes.round, white, Merged, items, stats, meshes.flat.indexCount == 0);
                RenderStats::Level& counts = stats.merged[variant];
                const auto n = static_cast<long>(items.size());
                counts.instances += static_cast<int>(n);
                counts.vertices += (meshes.flat.vertexCount + meshes.round.vertexCount) * n;
                counts.triangles += (meshes.flat.indexCount + meshes.round.indexCount) / 3 * n;
            }
    // The remaining meshes are drawn from both sides, so a plane or quad shows whichever way it
    // faces.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    drawPass(false);
    // After the opaque meshes, to shade only the pixels they left open, but before the blended
    // ones, which need the sky behind them.
    if (camera.clearColor && !camera.orthographic) DrawSky(camera, view, stats);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by solid ones but write no depth, so one does not block
    // another that is drawn later behind it.
    glDepthMask(GL_FALSE);
    // Shadows go before the transparent meshes, which then blend over them.
    DrawBatch(meshes_.Get("quad"), textures_.Get(""), BlobShadow, shadows_, stats);
    drawPass(true);
    // glClear obeys the depth mask as well: left off, the next view could not clear its depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}
