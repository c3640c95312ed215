#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../platform/MakerServer.h"
#include "../platform/TempDir.h"
#include "ZelvoProcess.h"
#include "platform/SceneBuilder.h"

// A run with the maker's XML list on its command line replays from its recording alone: the
// recording names the list as it names the maker, and holds the pictures' answers.
namespace {
std::string Quote(const std::filesystem::path& p) { return std::string("'").append(p.string()).append("'"); }

TEST(PromoReplayTest, ARunWithTheXmlListReplaysWithoutItsFlags) {
    MakerServer maker(SceneBuilder::AssetsRoot() + "/maker");
    ASSERT_TRUE(maker.running());
    TempDir d;
    const auto recording = d / "run.rec";
    const auto report = d / "report.json";
    const std::string xml = SceneBuilder::AssetsRoot() + "/maker/moregames.xml";
    const Result recorded = Zelvo("--headless --autopilot --runs 1 --seconds 20 --seed 5 --data-dir " + Quote(d / "data") +
                                  " --maker " + maker.url() + " --more-games-xml " + Quote(xml) + " --record " +
                                  Quote(recording) + " --report " + Quote(report));
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    const Result replayed = Zelvo("--headless --replay " + Quote(recording));
    ASSERT_EQ(replayed.code, 0) << replayed.out;
    std::ifstream in(report);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(replayed.out, expected.str());
}
}  // namespace
