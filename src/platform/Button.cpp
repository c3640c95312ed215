/*
 * Runs the wired calls and then the code listeners on a click, and picks the tint from the
 * button's flags.
 */
#include "platform/Button.h"

#include "platform/FieldCodecs.h"

Button::ListenerId Button::AddListener(std::function<void()> listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    // Returns the id just stored, then moves on. Removal never lowers the counter, so an old id
    // does not come to name a newer listener.
    return nextId_++;
}

void Button::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A call may change the listeners (or destroy this button's page); work on a copy.
    const auto calls = onClick;
    // Copied before the wired calls run, so a listener they remove is still called this time and
    // one they add waits for the next click.
    const auto listeners = listeners_;
    for (const PersistentCall& call : calls) call.Invoke();
    for (const auto& [id, fn] : listeners) fn();
}

Color Button::CurrentTint() const {
    // The first match wins, so a button both pressed and hovered shows the pressed colour.
    if (!interactable) return disabledColor;
    if (pressed) return pressedColor;
    if (hovered) return highlightedColor;
    return normalColor;
}

ZELVO_COMPONENT(Button);

void Button::Describe(Fields<Button>& f) {
    f.field("interactable", &Button::interactable).field("onClick", &Button::onClick)
     .field("normalColor", &Button::normalColor).field("highlightedColor", &Button::highlightedColor)
     .field("pressedColor", &Button::pressedColor).field("disabledColor", &Button::disabledColor)
     .message("Click", &Button::Click);
}
