#include "platform/UILayout.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/RectMask2D.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/Transform.h"

namespace {
// Maps an element's local layout space to the screen: screen = offset + scale * local.
struct Mapping {
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
    UIRect rect;  // in the element's local space
};

Canvas* RootCanvas(const GameObject& obj) {
    Canvas* found = nullptr;
    for (Transform* t = obj.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject->GetComponent<Canvas>()) found = c;
    return found;
}

// A world canvas faces the main camera: its rectangle sits centred on the projected position,
// as large as its world size appears at that distance; behind the camera it is not on screen.
bool MapWorldCanvas(const GameObject& obj, int sw, int sh, Mapping& out) {
    const Camera* cam = Camera::main();
    if (!cam || sh <= 0) return false;
    const Vector3 p = cam->WorldToScreenPoint(obj.transform()->position(), sw, sh);
    if (p.z <= cam->nearClipPlane) return false;
    const float pixelsPerMetre = cam->orthographic ? sh / (2 * cam->orthographicSize)
                                                   : sh / (2 * p.z * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad));
    const float s = std::abs(obj.transform()->lossyScale().x) * pixelsPerMetre;
    const RectTransform* rt = obj.GetComponent<RectTransform>();
    const Vector2 size = rt ? rt->sizeDelta : Vector2(100, 100);
    const Vector2 pivot = rt ? rt->pivot : Vector2(0.5f, 0.5f);
    out.scale = {s, s};
    out.rect = {0, 0, size.x, size.y};
    out.offset = Vector2(p.x, p.y) - s * (pivot * size);
    return true;
}

void MapInParent(const GameObject& obj, const Mapping& p, Mapping& out);

bool MapOf(const GameObject& obj, int sw, int sh, Mapping& out) {
    if (Canvas* c = obj.GetComponent<Canvas>(); c && RootCanvas(obj) == c) {
        if (c->worldSpace) return MapWorldCanvas(obj, sw, sh, out);
        const float s = c->ScaleFactor(sw, sh);
        out.scale = {s, s};
        out.offset = {0, 0};
        out.rect = {0, 0, sw / s, sh / s};
        return true;
    }
    Transform* parent = obj.transform()->parent();
    if (!parent) return false;
    Mapping p;
    if (!MapOf(*parent->gameObject, sw, sh, p)) return false;
    MapInParent(obj, p, out);
    return true;
}

void MapInParent(const GameObject& obj, const Mapping& p, Mapping& out) {
    const RectTransform* rt = obj.GetComponent<RectTransform>();
    UIRect r = p.rect;
    Vector2 pivot{0.5f, 0.5f};
    if (rt) {
        r = UILayout::AnchoredRect(p.rect, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition,
                                   rt->sizeDelta);
        pivot = rt->pivot;
    }
    const Vector2 pivotPoint{r.x + pivot.x * r.width, r.y + pivot.y * r.height};
    const Vector2 s{obj.transform()->localScale.x, obj.transform()->localScale.y};
    out.scale = p.scale * s;
    out.offset = p.offset + p.scale * (pivotPoint - s * pivotPoint);
    out.rect = r;
}

UIRect ScreenRectOf(const Mapping& m) {
    const Vector2 a = m.offset + m.scale * Vector2(m.rect.x, m.rect.y);
    const Vector2 b = m.offset + m.scale * Vector2(m.rect.x + m.rect.width, m.rect.y + m.rect.height);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

struct Placed {
    GameObject* obj = nullptr;
    // It holds a graphic that may catch the pointer; the others are only on the way to one.
    bool graphic = false;
    bool mapped = false;
    Mapping mapping;
    // Inside a masked element: only this part of the screen shows it.
    bool clipped = false;
    UIRect clip;
};

// An object between a root canvas and a graphic that may catch the pointer (both included).
struct OnPath {
    GameObject* obj;
    const GameObject* parent;
    const Canvas* root;
    bool graphic;
};

const OnPath* FindOnPath(const std::vector<OnPath>& path, const GameObject* obj) {
    for (const OnPath& e : path)
        if (e.obj == obj) return &e;
    return nullptr;
}

void Collect(GameObject& obj, std::vector<GameObject*>& out) {
    if (!obj.activeInHierarchy()) return;
    out.push_back(&obj);
    for (Transform* c : obj.transform()->children()) Collect(*c->gameObject, out);
}

// As Collect over the objects on `path`, with each element's mapping taken from its parent's (at
// `parent` in `out`) on the way down.
void CollectPlaced(GameObject& obj, bool graphic, int parent, int sw, int sh, std::vector<Placed>& out,
                   const std::vector<OnPath>& path) {
    if (!obj.activeInHierarchy()) return;
    Placed placed{&obj, graphic, false, {}, false, {}};
    if (parent < 0) {
        placed.mapped = MapOf(obj, sw, sh, placed.mapping);
    } else if (const Placed& up = out[parent]; up.mapped) {
        placed.mapped = true;
        MapInParent(obj, up.mapping, placed.mapping);
        placed.clipped = up.clipped;
        placed.clip = up.clip;
        if (const RectMask2D* mask = up.obj->GetComponent<RectMask2D>(); mask && mask->enabled()) {
            placed.clip = up.clipped ? UILayout::Intersect(up.clip, ScreenRectOf(up.mapping)) : ScreenRectOf(up.mapping);
            placed.clipped = true;
        }
    }
    out.push_back(placed);
    const int at = static_cast<int>(out.size()) - 1;
    // Most objects on a path have one child on it: that one needs no look at the other children.
    const OnPath* only = nullptr;
    int onPath = 0;
    for (const OnPath& e : path)
        if (e.parent == &obj && ++onPath == 1) only = &e;
    if (onPath == 1) {
        CollectPlaced(*only->obj, only->graphic, at, sw, sh, out, path);
        return;
    }
    if (onPath == 0) return;
    for (Transform* c : obj.transform()->children())
        if (const OnPath* e = FindOnPath(path, c->gameObject)) CollectPlaced(*c->gameObject, e->graphic, at, sw, sh, out, path);
}

// The root canvases, back to front.
std::vector<GameObject*> DrawOrderRoots() {
    std::vector<Canvas*> canvases;
    for (Canvas* c : Canvas::Live())
        if (RootCanvas(*c->gameObject) == c) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<GameObject*> roots;
    for (Canvas* c : canvases) roots.push_back(c->gameObject);
    return roots;
}
}  // namespace

