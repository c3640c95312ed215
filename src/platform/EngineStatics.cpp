#include "platform/EngineStatics.h"

#include <vector>

namespace {
std::vector<std::function<void()>>& Resets() {
    // Filled during static initialisation, from every translation unit.
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

bool EngineStatics::OnReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void EngineStatics::ResetAll() {
    // Index loop: a reset may register a type, and with it a reset of its own.
    for (size_t i = 0; i < Resets().size(); ++i) Resets()[i]();
}
