/*
 * Parses the command line and hands it to a tool subcommand, the windowed game or the headless
 * runner. Run declares the options, lets CLI11 write the parsed values into local variables, and
 * then takes the first route that matches. main passes Run's exit code through Session::Finish for
 * a last save and then checks that standard output was really written. Which windowed route exists
 * is decided at compile time by two macros.
 */
#include <CLI/CLI.hpp>
#include <climits>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <iostream>

#include "BuildInfo.h"
#include "app/AdsSimulateCommand.h"
#include "app/ConfigCheckCommand.h"
#include "app/HeadlessRunner.h"
#include "app/MessageCommand.h"
#include "app/NotificationsCommand.h"
#include "app/OptionChecks.h"
#include "app/Options.h"
#include "app/PrefsCommand.h"
#include "app/PromoCheckCommand.h"
#include "app/PromoXmlCommand.h"
#include "app/SceneCheckCommand.h"
#include "app/SceneDumpCommand.h"
#include "app/Session.h"
#ifdef ZELVO_HAS_CLIENT
#include "app/WindowedRunner.h"
#elif defined(ZELVO_WINDOW_PROGRAM)
#include "app/WindowLauncher.h"
#endif

namespace {
// Prints one line and returns 2, the exit code Run uses for refused flags and failed set-up.
int Fail(const std::string& message) {
    std::cerr << "zelvo: " << message << "\n";
    return 2;
}

// Accepts a whole text such as 1280x720 or 1280X720. On false, the options are left untouched.
bool ParseWindowSize(const std::string& text, Options& o) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // Exactly three conversions must succeed: "1280x720" gives 3, "1280x" gives 2, and "1280x720p"
    // gives 4 because the last %c picks up the extra character.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    // Both limits are inclusive: 160x120 is the smallest size accepted and 16384x16384 the
    // largest.
    if (w < 160 || h < 120 || w > 16384 || h > 16384) return false;
    o.width = w;
    o.height = h;
    return true;
}
}  // namespace

