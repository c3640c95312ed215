#pragma once
#include <string>
#include <string_view>

#include "platform/FieldDecl.h"
#include "platform/Math.h"

// Per-renderer material: "_Color", "_EmissionColor" and the "_MainTex" texture with its offset.
struct Material {
    Color color{1, 1, 1, 1};
    Color emissionColor{0, 0, 0, 1};
    std::string mainTexture;  // name of a texture the client knows ("asphalt", "grass", ...)
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    float smoothness = 0.3f;
    bool unlit = false;

    void SetColor(std::string_view property, Color c);
    Color GetColor(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view property) const;
    bool operator==(const Material&) const = default;

    static void Describe(Fields<Material>& f);
};
