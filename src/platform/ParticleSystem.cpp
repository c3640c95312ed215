#include "platform/ParticleSystem.h"

#include "platform/Time.h"

void ParticleSystem::Play() {
    playing_ = true;
    ++playCount_;
    playTime_ = Time::time;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

ZELVO_COMPONENT(ParticleSystem);