// CLI11 keeps references to the variables bound here, so they must live until app.parse has
// returned. Subcommands are tested before the game modes.
static int Run(int argc, char** argv) {
    CLI::App app{"Zelvo Pursuit"};
    app.set_version_flag("--version", std::string("zelvo ") + kAppVersion);
    Options o;
    std::string window;
    // These three are copied into the options after parsing, and only if their flag was given, so
    // that an absent flag stays distinct from a value.
    int frames = 0;
    float seconds = 0;
    uint64_t seed = 0;
    app.add_flag("--headless", o.headless, "run without a window at a fixed 1/60 s step");
    app.add_flag("--autopilot", o.autopilot, "let the bot play whole sessions");
    app.add_flag("--dev", o.dev, "development mode: editor-only log lines");
    app.add_flag("--mobile", o.mobile, "behave as on a phone (full-lock steering by screen half)");
    auto* framesOpt = app.add_option("--frames", frames, "frames to run")->check(OptionChecks::Number(false, INT_MAX));
    auto* secondsOpt = app.add_option("--seconds", seconds, "seconds of game time to run (per run with --autopilot)")
                           ->check(OptionChecks::Number(false, OptionChecks::kMaxSeconds));
    // Giving both --frames and --seconds is a parse error, so a run has at most one of the two
    // limits.
    framesOpt->excludes(secondsOpt);
    auto* seedOpt = app.add_option("--seed", seed, "random seed")->check(OptionChecks::Seed());
    app.add_option("--data-dir", o.dataDir, "folder of the preference store")->check(OptionChecks::NonEmpty());
    app.add_option("--now", o.now, "start the device clock at \"MM/dd/yyyy HH:mm:ss\"")->check(OptionChecks::NonEmpty());
    app.add_option("--scene", o.scene, "first scene")->check(OptionChecks::NonEmpty());
    app.add_option("--runs", o.runs, "autopilot runs")->check(OptionChecks::Number(false, INT_MAX));
    app.add_option("--away", o.awaySeconds, "autopilot takes the free-credit offers, away this many seconds")
        ->check(OptionChecks::Number(true, 3600));
    app.add_option("--report", o.reportPath, "write the run report here instead of standard output")
        ->check(OptionChecks::NonEmpty());
    app.add_option("--record", o.recordPath, "record seed, start data and per-frame input to this file")
        ->check(OptionChecks::NonEmpty());
    app.add_option("--replay", o.replayPath, "replay a recording")->check(CLI::ExistingFile);
    app.add_option("--maker", o.maker, "maker server address for configuration, pictures and the XML list")
        ->check(OptionChecks::NonEmpty());
    app.add_option("--more-games-xml", o.moreGamesXml, "XML more-games list the game reads at start")
        ->check(CLI::ExistingFile);
    app.add_option("--ad-fill", o.adFill, "sandbox ad network fill rate, NETWORK=0..1");
    app.add_option("--ad-latency", o.adLatency, "sandbox ad network load seconds, NETWORK=S");
    app.add_option("--ad-failure", o.adFailure, "sandbox ad network load failure rate, NETWORK=0..1");
    app.add_flag("--review-failure", o.reviewFailure, "in-app review requests fail; rating opens the store page");
    app.add_option("--window", window, "window size WxH")->check(OptionChecks::NonEmpty());
    app.add_flag("--fullscreen", o.fullscreen, "fullscreen window");
    app.add_option("--screenshot", o.screenshotPath, "render, write a PNG and exit")->check(OptionChecks::NonEmpty());
    app.add_option("--after", o.screenshotAfter, "seconds of game time before the screenshot")
        ->check(OptionChecks::Number(true, OptionChecks::kMaxSeconds));

    // Shared by the tool subcommands; the game modes use o.dataDir instead.
    std::string dataDir;
    auto* prefs = app.add_subcommand("prefs", "inspect and edit the preference store");
    prefs->add_option("--data-dir", dataDir, "folder of the preference store")->check(OptionChecks::NonEmpty());
    // Exactly one subcommand is needed, so a bare "prefs" is a parse error. The dispatch below
    // relies on this.
    prefs->require_subcommand(1);
    prefs->add_subcommand("dump", "print every key with its type and value as JSON");
    std::string key, type, value;
    auto* get = prefs->add_subcommand("get", "print one value");
    get->add_option("KEY", key)->required();
    auto* set = prefs->add_subcommand("set", "store one value");
    set->add_option("KEY", key)->required();
    set->add_option("TYPE", type)->required()->check(CLI::IsMember({"int", "float", "string"}));
    set->add_option("VALUE", value)->required();
    // The option is declared on the inner commands too, so "prefs --data-dir D dump" and "prefs
    // dump --data-dir D" fill the same variable.
    for (auto* sub : {get, set, prefs->get_subcommand("dump")})
        sub->add_option("--data-dir", dataDir, "folder of the preference store")->check(OptionChecks::NonEmpty());

    auto* scene = app.add_subcommand("scene", "scene and template files");
    scene->require_subcommand(1);
    scene->add_subcommand("check", "load every scene and template file");
    auto* sceneDump = scene->add_subcommand("dump", "print the loaded tree of every template and scene as JSON");

    // Without --app-version, the check uses the version of this build.
    std::string configFile, appVersion = kAppVersion;
    auto* config = app.add_subcommand("config", "remote configuration text");
    config->require_subcommand(1);
    auto* configCheck = config->add_subcommand("check", "parse a configuration text and print its records");
    configCheck->add_option("FILE", configFile, "file, or - for standard input")->required();
    configCheck->add_option("--app-version", appVersion, "app version for the disabled-versions check");

    AdsSimulateOptions sim;
    auto* ads = app.add_subcommand("ads", "the maker's ad tools");
    ads->require_subcommand(1);
    auto* simulate = ads->add_subcommand("simulate", "run a configuration's ad cadence on a scripted timeline");
    simulate->add_option("CONFIG", sim.configPath, "configuration text")->required();
    simulate->add_option("SCRIPT", sim.scriptPath, "timeline: <game-seconds> <request> [args] per line")->required();
    simulate->add_option("--os", sim.os, "operating-system description");
    simulate->add_option("--age", sim.age, "the player's age");
    simulate->add_option("--app-version", sim.appVersion, "app version for the disabled-versions check");
    // The delimiter splits one argument into several entries: "--absent google,unity" names two
    // networks.
    simulate->add_option("--absent", sim.absent, "networks missing: google, unity, facebook, social")->delimiter(',');
    simulate->add_option("--fill", sim.fill, "fill rate of a network, NETWORK=0..1");
    simulate->add_flag("--not-accepted", sim.notAccepted, "the player has not accepted the privacy terms");

    std::string promoXmlFile, promoMaker;
    auto* promo = app.add_subcommand("promo", "the maker's promo tools");
    promo->require_subcommand(1);
    auto* promoXml = promo->add_subcommand("xml", "run the XML more-games list headless and print its layout");
    promoXml->add_option("FILE", promoXmlFile, "XML list")->required();
    auto* promoCheck = promo->add_subcommand("check", "which promo pages a configuration and its pictures allow");
    for (auto* sub : {promoXml, promoCheck})
        sub->add_option("--maker", promoMaker, "maker server address")->check(OptionChecks::NonEmpty());

    auto* notifications = app.add_subcommand("notifications", "list pending and delivered local notifications");
    notifications->add_option("--data-dir", dataDir, "folder of the preference store")->check(OptionChecks::NonEmpty());

    // The sender falls back to this name when --from is absent.
    std::string messageText, messageFrom = "zelvo-console";
    auto* message = app.add_subcommand("message", "push messages for the game");
    message->require_subcommand(1);
    auto* messageSend = message->add_subcommand("send", "leave a test message for the game");
    messageSend->add_option("TEXT", messageText)->required();
    messageSend->add_option("--from", messageFrom, "sender shown by the game");
    messageSend->add_option("--data-dir", dataDir, "folder of the preference store");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers must stand before that one. exit prints the text and returns 0.
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Fail replaces CLI11's own error codes with 2, so a bad command line ends with one fixed
        // code.
        return Fail(e.what());
    }
    // A replay runs on the recording's own values: a flag that would change them is refused, not ignored.
    if (app.count("--replay"))
        for (const char* flag : {"--seed", "--now", "--scene", "--runs", "--autopilot", "--data-dir"})
            if (app.count(flag)) return Fail(std::string(flag) + " cannot be used with --replay: the recording sets it");

    if (prefs->parsed()) {
        std::string error;
        // Uses the default lock wait of 3 seconds, while a starting game passes zero and gives up
        // at once. The commands below need the store that this opens.
        if (!Session::OpenStore(dataDir, error)) return Fail(error);
        if (prefs->got_subcommand("dump")) return PrefsDump(std::cout);
        if (get->parsed()) return PrefsGet(key, std::cout, std::cerr);
        // Dump and get have returned by now, and one subcommand was required, so this can only be
        // set.
        return PrefsSet(key, type, value, std::cout, std::cerr);
    }
    // Must be tested before scene->parsed() further down: a parent command counts as parsed too,
    // so the check would otherwise run in place of the dump.
    if (sceneDump->parsed()) return RunSceneDump(std::cout, std::cerr);
    if (notifications->parsed()) {
        std::string error;
        if (!Session::OpenStore(dataDir, error)) return Fail(error);
        return ListNotifications(std::cout);
    }
    if (messageSend->parsed()) {
        std::string error;
        if (!Session::OpenStore(dataDir, error)) return Fail(error);
        return SendMessage(messageText, messageFrom, std::cout, std::cerr);
    }
    // The dump has already returned, so only the check is left.
    if (scene->parsed()) return RunSceneCheck(std::cout, std::cerr);
    if (configCheck->parsed()) return RunConfigCheck(configFile, appVersion, std::cout, std::cerr);
    if (simulate->parsed()) return RunAdsSimulate(sim, std::cout, std::cerr);
    if (promoXml->parsed()) return RunPromoXml(promoXmlFile, promoMaker, std::cout, std::cerr);
    if (promoCheck->parsed()) return RunPromoCheck(promoMaker, std::cout, std::cerr);

    // The flag refuses an empty text, so an empty string here means that --window was not given.
    if (!window.empty() && !ParseWindowSize(window, o)) return Fail("--window: expected WxH, got \"" + window + "\"");
    // The option's count tells whether the flag was given, whatever its value.
    if (framesOpt->count()) o.frames = frames;
    if (secondsOpt->count()) o.seconds = seconds;
    if (seedOpt->count()) o.seed = seed;
