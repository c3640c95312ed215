#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

// The first line of a recording, checked before a replay reads any of it: every field the
// replay uses has its type and a sensible range. False with "field: problem" otherwise.
bool CheckRecordingHeader(const nlohmann::json& header, std::string& error);
