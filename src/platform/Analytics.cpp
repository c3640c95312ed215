/*
 * Counts each named event and appends it as one JSON line to a file in the service data folder;
 * with no folder set, only the count is kept. After an append the file size is compared with the
 * configured cap, and CutBack trims a file that exceeds it. File errors are logged but do not
 * change the result, which is false only for an empty name.
 */
#include "platform/Analytics.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/DeviceClock.h"
#include "platform/EngineStatics.h"
#include "platform/Log.h"
#include "platform/ServiceData.h"
#include "platform/ServiceSettings.h"

ZELVO_RESET_WITH(&Analytics::Reset);

namespace {
int sent = 0;

// Keeps the newest lines that fit in half the cap, so the file does not shrink on every event.
void CutBack(const std::filesystem::path& file, int64_t maxBytes) {
    std::ifstream in(file);
    std::deque<std::string> lines;
    int64_t total = 0;
    for (std::string line; std::getline(in, line);) {
        // The extra 1 is the newline. With a cap of 1000, lines of 99 bytes cost 100 each, so the
        // sixth makes 600, over 500, and the oldest goes. A single line larger than half the cap
        // is dropped as well.
        total += static_cast<int64_t>(line.size()) + 1;
        lines.push_back(std::move(line));
        while (total > maxBytes / 2 && !lines.empty()) {
            total -= static_cast<int64_t>(lines.front().size()) + 1;
            lines.pop_front();
        }
    }
    in.close();
    std::filesystem::path temp = file;
    temp += ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        // Returning before the rename leaves the existing log in place.
        if (!out) {
            LogError("analytics: cannot write " + temp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) LogError("analytics: cannot replace " + file.string() + " (" + ec.message() + ")");
}
}  // namespace

bool Analytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    if (name.empty()) {
        LogError("analytics: an event needs a name; not sent");
        return false;
    }
    ++sent;
    const std::filesystem::path& folder = ServiceData::Folder();
    if (folder.empty()) return true;
    nlohmann::json line{{"time", FormatDateTime(DeviceClock::Now())}, {"event", std::string(name)}};
    // Made an object explicitly, so an event without parameters is written with {} rather than
    // null.
    nlohmann::json params = nlohmann::json::object();
    // Parameters are keyed by name, so a repeated name keeps its last value.
    for (const AnalyticsParameter& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    line["parameters"] = params;
    const std::filesystem::path file = folder / kFileName;
    {
        std::ofstream out(file, std::ios::app);
        // Names come from callers; bytes that are not UTF-8 are replaced, never a failure.
        out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        if (!out) {
            LogError("analytics: cannot append to " + file.string());
            return true;
        }
    }
    // The stream was closed at the end of the block above, so the size includes the line just
    // written.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && static_cast<int64_t>(size) > ServiceSettings::Current().analyticsMaxBytes)
        CutBack(file, ServiceSettings::Current().analyticsMaxBytes);
    return true;
}

int Analytics::EventsSent() { return sent; }

void Analytics::Reset() { sent = 0; }
