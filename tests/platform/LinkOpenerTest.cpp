/*
 * Checks which addresses LinkOpener::Open accepts, what it turns them into, and what it leaves
 * behind in the log and in AppFocus. The tests read accepted addresses from the shared list
 * LinkOpener::opened, so it is reset around each test and before each case. The last test reaches
 * the same list through JAllCalls.
 */
#include "platform/LinkOpener.h"

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "ads/JAds.h"
#include "platform/AppFocus.h"
#include "services/JAllCalls.h"

namespace {

class LinkOpenerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        LinkOpener::recordOnly = true;
        LinkOpener::Reset();
    }
    void TearDown() override {
        LinkOpener::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(LinkOpenerTest, OpensWebAndStoreLinksAndRefusesTheRest) {
    struct Case {
        const char* url;
        const char* opened;  // "" when refused
    };
    // Web addresses pass unchanged. A store link becomes a web address when it is a details link
    // with a plain, non-empty id; an extra parameter or a search is refused. Other schemes, a
    // missing host, and a space or line break inside the address are refused too.
    for (const Case& c : {
             Case{"https://www.example.invalid/privacy", "https://www.example.invalid/privacy"},
             Case{"http://example.invalid/a?b=c", "http://example.invalid/a?b=c"},
             Case{"market://details?id=com.zelvo.rally", "https://play.google.com/store/apps/details?id=com.zelvo.rally"},
             Case{"market://details?id=com.x&y=1", ""},
             Case{"market://details?id=", ""},
             Case{"market://search?q=zelvo", ""},
             Case{"file:///etc/passwd", ""},
             Case{"javascript:alert(1)", ""},
             Case{"https://", ""},
             Case{"https://a.invalid/ x", ""},
             Case{"https://a.invalid/\n--help", ""},
             Case{"", ""},
         }) {
        // Cleared for each case, so the list, the focus state and the last log line can only come
        // from this call.
        LinkOpener::Reset();
        AppFocus::Reset();
        LogSink::Clear();
        const bool refused = std::string(c.opened).empty();
        EXPECT_EQ(LinkOpener::Open(c.url), !refused) << c.url;
        if (refused) {
            EXPECT_TRUE(LinkOpener::opened.empty()) << c.url;
            ASSERT_FALSE(LogSink::Lines().empty()) << c.url;
            // rfind with position 0 can match only at the start of the line, so this is a test for
            // a prefix.
            EXPECT_EQ(LogSink::Lines().back().text.rfind("Refused to open the link", 0), 0u) << c.url;
        } else {
            // Has to stop the test on failure, because the next line reads the first entry.
            ASSERT_EQ(LinkOpener::opened.size(), 1u) << c.url;
            EXPECT_EQ(LinkOpener::opened[0], c.opened);
        }
        // Both sides are true or false together: focus is away for a link exactly when one was
        // opened, so a refused link must not change it.
        EXPECT_EQ(AppFocus::Where() == AppFocus::Away::Link, !refused) << c.url << ": an opened link takes focus away";
    }
}

TEST_F(LinkOpenerTest, LikeFBPageOpensTheMakersSocialPage) {
    std::string error;
    ASSERT_TRUE(JAds::Load(JAds::DefaultPath(), error)) << error;
    JAllCalls::LikeFBPage();
    ASSERT_EQ(LinkOpener::opened.size(), 1u);
    EXPECT_EQ(LinkOpener::opened[0], JAds::facebookPage);
}

}  // namespace
