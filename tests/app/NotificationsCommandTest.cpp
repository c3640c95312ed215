/*
 * Checks the notification listing and the game's delivery of notifications across processes. The
 * tests fill a data folder through NotificationStore in their own process, close it, and then run
 * the real executable on that folder. The store is reached through static calls, so it has to be
 * attached to a folder before use, and detached and reset before the next test or process takes
 * over. The listing is compared as a whole, which fixes its order, spacing and counts.
 */
#include "app/NotificationsCommand.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

#include "../platform/TempDir.h"
#include "platform/NotificationStore.h"
#include "platform/ServiceData.h"
#include "platform/SqlitePrefStore.h"
#include "ZelvoProcess.h"

namespace {

TEST(NotificationsCommandTest, ListsPendingAndDeliveredFromTheDataFolder) {
    TempDir dir;
    {
        // The block closes this store before the executable opens the same file. ServiceData works
        // on the file that prefs owns, so it is detached while prefs is still alive.
        SqlitePrefStore prefs(dir / "prefs.sqlite");
        ServiceData::Attach(dir.path, prefs.File(), prefs.IsPersistent());
        NotificationStore::Reset();
        LocalNotification n;
        n.title = "Hi Again!";
        n.body = "Hit the Police car, Tap To Play";
        n.group = "game_engagement";
        n.deliveryTime = {2026, 12, 24, 15, 0, 0};
        NotificationStore::Add(n);
        n.title = "CHASE!";
        n.body = "Smash road in the most dangerous racing ";
        n.deliveryTime = {2026, 12, 24, 10, 0, 0};
        // Add returns the handle that MarkDelivered needs. The notification was due at 10:00:00
        // and is marked as shown at 10:00:02, which gives the "shown" part at the end of its line;
        // the group is still the one set for the first notification.
        NotificationStore::MarkDelivered(NotificationStore::Add(n), {2026, 12, 24, 10, 0, 2});
        ServiceData::Detach();
        NotificationStore::Reset();
    }
    const Result r = Zelvo("notifications --data-dir '" + dir.path.string() + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out,
              "pending (1)\n"
              "  12/24/2026 15:00:00  game_engagement  \"Hi Again!\"  \"Hit the Police car, Tap To Play\"\n"
              "delivered (1)\n"
              "  12/24/2026 10:00:00  game_engagement  \"CHASE!\"  \"Smash road in the most dangerous racing \""
              "  (shown 12/24/2026 10:00:02)\n");

    // The store's own tools still read the file the table lives in.
    EXPECT_EQ(Zelvo("prefs dump --data-dir '" + dir.path.string() + "'").code, 0);
}

// A pending notification for the folder, as an earlier run of the game left it.
void Leave(const TempDir& dir, const LocalDateTime& at) {
    // Declared first so that it is destroyed last: the store is detached from the file before the
    // file closes, and both are done when the function returns and the game can start.
    SqlitePrefStore prefs(dir / "prefs.sqlite");
    ServiceData::Attach(dir.path, prefs.File(), prefs.IsPersistent());
    NotificationStore::Reset();
    LocalNotification n;
    n.title = "CHASE!";
    n.body = "Smash road in the most dangerous racing ";
    n.group = "game_engagement";
    n.deliveryTime = at;
    NotificationStore::Add(n);
    ServiceData::Detach();
    NotificationStore::Reset();
}

TEST(NotificationsCommandTest, TheGameShowsWhatFellDueWhileClosedAndWhatFallsDueWhileRunning) {
    struct Case {
        LocalDateTime due;
        const char* line;
        const char* listing;
    } cases[] = {
        {{2026, 12, 24, 11, 0, 0}, "Notification delivered while closed [game_engagement] CHASE!",
         "  12/24/2026 11:00:00  game_engagement  \"CHASE!\"  \"Smash road in the most dangerous racing \""
         "  (shown 12/24/2026 12:00:00)\n"},
        {{2026, 12, 24, 12, 0, 2}, "Notification delivered [game_engagement] CHASE!",
         "  12/24/2026 12:00:02  game_engagement  \"CHASE!\"  \"Smash road in the most dangerous racing \"\n"},
    };
    // The game's clock starts at 12:00:00 and runs for 4 s. The notification due at 11:00:00 is
    // already late and is listed as shown at 12:00:00; the one due at 12:00:02 comes up during the
    // run and is listed without a "shown" part.
    for (const Case& c : cases) {
        // A new folder for each case keeps the delivered count at one.
        TempDir dir;
        Leave(dir, c.due);
        const std::string folder = " --data-dir '" + dir.path.string() + "'";
        const Result run = Zelvo("--headless --seconds 4 --dev --maker http://127.0.0.1:9 --now '12/24/2026 12:00:00'" + folder);
        EXPECT_EQ(run.code, 0);
        EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out.substr(0, 2000);
        const Result list = Zelvo("notifications" + folder);
        EXPECT_EQ(list.out, std::string("pending (0)\ndelivered (1)\n") + c.listing);
    }
}

TEST(NotificationsCommandTest, AFreshFolderHasNone) {
    TempDir dir;
    // The folder "new" does not exist yet, so a missing store must list as empty and not as an
    // error.
    const Result r = Zelvo("notifications --data-dir '" + (dir / "new").string() + "'");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "pending (0)\ndelivered (0)\n");
}

}  // namespace
