#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Tileable textures made by our own code: "asphalt", "grass", "checker". Anything else
// samples as plain white, so the material colour alone shows.
class ProceduralTextures {
public:
    struct Image {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };

    ProceduralTextures() = default;
    ~ProceduralTextures();
    ProceduralTextures(const ProceduralTextures&) = delete;
    ProceduralTextures& operator=(const ProceduralTextures&) = delete;

    // Empty image for an unknown name.
    static Image Generate(std::string_view name);
    static const std::vector<std::string>& Names();

    void Upload();
    // The GL texture for a name; the white texture when unknown or empty.
    unsigned Get(std::string_view name) const;
    // 0 for white, 1.. for the named textures; used to group draws.
    static int IndexOf(std::string_view name);

private:
    std::vector<unsigned> textures_;  // [0] is white
};
