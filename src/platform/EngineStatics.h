#pragma once
// Process-wide state that every fresh engine (Engine::Reset: each run, each test) puts back to the
// value it had when the program started. One list, one reset, whatever owns the state.
//
//   static inline Ref<Foo> instance;        // in a class registered with ZELVO_COMPONENT(Foo):
//                                           // nothing to do, it is cleared on every reset.
//   ZELVO_RESET_STATICS(Foo::count, Foo::cache);   // any other static field or static cache:
//                                           // one line in Foo.cpp, below the includes.
//   ZELVO_RESET_WITH(&Foo::ClearCaches);    // state that needs more than its first value back.
//
// Statics still survive scene loads; only a new engine starts them over. Settings that the command
// line sets before the engine starts (Application::isEditor) are not registered.
#include <functional>

namespace EngineStatics {
// Runs on every Engine::Reset, in registration order.
bool OnReset(std::function<void()> reset);
void ResetAll();

// Remembers each variable's current value and writes it back on every reset.
template <class... V>
bool Keep(V&... vars) {
    (OnReset([&var = vars, initial = vars] { var = initial; }), ...);
    return true;
}
}  // namespace EngineStatics

#define ZELVO_STATICS_CAT2(a, b) a##b
#define ZELVO_STATICS_CAT(a, b) ZELVO_STATICS_CAT2(a, b)
#define ZELVO_RESET_STATICS(...)                                                             \
    static const bool ZELVO_STATICS_CAT(zelvo_statics_, __LINE__) [[maybe_unused]] = \
        EngineStatics::Keep(__VA_ARGS__)
#define ZELVO_RESET_WITH(fn)                                                                 \
    static const bool ZELVO_STATICS_CAT(zelvo_statics_, __LINE__) [[maybe_unused]] = \
        EngineStatics::OnReset(fn)
