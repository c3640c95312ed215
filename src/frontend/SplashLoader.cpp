#include "frontend/SplashLoader.h"

#include <glm/glm.hpp>

#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/UILayout.h"
#include "services/JServicesRoot.h"

ZELVO_COMPONENT(SplashLoader);

void SplashLoader::Describe(Fields<SplashLoader>& f) {
    f.field("bg", &SplashLoader::bg).field("adsParents", &SplashLoader::adsParents);
}

namespace {
constexpr float kSplashSeconds = 4;
}  // namespace

void SplashLoader::Start() {
    if (bg) {
        // Screen pixels in the canvas's own units, so the picture covers any window.
        const Vector2 scale = glm::max(glm::abs(UILayout::ScreenScale(*bg->gameObject, Screen::width(), Screen::height())),
                                       Vector2(1e-3f));
        bg->anchoredPosition = {0, 0};
        bg->sizeDelta = Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scale;
    }
    if (adsParents) {
        DontDestroyOnLoad(adsParents.Get());
        // Scenes that bring a root of their own for a direct start find this one placed.
        JServicesRoot::placed = adsParents;
    }
    StartRoutine(LoadSignIn());
}

Routine SplashLoader::LoadSignIn() {
    co_await Seconds(kSplashSeconds);
    SceneManager::LoadScene("SignInPage");
}
