#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Ref.h"

// Social features; the working one is the native share sheet.
class JFacebook : public Component {
public:
    static inline Ref<JFacebook> instance;

    // Sprite name of the signed-in player's picture; empty while nobody is signed in.
    std::string _UserProfileImage;

    void Awake() override;

    void OnShareNative();
    void OnInit();
    void SignIn();
    void SignOut();
    void LoadUserData();
    void LoadFriendsInfo(int limit);

    static void Describe(Fields<JFacebook>& f) {
        f.message("OnShareNative", &JFacebook::OnShareNative)
            .message("OnInit", &JFacebook::OnInit)
            .message("SignIn", &JFacebook::SignIn)
            .message("SignOut", &JFacebook::SignOut)
            .message("LoadUserData", &JFacebook::LoadUserData)
            .message("LoadFriendsInfo", &JFacebook::LoadFriendsInfo);
    }
};
