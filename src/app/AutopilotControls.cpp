/*
 * Answers whether a page has a button whose click calls a given control, and remembers the button
 * found. Has looks in its memory first and falls back to FindCaller, which goes through the page's
 * buttons and asks Calls about each.
 */
#include "app/AutopilotControls.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace {

bool CallsAny(const Button& b, std::initializer_list<std::string_view> controls) {
    return std::any_of(controls.begin(), controls.end(), [&](std::string_view m) { return AutopilotControls::Calls(b, m); });
}

// Depth first, as a player would come upon them; nullptr when none calls.
Button* FindCaller(const GameObject& obj, std::initializer_list<std::string_view> controls) {
    for (Button* b : obj.GetComponentsInChildren<Button>(true))
        if (CallsAny(*b, controls)) return b;
    return nullptr;
}

// The page counts as under itself, since the walk starts at the object's own transform.
bool Under(const GameObject& obj, const GameObject& page) {
    for (const Transform* t = obj.transform(); t; t = t->parent())
        if (t->gameObject == &page) return true;
    return false;
}

}  // namespace

// "Jump=3" needs method Jump with an argument reading "3"; plain "Jump" matches whatever the
// argument is.
bool AutopilotControls::Calls(const Button& b, std::string_view control) {
    const size_t eq = control.find('=');
    const std::string_view method = control.substr(0, eq);
    for (const PersistentCall& c : b.onClick)
        if (c.method == method && (eq == std::string_view::npos || c.argument.AsString() == control.substr(eq + 1)))
            return true;
    return false;
}

bool AutopilotControls::Has(GameObject& page, std::initializer_list<std::string_view> controls) {
    // The controls must agree in number and order, so the same page asked about other controls
    // gets its own entry.
    auto known = std::find_if(callers_.begin(), callers_.end(), [&](const Caller& c) {
        return c.page.Get() == &page && std::equal(c.controls.begin(), c.controls.end(), controls.begin(), controls.end());
    });
    if (known != callers_.end() && known->button && Under(*known->button->gameObject, page)) return true;
    Button* found = FindCaller(page, controls);
    if (!found) return false;
    if (known == callers_.end()) known = callers_.insert(callers_.end(), {&page, {controls.begin(), controls.end()}, nullptr});
    // An entry whose button is gone or has moved away is refilled here, not added twice.
    known->button = found;
    return true;
}
