/*
 * Drives the HTTP layer against a real local server process and checks bodies, failure reasons,
 * escaping, simulated timing and record and replay. The fixture writes a small content folder, and
 * tests that need answers start a server on it. A request returns a handle at once, and its result
 * may be read only after Http::Drain or enough engine frames have marked it done. The Http
 * switches and timeouts are process-wide statics, so the fixture sets the switches before each
 * test and puts both back afterwards.
 */
#include "platform/Http.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "EngineTestSupport.h"
#include "MakerServer.h"
#include "TempDir.h"
#include "platform/CurlLibrary.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Time.h"

namespace {

void Write(const std::filesystem::path& p, const std::string& bytes) {
    // A file stream does not create missing folders, so the parents are made first; it is no error
    // when they already exist, as for the second file in config.
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps bytes such as \r\n as they are. The temporary stream closes at the end of
    // the statement, so the file is complete before a server can read it.
    std::ofstream(p, std::ios::binary) << bytes;
}

bool Logged(const std::string& text) {
    for (const LogLine& line : LogSink::Lines())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

class HttpTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Http::Reset();
        Http::simulatedTime = false;
        Http::recording = false;
        Http::recorded.clear();
        Write(folder / "config/default.txt", "sno:1#default");
        Write(folder / "config/com.example.one.txt", "sno:2#one");
        // The length is given because the literal holds zero bytes: without it the string would
        // end after eight bytes instead of eleven.
        Write(folder / "images/pic.png", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11));
        // One byte over the config cap, so the same file can fail under that cap and pass under a
        // larger one.
        Write(folder / "config/big.txt", std::string(Http::kConfigCap + 1, 'a'));
    }
    void TearDown() override {
        Http::Reset();
        Http::simulatedTime = false;
        Http::recording = false;
        // EveryFaultModeIsAFailureWithItsReason shortens the total timeout to 1500 ms; without
        // these two lines later tests in the same process would run with it.
        Http::connectTimeoutMs = 5000;
        Http::totalTimeoutMs = 10000;
        EngineTest::TearDown();
    }
    // Returns the result by value, so a caller may pass a temporary handle. EXPECT does not stop
    // the test: a request still open after the drain is reported, and its result is returned as it
    // stands.
    static HttpResult Await(const HttpHandle& h) {
        Http::Drain(15);
        EXPECT_TRUE(h->done);
        return h->result;
    }

    // Must be declared before folder: members are initialised in declaration order, and folder is
    // built from dir.path.
    TempDir dir;
    std::filesystem::path folder = dir.path / "maker";
};

TEST_F(HttpTest, ConfigEndpointAnswersTheAppsTextOrTheDefault) {
    MakerServer maker(folder.string());
    ASSERT_TRUE(maker.running());
    // The three requests are started before the one drain, so each answer also has to find its own
    // handle.
    const auto one = Http::PostForm(maker.url() + "/config", {{"appid", "com.example.one"}});
    const auto other = Http::PostForm(maker.url() + "/config", {{"appid", "com.example.unknown"}});
    // Put between "config/" and ".txt", this id would lead back to the file of com.example.one.
    // Getting the default text shows that it is treated as an unknown app and not as a path.
    const auto sneaky = Http::PostForm(maker.url() + "/config", {{"appid", "../config/com.example.one"}});
    Http::Drain(15);
    EXPECT_EQ(one->result.body, "sno:2#one");
    EXPECT_TRUE(one->result.ok);
    EXPECT_EQ(one->result.status, 200);
    EXPECT_EQ(other->result.body, "sno:1#default");
    EXPECT_EQ(sneaky->result.body, "sno:1#default");
}

TEST_F(HttpTest, GetBringsFilesByteForByteAndMissingOnesFail) {
    MakerServer maker(folder.string());
    ASSERT_TRUE(maker.running());
    const HttpResult pic = Await(Http::Get(maker.url() + "/images/pic.png"));
    EXPECT_TRUE(pic.ok);
    EXPECT_EQ(pic.body, std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11));
    for (const char* path : {"/images/none.png", "/../maker/config/default.txt", "/config/.hidden"}) {
        const HttpResult r = Await(Http::Get(maker.url() + path));
        EXPECT_FALSE(r.ok) << path;
        // A failed request carries no body, so a caller cannot take an error page for content.
        EXPECT_TRUE(r.body.empty()) << path;
    }
}

