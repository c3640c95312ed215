#include "frontend/JNotification.h"

#include "platform/Toast.h"

ZELVO_COMPONENT(JNotification);

void JNotification::Awake() { instance = this; }

// Channels and the come-back reminders arrive with the notification service.
void JNotification::InitializeNotification() {}
void JNotification::SetEngagementNotification() {}

void JNotification::ToastMessage(const std::string& msg) { Toast::Show(msg); }
