/*
 * Gives access to a material's colours and texture offset by property name, and lists its fields
 * for the field system. Names are compared exactly: setters ignore one they do not know, GetColor
 * falls back to the main colour, and GetTextureOffset falls back to zero.
 */
#include "platform/Material.h"

#include "platform/FieldCodecs.h"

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

void Material::Describe(Fields<Material>& f) {
    f.field("color", &Material::color).field("emissionColor", &Material::emissionColor)
     .field("mainTexture", &Material::mainTexture).field("mainTextureOffset", &Material::mainTextureOffset)
     .field("mainTextureScale", &Material::mainTextureScale).field("smoothness", &Material::smoothness)
     .field("unlit", &Material::unlit);
}
