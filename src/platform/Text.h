#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumNames<TextAnchor> {
    static std::span<const char* const> Get() {
        static const char* const names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
        return names;
    }
};

class Text : public Component {
public:
    std::string text;
    int fontSize = 28;
    Color color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    // A dark rim keeps light text readable over the 3D view.
    bool outline = false;
    Color outlineColor{0, 0, 0, 0.6f};
    bool raycastTarget = false;

    // Enabled texts on active objects, in no order: the pointer's ray asks these, not every object.
    static const std::vector<Text*>& Live() { return live_; }
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<Text>& f);

private:
    static inline std::vector<Text*> live_;
    size_t liveSlot_ = 0;
};
