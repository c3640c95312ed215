#pragma once
#include <functional>
#include <string_view>

class Component;

// The app-services back end's app object: the check that the device's services it needs
// are present and current (ServiceSettings::appServicesStatus decides the answer), and the
// default app, whose creation turns crash reporting on. A phone's SDK may complete on a
// thread of its own; this stand-in answers at the next frame on the main thread, so
// handlers may touch the scene.
class AppServices {
public:
    enum class DependencyStatus {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdating,
        UnavailableUpdaterequired,
        UnavailableOther,
    };
    static std::string_view StatusName(DependencyStatus status);

    static void CheckAndFixDependencies(Component& owner, std::function<void(DependencyStatus)> done);
    static void DefaultInstance();
};
