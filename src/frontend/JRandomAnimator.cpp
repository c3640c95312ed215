/*
 * Draws 0 or 1 on creation and enables the Animator on 1; on 0 it stays as it was.
 */
#include "frontend/JRandomAnimator.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

ZELVO_COMPONENT(JRandomAnimator);

void JRandomAnimator::Awake() {
    Animator* animator = GetComponent<Animator>();
    if (animator && Random::Range(0, 2) == 1) animator->SetEnabled(true);
}
