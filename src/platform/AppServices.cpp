/*
 * Answers the dependency check from a setting. The name is turned into a status during the call,
 * and a routine on the owner hands that status to the callback a frame later, so changing the
 * setting in between has no effect.
 */
#include "platform/AppServices.h"

#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/CrashReporter.h"
#include "platform/Routine.h"
#include "platform/ServiceData.h"
#include "platform/ServiceSettings.h"

namespace {
// In the order of the enumeration; the setting uses the same names.
constexpr std::array<std::string_view, 8> kNames = {"available", "disabled",        "invalid", "missing",
                                                    "permission", "updating", "update-required", "other"};

AppServices::DependencyStatus FromSetting(const std::string& name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<AppServices::DependencyStatus>(i);
    // A name outside the table counts as the general failure, not as available.
    return AppServices::DependencyStatus::UnavailableOther;
}

// The callback is taken by value because the coroutine outlives the call that starts it; a
// reference could dangle by the time it resumes.
Routine AnswerNextFrame(std::function<void(AppServices::DependencyStatus)> done, AppServices::DependencyStatus status) {
    co_await NextFrame();
    done(status);
}
}  // namespace

// The status must be one of the enumerators, since its value indexes the table directly.
std::string_view AppServices::StatusName(DependencyStatus status) { return kNames[static_cast<size_t>(status)]; }

void AppServices::CheckAndFixDependencies(Component& owner, std::function<void(DependencyStatus)> done) {
    owner.StartRoutine(AnswerNextFrame(std::move(done), FromSetting(ServiceSettings::Current().appServicesStatus)));
}

void AppServices::DefaultInstance() { CrashReporter::Enable(ServiceData::Folder()); }
