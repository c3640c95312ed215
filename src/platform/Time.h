#pragma once

// Frame time, set by the engine each tick. Inside FixedUpdate deltaTime is the fixed step.
struct Time {
    static inline float deltaTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float time = 0;
    static inline float unscaledTime = 0;
    static inline float realtimeSinceStartup = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0;
    static inline float timeScale = 1;
    static inline int frameCount = 0;
    static inline bool inFixedTimeStep = false;
    // Accumulated in double so that long runs keep exact cadences.
    static inline double timeAsDouble = 0;
    static inline double unscaledTimeAsDouble = 0;
    static inline double realtimeAsDouble = 0;
};
