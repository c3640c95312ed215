#include "app/NotificationsCommand.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

#include "../platform/TempDir.h"
#include "platform/NotificationStore.h"
#include "platform/ServiceData.h"
#include "platform/SqlitePrefStore.h"

namespace {

struct Result {
    int code = -1;
    std::string out;
};

Result Zelvo(const std::string& args) {
    const std::string command = std::string(ZELVO_BINARY) + " " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(NotificationsCommandTest, ListsPendingAndDeliveredFromTheDataFolder) {
    TempDir dir;
    {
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

TEST(NotificationsCommandTest, AFreshFolderHasNone) {
    TempDir dir;
    const Result r = Zelvo("notifications --data-dir '" + (dir / "new").string() + "'");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "pending (0)\ndelivered (0)\n");
}

}  // namespace
