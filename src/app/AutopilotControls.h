#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ref.h"

class Button;
class GameObject;

// Whether a page has a button, shown or not, that calls one of the controls ("Method" or
// "Method=argument"). A button keeps what it calls, so one found before answers the next look at
// the same page for as long as it is still under it; only then is the page searched again.
class AutopilotControls {
public:
    bool Has(GameObject& page, std::initializer_list<std::string_view> controls);

    // Whether the button calls the control.
    static bool Calls(const Button& button, std::string_view control);

private:
    struct Caller {
        Ref<GameObject> page;
        std::vector<std::string> controls;
        Ref<Button> button;
    };
    std::vector<Caller> callers_;
};