#ifdef ZELVO_HAS_CLIENT
    // The windowed runner prepares the session itself, so Prepare is not called on this path.
    if (!o.headless) return RunWindowed(o);
#elif defined(ZELVO_WINDOW_PROGRAM)
    // Passes on the original arguments, not the parsed options. It returns only when the program
    // could not be started; on success neither Session::Finish nor the output check in main runs,
    // and no store has been opened by then.
    if (!o.headless) return StartWindowProgram(ZELVO_WINDOW_PROGRAM, argv, std::cerr);
#else
    if (!o.headless) return Fail("this build has no window; use --headless");
#endif
    uint64_t seedUsed = 0;
    std::string error;
    // Prepare sets seedUsed to the --seed value, or to one taken from the steady clock when the
    // flag is absent. The runner gets that value, not the optional one in the options.
    if (!Session::Prepare(o, seedUsed, error)) return Fail(error);
    return RunHeadless(o, seedUsed, std::cout, std::cerr);
}

// Ends the process with Run's exit code, unless saving or writing the output failed after a run
// that was otherwise successful.
int main(int argc, char** argv) {
    // A closed pipe must come back as a failed write that is reported, not end the process unheard.
    std::signal(SIGPIPE, SIG_IGN);
    // Run is evaluated first, as an argument, so the last save comes after the command has ended.
    // Its early returns for help and refused flags pass through here as well.
    int code = Session::Finish(Run(argc, argv), std::cerr);
    // Clears what earlier calls left behind, so that a reason printed below belongs to the flush.
    // If it is still 0, the message says "write failed" instead.
    errno = 0;
    std::cout.flush();
    // Three checks, because output can fail in different places: fflush reports what was still
    // buffered in C stdio, ferror an earlier failed write there, and the stream state a failure in
    // std::cout.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout) {
        std::cerr << "zelvo: cannot write to standard output: " << (errno ? std::strerror(errno) : "write failed")
                  << "\n";
        // An earlier failure keeps its code: 2 stays 2, and only 0 becomes 1.
        if (code == 0) code = 1;
    }
    return code;
}
