/*
 * Puts downloaded pictures into slots that are copies of a template object. Fetch starts a
 * Download and returns a check to be polled; the poll that finds the answer decodes it, and the
 * callback set in Download writes picture or failure into the slot. If the picture failed, that
 * same poll may start the fallback.
 */
#include "promo/TextureSlot.h"

#include <utility>

#include "platform/Engine.h"
#include "promo/PictureDownload.h"

ZELVO_COMPONENT(TextureSlot);

TextureSlot* TextureSlot::Create(GameObject* holderTemplate) {
    if (!holderTemplate) return nullptr;
    GameObject* copy = Instantiate(holderTemplate, holderTemplate->transform()->parent());
    if (!copy) return nullptr;
    TextureSlot* slot = copy->GetComponent<TextureSlot>();
    if (!slot) slot = copy->AddComponent<TextureSlot>();
    slot->texture = nullptr;
    return slot;
}

std::shared_ptr<PictureDownload> TextureSlot::Download(TextureSlot* slot, const std::string& url) {
    auto d = PictureDownload::Start(url);
    if (!slot) return d;
    slot->address = url;
    // The answer may come after a scene load destroyed the slot.
    Ref<TextureSlot> target(slot);
    // The callback belongs to the download, so it must not own it.
    auto finished = [target, raw = d.get()] {
        if (!target) return;
        target->failure = raw->failure;
        if (raw->texture) target->texture = raw->texture;
    };
    d->onDone = finished;
    return d;
}

std::function<bool()> TextureSlot::Fetch(TextureSlot* slot, const std::string& first, const std::string& fallback) {
    // Already true, so a routine that waits on it goes straight on.
    if (!slot) return [] { return true; };
    struct State {
        Ref<TextureSlot> slot;
        std::shared_ptr<PictureDownload> current;
        std::string fallback;
    };
    auto state = std::make_shared<State>(State{slot, Download(slot, first), fallback});
    return [state] {
        if (!state->current->Done()) return false;
        if (state->current->texture || state->fallback.empty() || !state->slot) return true;
        // Taking the fallback out leaves it empty, so it is tried at most once.
        state->current = Download(state->slot.Get(), std::exchange(state->fallback, {}));
        return false;
    };
}