TEST_F(HttpTest, EveryFaultModeIsAFailureWithItsReason) {
    // Shorter than the 4000 ms delay case below. With the usual 10000 ms that answer would arrive
    // in time and the case would not fail.
    Http::totalTimeoutMs = 1500;
    struct Case {
        const char* fault;
        const char* reason;
    };
    // The reasons are parts of the message, compared by substring, so wording or numbers around
    // them may vary. Cutting the answer short and closing the connection share one reason.
    for (const Case& c : {Case{"status:503", "HTTP status 503"}, Case{"truncate", "transfer closed"},
                          Case{"oversize", "answer larger than"}, Case{"close", "transfer closed"},
                          Case{"delay:4000", "Operation timed out"}}) {
        // The fault is a command-line argument, so each case needs its own server; the object's
        // destructor ends it before the next round.
        MakerServer maker(folder.string(), {"--fault", std::string("/config=") + c.fault});
        ASSERT_TRUE(maker.running()) << c.fault;
        const HttpResult r = Await(Http::PostForm(maker.url() + "/config", {{"appid", "com.example.one"}}));
        EXPECT_FALSE(r.ok) << c.fault;
        EXPECT_TRUE(r.body.empty()) << c.fault;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.fault << ": " << r.error;
        EXPECT_TRUE(Logged(r.error)) << c.fault;
        // The fault is per path: the pictures still come.
        EXPECT_TRUE(Await(Http::Get(maker.url() + "/images/pic.png")).ok) << c.fault;
    }
}

TEST_F(HttpTest, AnswersOverTheirCapFailAndSmallerOnesPass) {
    MakerServer maker(folder.string(), {"--fault-all", "delay:0"});
    ASSERT_TRUE(maker.running());
    // The file is kConfigCap + 1 bytes long, so one byte too many is enough to fail. The next line
    // passes only while kImageCap is at least that large.
    EXPECT_FALSE(Await(Http::Get(maker.url() + "/config/big.txt", Http::kConfigCap)).ok);
    EXPECT_TRUE(Await(Http::Get(maker.url() + "/config/big.txt", Http::kImageCap)).ok);
}

TEST_F(HttpTest, UnreachableAndUnsupportedAddressesFailQuickly) {
    for (const char* url : {"http://127.0.0.1:1/config", "https://ads.zelvo-games.invalid/config", "ftp://127.0.0.1/x",
                            "file:///etc/passwd", ""}) {
        const HttpResult r = Await(Http::PostForm(url, {{"appid", "x"}}));
        EXPECT_FALSE(r.ok) << url;
        // Only the presence of a reason is checked here, because a refused connection, an
        // unsupported scheme and an empty address have different causes.
        EXPECT_FALSE(r.error.empty()) << url;
    }
    // The reserved domain is refused before any name lookup, in any spelling.
    for (const char* url : {"https://ads.zelvo-games.invalid/config", "http://X.INVALID./a", "http://invalid/",
                            "http://x.invalid:8080/a", "http://user@ads.invalid/", "https://x.invalid?a=1"}) {
        const HttpResult r = Await(Http::Get(url));
        // The exact reason matters: a failed name lookup would also give an error, but not this
        // one.
        EXPECT_NE(r.error.find("reserved .invalid domain"), std::string::npos) << url << ": " << r.error;
    }
}

