#pragma once
#include <memory>
#include <string>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Sprite.h"
#include "promo/TextureSlot.h"

// The small steps every promo component repeats: a slot's image as a picture, shown in a
// widget, and a tap action that opens a link.
namespace PromoPicture {
// The whole image with its pivot at the centre; none when the slot holds no image.
std::shared_ptr<const Sprite> Of(const TextureSlot* slot);
void Show(Image* image, std::shared_ptr<const Sprite> picture);
// Adds an action to the button (existing actions stay).
void AddOpen(Button* button, const std::string& url);
// The button on the image's object.
void AddOpen(Image* image, const std::string& url);
}  // namespace PromoPicture
