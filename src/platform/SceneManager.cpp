/*
 * Both functions forward to the Engine singleton; no scene state is kept here.
 */
#include "platform/SceneManager.h"

#include "platform/Engine.h"

void SceneManager::LoadScene(const std::string& name) { Engine::Get().RequestSceneLoad(name); }

Scene& SceneManager::GetActiveScene() { return Engine::Get().ActiveScene(); }
