#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"
#include "platform/Texture2D.h"

class PictureDownload;

// Holds one downloaded promo picture; empty until a download into it succeeds.
class TextureSlot : public Component {
public:
    std::shared_ptr<Texture2D> texture;
    // The last address fetched into the slot and why it failed ("" when it arrived).
    std::string address;
    std::string failure;

    // A new empty slot from the template, under the template's parent; none without a template.
    static TextureSlot* Create(GameObject* holderTemplate);
    // Starts a GET into the slot; the slot takes the picture only when it arrives whole.
    static std::shared_ptr<PictureDownload> Download(TextureSlot* slot, const std::string& url);
    // GETs `first` into the slot and, only when that fails, `fallback`. The answer tells a
    // routine's Until whether all of it has finished; without a slot nothing is fetched.
    static std::function<bool()> Fetch(TextureSlot* slot, const std::string& first, const std::string& fallback = {});

    static void Describe(Fields<TextureSlot>&) {}
};
