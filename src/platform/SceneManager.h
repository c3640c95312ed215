#pragma once
#include <string>

#include "platform/Scene.h"

namespace SceneManager {
// Replaces the active scene at the end of the frame; an unknown name logs an error and changes nothing.
void LoadScene(const std::string& name);
Scene& GetActiveScene();
}  // namespace SceneManager
