/*
 * A clickable component with two sets of handlers: wired calls, which are among the described
 * fields, and code listeners, which are not and have to be added again on each new button.
 */
#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"
#include "platform/PersistentCall.h"

class Button : public Component {
public:
    bool interactable = true;
    std::vector<PersistentCall> onClick;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    // The same grey as pressed, told apart by its half alpha.
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    using ListenerId = int;
    ListenerId AddListener(std::function<void()> listener);
    // An id that is not in the list removes nothing.
    void RemoveListener(ListenerId id);
    // Leaves the wired calls in place.
    void RemoveAllListeners() { listeners_.clear(); }
    // What a press does: the wired calls, then the listeners added in code.
    void Click();

    // Pointer state, for tinting.
    bool hovered = false;
    bool pressed = false;
    Color CurrentTint() const;

    static void Describe(Fields<Button>& f);

private:
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
    ListenerId nextId_ = 1;
};
