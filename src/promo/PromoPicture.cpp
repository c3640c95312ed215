#include "promo/PromoPicture.h"

#include "platform/GameObject.h"
#include "promo/PromoSources.h"

std::shared_ptr<const Sprite> PromoPicture::Of(const TextureSlot* slot) {
    if (!slot) return nullptr;
    return Sprite::Whole(slot->texture);
}

void PromoPicture::Show(Image* image, std::shared_ptr<const Sprite> picture) {
    if (!image) return;
    // Picture widgets stay see-through over their placeholder until a picture arrives, which
    // then shows in its own colours whatever tint the placeholder had.
    if (picture) image->color = Color(1, 1, 1, 1);
    image->picture = std::move(picture);
}

void PromoPicture::AddOpen(Button* button, const std::string& url) {
    if (!button) return;
    button->AddListener([url] { PromoSources::OpenLink(url); });
}

void PromoPicture::AddOpen(Image* image, const std::string& url) {
    if (!image) return;
    AddOpen(image->gameObject->GetComponent<Button>(), url);
}
