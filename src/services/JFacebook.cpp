/*
 * Opens the platform's share sheet with the product name, an invitation text and the icon, and
 * repeats the call without the picture when the first attempt reports failure. PostMsg takes the
 * same path as OnShareNative. The sign-in, user-data and friends methods have empty bodies, and
 * IsLoggedIn answers false in every case.
 */
#include "services/JFacebook.h"

#include "platform/Application.h"
#include "platform/FieldCodecs.h"
#include "platform/ShareSheet.h"

ZELVO_COMPONENT(JFacebook);

void JFacebook::Describe(Fields<JFacebook>& f) {
    f.field("icon", &JFacebook::icon)
        .message("OnShareNative", &JFacebook::OnShareNative)
        .message("PostMsg", &JFacebook::PostMsg)
        .message("OnInit", &JFacebook::OnInit)
        .message("SignIn", &JFacebook::SignIn)
        .message("SignOut", &JFacebook::SignOut)
        .message("LoadUserData", &JFacebook::LoadUserData)
        .message("LoadFriendsInfo", &JFacebook::LoadFriendsInfo)
        .message("GetFriendsList", &JFacebook::GetFriendsList)
        .message("PostWithAuthCheck", &JFacebook::PostWithAuthCheck);
}

namespace {
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=";
constexpr const char* kInvitation = "\nTry this awesome game,  I am Enjoying a lot playing this game with friends ";
}  // namespace

void JFacebook::Awake() { instance = this; }

// The identifier completes the store address, and the invitation starts with a line break, so the
// link ends there and no invitation text runs into it.
std::string JFacebook::ShareText() { return kStorePage + Application::identifier + kInvitation; }

void JFacebook::OnShareNative() {
    ShareRequest request{Application::productName, ShareText(), icon, ""};
    if (ShareSheet::Open(request)) return;
    // Some targets cannot take a picture; the link alone still invites.
    request.picture.clear();
    // The result of this second attempt is dropped; callers get no word of a failed share.
    ShareSheet::Open(request);
}

void JFacebook::PostMsg() { OnShareNative(); }

bool JFacebook::IsLoggedIn() { return false; }

void JFacebook::OnInit() {}
void JFacebook::SignIn() {}
void JFacebook::SignOut() {}
void JFacebook::LoadUserData() {}
void JFacebook::LoadFriendsInfo(int) {}
void JFacebook::GetFriendsList() {}
void JFacebook::PostWithAuthCheck() {}
