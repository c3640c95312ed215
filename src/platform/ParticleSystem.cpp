/*
 * Keeps the play state of a burst; once started, it counts as playing until Stop is called, since
 * lifetime does not end it here.
 */
#include "platform/ParticleSystem.h"

#include "platform/FieldCodecs.h"
#include "platform/Time.h"

void ParticleSystem::Play() {
    playing_ = true;
    // Calling Play while already playing still raises the count and restarts the clock, so two
    // calls in a row leave playCount two higher.
    ++playCount_;
    playTime_ = Time::time;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

ZELVO_COMPONENT(ParticleSystem);

void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
    f.field("startColor", &ParticleSystem::startColor).field("endColor", &ParticleSystem::endColor)
     .field("burstCount", &ParticleSystem::burstCount).field("startSpeed", &ParticleSystem::startSpeed)
     .field("startSize", &ParticleSystem::startSize).field("lifetime", &ParticleSystem::lifetime)
     .field("gravity", &ParticleSystem::gravity).field("playOnAwake", &ParticleSystem::playOnAwake)
     .field("loop", &ParticleSystem::loop).field("rate", &ParticleSystem::rate);
}
