/*
 * Runs the builder's check of the asset files between two engine resets and turns the outcome into
 * a file count with exit code 0 or an error with 1.
 */
#include "app/SceneCheckCommand.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"

int RunSceneCheck(std::ostream& out, std::ostream& err) {
    LogSink::echoToStderr = false;
    Engine::Reset();
    std::string error;
    std::vector<std::string> checked;
    const bool ok = SceneBuilder::CheckAll(error, &checked);
    Engine::Reset();
    if (!ok) {
        err << "scene check failed: " << error << "\n";
        return 1;
    }
    out << "checked " << checked.size() << " files\n";
    return 0;
}
