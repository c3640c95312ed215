#pragma once
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The project's layer names and the named groups of layers and tags that the renderer treats
// alike, from assets/config/layers.json. Read on first use, again after an engine reset.
class LayerTable {
public:
    struct Group {
        int mask = 0;  // bits of layers 0-31
        std::vector<std::string> tags;
        bool Has(int layer, std::string_view tag) const;
    };

    static const LayerTable& Get();
    // Reads the file under the assets root; false with "file: problem" when it is not a table.
    static bool Load(const std::string& assetsRoot, LayerTable& out, std::string& error);
    static void Forget();

    int NameToLayer(std::string_view name) const;  // -1 when unknown
    std::string_view LayerToName(int layer) const;  // "" when unnamed
    // An unknown group is empty.
    const Group& GroupNamed(std::string_view name) const;

private:
    std::array<std::string, 32> names_;
    std::unordered_map<std::string, Group> groups_;
};