UIRect UILayout::AnchoredRect(const UIRect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                              Vector2 anchoredPosition, Vector2 sizeDelta) {
    const Vector2 pmin{parent.x, parent.y}, psize{parent.width, parent.height};
    const Vector2 amin = pmin + anchorMin * psize;
    const Vector2 amax = pmin + anchorMax * psize;
    const Vector2 size = (amax - amin) + sizeDelta;
    const Vector2 min = amin + (amax - amin) * pivot + anchoredPosition - pivot * size;
    return {min.x, min.y, size.x, size.y};
}

UIRect UILayout::Intersect(const UIRect& a, const UIRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Canvas* UILayout::CanvasOf(const GameObject& obj) { return RootCanvas(obj); }

bool UILayout::ScreenRect(const GameObject& obj, int sw, int sh, UIRect& out) {
    Mapping m;
    if (!MapOf(obj, sw, sh, m)) return false;
    out = ScreenRectOf(m);
    return true;
}

Vector2 UILayout::ScreenScale(const GameObject& obj, int sw, int sh) {
    Mapping m;
    return MapOf(obj, sw, sh, m) ? m.scale : Vector2(1, 1);
}

std::vector<GameObject*> UILayout::DrawOrder() {
    std::vector<GameObject*> out;
    for (GameObject* root : DrawOrderRoots()) Collect(*root, out);
    return out;
}

GameObject* UILayout::Raycast(Vector2 p, int sw, int sh) {
    // Only canvases holding a graphic that catches the pointer can answer (no health bar holds one),
    // and only the paths from their roots down to those graphics are placed. A screen holds a few
    // such graphics, so short lists kept between calls serve: the ray of a frame allocates nothing.
    static std::vector<OnPath> path;
    static std::vector<const Canvas*> catching;
    static std::vector<GameObject*> chain;
    static std::vector<const Canvas*> roots;
    static std::vector<Placed> order;
    path.clear();
    catching.clear();
    auto note = [&](const Component& graphic) {
        // Up to the first object already on a path (its root canvas is this one's too) or the top.
        chain.clear();
        const Canvas* root = nullptr;
        size_t rootAt = 0;
        for (Transform* t = graphic.transform(); t; t = t->parent()) {
            if (const OnPath* known = FindOnPath(path, t->gameObject)) {
                root = known->root;
                rootAt = chain.size();
                break;
            }
            chain.push_back(t->gameObject);
            if (const Canvas* c = t->gameObject->GetComponent<Canvas>()) {
                root = c;
                rootAt = chain.size();
            }
        }
        if (!root) return;
        if (std::find(catching.begin(), catching.end(), root) == catching.end()) catching.push_back(root);
        if (rootAt == 0) {
            // The graphic's object is on another graphic's path already.
            for (OnPath& e : path)
                if (e.obj == graphic.gameObject) e.graphic = true;
            return;
        }
        for (size_t i = 0; i < rootAt; ++i) {
            const Transform* up = chain[i]->transform()->parent();
            path.push_back({chain[i], up ? up->gameObject : nullptr, root, i == 0});
        }
    };
    for (const Image* img : Image::Live())
        if (img->raycastTarget) note(*img);
    for (const Text* txt : Text::Live())
        if (txt->raycastTarget) note(*txt);
    if (catching.empty()) return nullptr;
    // Roots back to front: by sorting order, then in the order they came on.
    roots.clear();
    for (const Canvas* c : Canvas::Live()) {
        if (std::find(catching.begin(), catching.end(), c) == catching.end()) continue;
        auto at = roots.end();
        while (at != roots.begin() && (*(at - 1))->sortingOrder > c->sortingOrder) --at;
        roots.insert(at, c);
    }
    // Each element is placed once, from its parent, not from the root up.
    order.clear();
    for (const Canvas* c : roots) {
        const OnPath* e = FindOnPath(path, c->gameObject);
        CollectPlaced(*c->gameObject, e->graphic, -1, sw, sh, order, path);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!it->graphic) continue;
        GameObject* g = it->obj;
        const Image* img = g->GetComponent<Image>();
        const Text* txt = g->GetComponent<Text>();
        const bool catches = (img && img->enabled() && img->raycastTarget) || (txt && txt->enabled() && txt->raycastTarget);
        if (!catches) continue;
        if (it->clipped && !it->clip.Contains(p)) continue;
        if (it->mapped && ScreenRectOf(it->mapping).Contains(p)) return g;
    }
    return nullptr;
}
