#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"
#include "platform/Sprite.h"

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<ImageType> {
    static std::span<const char* const> Get() {
        static const char* const names[] = {"Simple", "Sliced", "Filled"};
        return names;
    }
};
template <>
struct EnumNames<FillMethod> {
    static std::span<const char* const> Get() {
        static const char* const names[] = {"Horizontal", "Vertical", "Radial360"};
        return names;
    }
};

class Image : public Component {
public:
    // A sprite the client draws ("panel", "round", "coin", "key", ...); empty is a plain rectangle.
    std::string sprite;
    Color color{1, 1, 1, 1};
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right. Radial: 0 starts at the bottom,
    // 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool raycastTarget = true;
    // A downloaded picture, set at run time; drawn in place of the sprite while set.
    std::shared_ptr<const Sprite> picture;

    // Enabled images on active objects, in no order: the pointer's ray asks these, not every object.
    static const std::vector<Image*>& Live() { return live_; }
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<Image>& f);

private:
    static inline std::vector<Image*> live_;
    size_t liveSlot_ = 0;
};
