#include "platform/Material.h"

void Material::SetColor(std::string_view property, Color c) {
    if (property == "_Color") color = c;
    else if (property == "_EmissionColor") emissionColor = c;
}

Color Material::GetColor(std::string_view property) const {
    if (property == "_EmissionColor") return emissionColor;
    return color;
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    if (property == "_MainTex") mainTextureOffset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    return property == "_MainTex" ? mainTextureOffset : Vector2(0, 0);
}
