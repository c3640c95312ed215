/*
 * Runs "zelvo message send" as a separate process and then reads the inbox file it leaves in the
 * data folder, which holds one JSON object per line.
 */
#include "app/MessageCommand.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "../platform/TempDir.h"
#include "platform/Messaging.h"
#include "ZelvoProcess.h"

namespace {

TEST(MessageCommandTest, LeavesTheMessageInTheDataFolderForTheGame) {
    TempDir dir;
    const std::string folder = " --data-dir '" + dir.path.string() + "'";
    ASSERT_EQ(Zelvo("message send 'Double coins tonight'" + folder).code, 0);
    // The second send must append: both lines are read back below, the first with the default
    // sender and this one with the sender from --from.
    ASSERT_EQ(Zelvo("message send 'Second' --from ops" + folder).code, 0);
    std::ifstream in(dir / Messaging::kInboxName);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    const auto a = nlohmann::json::parse(first), b = nlohmann::json::parse(second);
    EXPECT_EQ(a["text"], "Double coins tonight");
    EXPECT_EQ(a["from"], "zelvo-console");
    EXPECT_EQ(b["from"], "ops");
    EXPECT_NE(a["id"], b["id"]);
}

TEST(MessageCommandTest, AnEmptyTextIsOneLineAndExitCodeTwo) {
    TempDir dir;
    const Result r = Zelvo("message send '' --data-dir '" + dir.path.string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "zelvo: message send: the message text is empty\n");
    // A refused message must not leave an empty inbox behind either.
    EXPECT_FALSE(std::filesystem::exists(dir / Messaging::kInboxName));
}

}  // namespace
