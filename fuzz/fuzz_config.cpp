// Any bytes the endpoint may answer go through the parser the game runs at launch.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ads/AdsDataHelper.h"
#include "ads/JAdController.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LogSink::echoToStderr = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AdsDataHelper helper;
    helper.Initialize(std::string_view(reinterpret_cast<const char*>(data), size));
    // Each input is a fresh launch.
    JAdController::IsAdsdisable = false;
    LogSink::Clear();
    return 0;
}
