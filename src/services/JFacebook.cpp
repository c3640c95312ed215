#include "services/JFacebook.h"

ZELVO_COMPONENT(JFacebook);

void JFacebook::Awake() { instance = this; }

// The share sheet arrives with the social layer.
void JFacebook::OnShareNative() {}
void JFacebook::OnInit() {}
void JFacebook::SignIn() {}
void JFacebook::SignOut() {}
void JFacebook::LoadUserData() {}
void JFacebook::LoadFriendsInfo(int) {}