// Form fields are encoded without opening the library, exactly as it would encode them.
TEST(HttpEscape, EncodesEveryByteAsTheLibraryDoes) {
    // Escaping works on bytes, not characters: é is the two bytes C3 A9 in UTF-8 and becomes
    // %C3%A9. Letters, digits and ~ . _ - pass unchanged.
    const struct {
        std::string text, encoded;
    } cases[] = {{"a b&c=d", "a%20b%26c%3Dd"}, {"~._-AZaz09", "~._-AZaz09"}, {"\xc3\xa9/?#", "%C3%A9%2F%3F%23"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(Http::Escape(c.text), c.encoded) << c.text;
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    const CurlLibrary* lib = CurlLibrary::Get();
    ASSERT_TRUE(lib);
    // The length is passed because the first byte is zero; a length of 0 would make the library
    // measure the text itself and find it empty. The answer holds %00 instead of a zero byte, so
    // it can be compared as a C string.
    char* theirs = lib->easy_escape(nullptr, every.data(), static_cast<int>(every.size()));
    ASSERT_TRUE(theirs);
    EXPECT_EQ(Http::Escape(every), theirs);
    // The library allocated this string, so it has to be released by the library's own free.
    lib->free(theirs);
}

TEST_F(HttpTest, SimulatedTimeDecidesTheFrameEvenForASlowServer) {
    // The server holds its answer for 600 ms of real time, longer than the 0.25 s the frames stand
    // for. The count can stay at 15 only if the frame on which the request is due waits for the
    // transfer.
    MakerServer maker(folder.string(), {"--fault-all", "delay:600"});
    ASSERT_TRUE(maker.running());
    Http::simulatedTime = true;
    const auto h = Http::Get(maker.url() + "/images/pic.png");
    int frames = 0;
    // The limit of 100 frames turns a request that never finishes into a failed check instead of
    // an endless loop.
    while (!h->done && frames < 100) {
        Step(1);
        ++frames;
    }
    // 0.25 s at 60 frames a second, however long the transfer took in real time.
    EXPECT_EQ(frames, 15);
    EXPECT_TRUE(h->result.ok);
}

TEST_F(HttpTest, ARecordingAnswersAReplayWithoutAServer) {
    std::vector<HttpAnswer> answers;
    {
        // One route works and the other answers 404, so the recording holds a success and a
        // failure. The server lives only in this inner block and is gone before the replay starts.
        MakerServer maker(folder.string(), {"--fault", "/images/pic.png=status:404"});
        ASSERT_TRUE(maker.running());
        Http::recording = true;
        const auto a = Http::PostForm(maker.url() + "/config", {{"appid", "com.example.one"}});
        const auto b = Http::Get(maker.url() + "/images/pic.png");
        Http::Drain(15);
        Http::recording = false;
        // Stops the test here if an answer is missing, since answers[0] and answers[1] are indexed
        // below.
        ASSERT_EQ(Http::recorded.size(), 2u);
        for (const HttpAnswer& answer : Http::recorded) {
            HttpAnswer back;
            // Each answer goes through its text form and back, so the replay also shows that
            // nothing it needs is lost in writing.
            ASSERT_TRUE(Http::Parse(Http::Serialize(answer), back));
            answers.push_back(back);
        }
    }
    // The recorded address contains the port of the server that has ended, so the replay has to
    // ask for exactly this text.
    const std::string url = answers[0].url;
    Http::StartReplay(answers);
    const HttpResult a = Await(Http::PostForm(url, {{"appid", "com.example.one"}}));
    const HttpResult b = Await(Http::Get(answers[1].url));
    // The recording has one entry for this address and the line above has taken it.
    const HttpResult c = Await(Http::Get(answers[1].url));
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.body, "sno:2#one");
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.status, 404);
    EXPECT_FALSE(c.ok) << "a request the recording does not hold";
    HttpAnswer junk;
    // Well-formed JSON with a wrongly typed field and text that is no JSON at all both make Parse
    // return false.
    EXPECT_FALSE(Http::Parse("{\"method\": 3}", junk));
    EXPECT_FALSE(Http::Parse("not json", junk));
}

// A component waiting for its request inside a routine, as the ad controller does.
class Fetcher : public Component {
public:
    std::string got;
    std::string url;
    // The handle is a local of the routine, so it stays alive across the wait. Until the routine
    // resumes, got stays empty, and that is how the test sees the frame it resumed on.
    Routine Fetch() {
        auto request = Http::Get(url);
        co_await WaitFor(request);
        got = request->result.ok ? request->result.body : "failed";
    }
    static void Describe(Fields<Fetcher>&) {}
};
ZELVO_COMPONENT(Fetcher);

TEST_F(HttpTest, ARoutineResumesOnTheFrameItsRequestIsDone) {
    MakerServer maker(folder.string());
    ASSERT_TRUE(maker.running());
    Http::simulatedTime = true;
    auto* f = Make("Fetcher")->AddComponent<Fetcher>();
    // Fetch reads url when it makes its request, so the address has to be set before the routine
    // is started.
    f->url = maker.url() + "/config/default.txt";
    f->StartRoutine(f->Fetch());
    // A simulated request takes 0.25 s, which is 15 frames at 60 a second: after 14 frames the
    // text is still empty, and the next one resumes the routine.
    Step(14);
    EXPECT_EQ(f->got, "");
    Step(1);
    EXPECT_EQ(f->got, "sno:1#default");
}

}  // namespace
