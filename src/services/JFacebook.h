#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"

// Social features; the working one is the native share sheet, which invites friends with
// the game's store link. Sign-in, user data and friends are entry points without effect.
class JFacebook : public Component {
public:
    static inline Ref<JFacebook> instance;

    // The picture attached to the share: the game's icon.
    std::string icon;
    // Sprite name of the signed-in player's picture; nothing sets it.
    std::string _UserProfileImage;

    void Awake() override;

    void OnShareNative();
    void PostMsg();
    bool IsLoggedIn();
    void OnInit();
    void SignIn();
    void SignOut();
    void LoadUserData();
    void LoadFriendsInfo(int limit);
    void GetFriendsList();
    void PostWithAuthCheck();

    // The store link and the invitation, as the share sheet receives them.
    static std::string ShareText();

    static void Describe(Fields<JFacebook>& f);
};
