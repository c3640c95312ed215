/*
 * Checks what JFacebook puts on the system share sheet, and that its social sign-in calls change
 * nothing. ShareSheet is static, so each test starts and ends with the sheet dismissed and picture
 * support switched on.
 */
#include "services/JFacebook.h"

#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "platform/AppFocus.h"
#include "platform/ShareSheet.h"

namespace {

class JFacebookTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A sheet left open by an earlier test would satisfy the IsOpen checks without any
        // sharing.
        ShareSheet::Dismiss();
        ShareSheet::picturesSupported = true;
        facebook = Make("Facebook")->AddComponent<JFacebook>();
        facebook->icon = "car";
    }
    void TearDown() override {
        ShareSheet::Dismiss();
        AppFocus::Reset();
        ShareSheet::picturesSupported = true;
        EngineTest::TearDown();
    }
    JFacebook* facebook = nullptr;
};

TEST_F(JFacebookTest, SharesTheStoreLinkAndInvitationWithTheIcon) {
    facebook->OnShareNative();
    ASSERT_TRUE(ShareSheet::IsOpen());
    const ShareRequest& r = ShareSheet::Current();
    EXPECT_EQ(r.subject, "Zelvo Pursuit");
    EXPECT_EQ(r.text,
              "https://play.google.com/store/apps/details?id=com.zelvo.pursuit"
              "\nTry this awesome game,  I am Enjoying a lot playing this game with friends ");
    EXPECT_EQ(r.picture, "car");
    EXPECT_EQ(r.targetApp, "");
}

TEST_F(JFacebookTest, ADeviceThatCannotAttachThePictureSharesWithoutIt) {
    // Only the picture is given up: the sheet still opens and carries the full text.
    ShareSheet::picturesSupported = false;
    facebook->PostMsg();
    ASSERT_TRUE(ShareSheet::IsOpen());
    EXPECT_EQ(ShareSheet::Current().picture, "");
    EXPECT_EQ(ShareSheet::Current().text, JFacebook::ShareText());
}

TEST_F(JFacebookTest, SocialSignInHasNoEffect) {
    facebook->OnInit();
    facebook->SignIn();
    facebook->LoadUserData();
    facebook->LoadFriendsInfo(10);
    facebook->GetFriendsList();
    // Posting with a sign-in check has to end quietly, because nobody can be logged in; unlike
    // PostMsg, it must not open the sheet.
    facebook->PostWithAuthCheck();
    EXPECT_FALSE(facebook->IsLoggedIn());
    EXPECT_FALSE(ShareSheet::IsOpen());
    EXPECT_EQ(facebook->_UserProfileImage, "");
}

}  // namespace
