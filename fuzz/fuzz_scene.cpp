// Any bytes a scene or template file may hold go through the loader, once as a scene and once as a
// template, among the shipped templates they may extend or refer to.
#include <cstddef>
#include <cstdint>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneBuilder.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kName = "FuzzInput";

// An assets folder of its own: the shipped files linked in, the input written beside them.
fs::path MakeAssets() {
    const fs::path shipped = fs::absolute(kAssetsDir);
    const fs::path root = fs::temp_directory_path() / ("zelvo-fuzz-scene-" + std::to_string(getpid()));
    fs::remove_all(root);
    for (const char* dir : {"scenes", "templates"}) {
        fs::create_directories(root / dir);
        for (const auto& e : fs::directory_iterator(shipped / dir)) fs::create_symlink(e.path(), root / dir / e.path().filename());
    }
    for (const auto& e : fs::directory_iterator(shipped))
        if (!fs::exists(root / e.path().filename())) fs::create_symlink(e.path(), root / e.path().filename());
    return root;
}

fs::path& Root() {
    static fs::path root;
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LogSink::echoToStderr = false;
    Root() = MakeAssets();
    SceneBuilder::SetAssetsRoot(Root().string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* dir : {"scenes", "templates"}) std::ofstream(Root() / dir / (std::string(kName) + ".json")) << text;
    // Each input is a fresh launch: templates built from an earlier input are gone.
    Engine::Reset();
    std::string error;
    Scene scratch(kName, false);
    std::vector<GameObject*> roots;
    SceneBuilder::BuildScene(kName, scratch, roots, error);
    SceneBuilder::Template(std::string("templates/") + kName, &error);
    return 0;
}
