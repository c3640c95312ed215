#include "frontend/InAppReviewManager.h"

ZELVO_COMPONENT(InAppReviewManager);

void InAppReviewManager::Awake() { instance = this; }

// The review flow arrives with the review service.
void InAppReviewManager::LaunchIt() {}
void InAppReviewManager::Rate() {}
