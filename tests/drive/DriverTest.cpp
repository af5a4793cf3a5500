// The driver against the sample application: every command, repeatable output, failures that name their
// line, and the same output while the machine is busy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Driver.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/system/Clock.h"
#include "engine/ui/Widget.h"

namespace {

using json = nlohmann::json;

// The status stays -1 when the driver never started. After a run it is what Driver::run returned:
// 0 for a clean run, kExitScript for a failed line.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Parse problems don't throw. They travel in Script::errors, so a caller either checks them, as
// DriverSession::run does, or hands the script to Driver::run, which reports them with their line.
// Callers that take commands[0] must pass text holding a valid command.
drive::Script parse(const std::string& text) {
    std::istringstream in(text);
    return drive::parseScript(in);
}

// Each call builds its own driver and destroys it on return, so two plays of one script share no
// driver state and their outputs can be compared. A failed start gives status -1 with the reason
// in err.
Outcome play(const std::string& script, drive::Options options = {}) {
    drive::Driver driver(options);
    if (!driver.start())
        return {-1, {}, driver.error()};
    std::ostringstream out, err;
    Outcome outcome;
    outcome.status = driver.run(parse(script), out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// A final newline adds no empty entry: "a\nb\n" gives two lines, so the size equals the number of
// lines printed.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

/// The first node of a `tree` line with that name, or null.
json nodeNamed(const std::string& treeLine, const std::string& name) {
    // Only the top level of the array is searched, so `tree` must print its nodes as one flat
    // list. With duplicate names the first one wins.
    for (const json& node : json::parse(treeLine))
        if (node["name"] == name)
            return node;
    // This becomes a JSON null, which callers test with is_null(). Reading a number out of its
    // "rect" throws, so a test that needs the node stops there.
    return nullptr;
}

// The same name gives the same path throughout one process, so a test can call this again to reach
// its file. Tests must therefore use different names.
std::string temporaryFile(const std::string& name) {
    // The process id keeps test programs that run side by side apart.
    return (std::filesystem::temp_directory_path() /
            ("marvolt-drive-test-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// A file that cannot be opened gives an empty string, not an error. The status checks before the
// comparisons are what show that a shot was written, as a failed `shot` fails the run.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Starts a driver and runs its commands one by one, so that a test can look at the engine in between.
class DriverSession : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a driver
    // that did not start.
    void SetUp() override { ASSERT_TRUE(driver_.start()) << driver_.error(); }

    // Beyond the command's own problem, this checks after each command for an asset that was asked
    // for and not found, so a command that seems to succeed can still fail the test. ASSERT leaves
    // only this function: the caller goes on, and output_ keeps the text of the previous run. A
    // test that expects a failure calls driver_.execute itself.
    void run(const std::string& line) {
        drive::Script script = parse(line);
        ASSERT_TRUE(script.errors.empty()) << line;
        std::ostringstream out;
        for (const auto& command : script.commands) {
            std::string problem = driver_.execute(command, out);
            ASSERT_EQ(problem, "") << line;
            ASSERT_EQ(driver_.takeMissingAsset(), "") << line;
        }
        output_ = out.str();
    }

    // This replaces output_, and so does textOf. Parse the output of an earlier command before
    // calling either.
    json tree() {
        run("tree");
        return json::parse(output_);
    }

    // A node that is present without words gives "", while a missing or clipped one gives
    // "<absent>". The back key test depends on the difference.
    std::string textOf(const std::string& name) {
        for (const json& node : tree())
            if (node["name"] == name)
                return node["text"];
        return "<absent>";
    }

    // GoogleTest makes a new fixture for each test, so every test has its own driver, started in
    // SetUp and destroyed after the body.
    drive::Driver driver_{drive::Options{}};
    std::string output_;
};

TEST(DriveOptions, ReadsEveryOptionAndRefusesBadValues) {
    drive::Options options;
    std::string error;
    ASSERT_TRUE(drive::parseOptions({"--data", "/tmp/d", "--seed", "42", "--lang", "zh", "--size", "960x640",
                                     "--time", "2026-02-01T08:30:00Z", "--cloud", "off", "journey.txt"},
                                    options, &error))
        << error;
    EXPECT_EQ(options.dataFolder, "/tmp/d");
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.language, "zh");
    EXPECT_EQ(options.width, 960);
    EXPECT_EQ(options.height, 640);
    EXPECT_EQ(options.time, "2026-02-01T08:30:00Z");
    EXPECT_EQ(options.scriptPath, "journey.txt");
    // 20458 whole days since 1970 make 1767571200 seconds, and the twelve hours add 43200.
    EXPECT_EQ(drive::parseUtcTime("2026-01-05T12:00:00Z"), 1767614400);

    // `says` is only a fragment that the message must contain, so the rest of the wording may
    // change without breaking the row.
    struct Bad {
        std::vector<std::string> args;
        const char* says;
    };
    // Some rows have the right shape and fail on their value: 0x0 is a size with nothing in it,
    // and 2026-13-05 has a thirteenth month. The last two fail on the argument list itself: an
    // option at the end without its value, and a second script path.
    const Bad bad[] = {
        {{"--lang", "fr"}, "--lang"},
        {{"--size", "1136"}, "--size"},
        {{"--size", "0x0"}, "--size"},
        {{"--seed", "-3"}, "--seed"},
        {{"--time", "2026-01-05 12:00"}, "--time"},
        {{"--time", "2026-13-05T12:00:00Z"}, "--time"},
        {{"--cloud", "ftp://example.org"}, "--cloud"},
        {{"--cloud", "on"}, "--cloud"},
        {{"--bogus", "1"}, "unknown option"},
        {{"--data"}, "needs a value"},
        {{"one.txt", "two.txt"}, "only one script"},
    };
    for (const Bad& row : bad) {
        drive::Options ignored;
        EXPECT_FALSE(drive::parseOptions(row.args, ignored, &error)) << row.args[0];
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
    }
}

TEST_F(DriverSession, TapsCountClicksThroughTheDispatcherAndCallsListSoundAndAnalytics) {
    run("until Button_count");
    run("calls");  // the launch: analytics start and the music
    json launch = json::parse(output_);
    // Reading the calls also empties the list, so the launch must be read off here for the indexes
    // further down to start at the first click.
    ASSERT_EQ(launch.size(), 2u);
    EXPECT_EQ(launch[1], (json{{"kind", "music"}, {"file", "sample/music.ogg"}, {"loop", true}}));

    run("tap Button_count");
    json button = nodeNamed(tree().dump(), "Button_count");
    // A rect is x, y, width, height, so this is the button's centre. Tapping that point must reach
    // the same button as tapping by name, which makes the second click.
    float x = button["rect"][0].get<float>() + button["rect"][2].get<float>() / 2;
    float y = button["rect"][1].get<float>() + button["rect"][3].get<float>() / 2;
    run("tap " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_EQ(textOf("Label_clicks"), "Clicks: 2");
    EXPECT_EQ(textOf("Atlas_clicks"), "2");
    run("calls");
    json calls = json::parse(output_);
    // Two clicks leave four entries, with the first click's sound at 0 and its analytics event at
    // 1.
    ASSERT_EQ(calls.size(), 4u) << calls;
    EXPECT_EQ(calls[0], (json{{"kind", "sound"}, {"file", "sample/click.ogg"}, {"loop", false}}));
    EXPECT_EQ(calls[1]["report"], "event");
    EXPECT_EQ(calls[1]["fields"]["label"], "1");
    run("calls");
    EXPECT_EQ(output_, "[]\n");

    // A widget laid over the button takes the tap: the button is not reached.
    auto* cover = eng::ui::Widget::create();
    cover->setTouchEnabled(true);
    cover->setContentSize({400, 200});
    cover->setPosition({x, y});
    eng::Director::getInstance()->getRunningScene()->addChild(cover, 1000);
    // The covered button still counts as visible, so the tap by name reports no problem. Only the
    // unchanged count shows that the cover took it.
    run("tap Button_count");
    EXPECT_EQ(textOf("Label_clicks"), "Clicks: 2");
}

// An empty answer means success, and blank lines and comments succeed without doing anything.
// Refused lines return their message and leave `out` untouched, which is checked before `tree`
// writes to it.
TEST_F(DriverSession, OneLineRunsAsInAScriptAndABadLineSaysWhatIsWrong) {
    std::ostringstream out;
    EXPECT_EQ(driver_.executeLine("# nothing to run", out), "");
    EXPECT_EQ(driver_.executeLine("", out), "");
    EXPECT_EQ(driver_.executeLine("jump 3", out), "unknown command 'jump'");
    EXPECT_NE(driver_.executeLine("wait", out).find("'wait' takes"), std::string::npos);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(driver_.executeLine("tree", out), "");
    EXPECT_TRUE(json::parse(out.str()).is_array()) << out.str();
}

TEST_F(DriverSession, TypesIntoTheFocusedBoxAndTheBackKeyShowsTheNotice) {
    run("until TextField_name");
    std::ostringstream ignored;
    EXPECT_NE(driver_.execute(parse("type nobody").commands[0], ignored).find("no text box has the focus"),
              std::string::npos);
    run("tap TextField_name");
    // The text runs to the end of the line, so its space belongs to it, and the characters beyond
    // ASCII must arrive whole.
    run("type Ada 小明");
    EXPECT_EQ(textOf("TextField_name"), "Ada 小明");

    EXPECT_EQ(textOf("Notice_back"), "<absent>");
    run("key back");
    EXPECT_EQ(textOf("Notice_back"), "");
    run("key back");
    EXPECT_EQ(textOf("Notice_back"), "<absent>");
}

TEST_F(DriverSession, DragScrollsTheListAndUntilFindsNodesByNameImageAndClass) {
    run("until ScrollView_items");
    // The list shows four of its eight rows; the rest lie below the view, clipped.
    EXPECT_EQ(textOf("Label_item_6"), "<absent>");
    json list = nodeNamed(tree().dump(), "ScrollView_items");
    float x = list["rect"][0].get<float>() + 100, y = list["rect"][1].get<float>() + 40;
    // The drag moves 150 points towards larger y, which brings row 6 into view and pushes row 1
    // out of it.
    run("drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x) + " " +
        std::to_string(y + 150) + " 0.3");
    EXPECT_EQ(textOf("Label_item_6"), "Shield II");
    EXPECT_EQ(textOf("Label_item_1"), "<absent>");

    // The number after the name is the longest wait in seconds. With 0 the node must already be
    // showing.
    run("until icon_potion.png 0");   // an atlas frame
    run("until sample/crest.png 0");  // a file
    run("until Armature 0");          // a class
    run("until ParticleSystem 0");
    std::ostringstream ignored;
    EXPECT_NE(driver_.execute(parse("until Label_second 0.5").commands[0], ignored)
                  .find("did not show within 0.5 s"),
              std::string::npos);
}

TEST_F(DriverSession, SlidesToTheSecondSceneWhoseBackgroundLoadsFinishBeforeTheNextFrame) {
    run("until Button_next");
    run("tap Button_next");
    // The new scene asked for a picture and a rig on the loaders' threads as it was made, during the tap. The
    // frames wait for the loaders, so both are in place a few frames on, however slow the machine.
    run("wait 0.05");
    // While scenes change, the running scene is the transition itself, and the new scene is
    // reached through getInScene(). The cast gives null once the slide has ended, so the wait
    // before it must stay short.
    auto* slide = dynamic_cast<eng::TransitionScene*>(eng::Director::getInstance()->getRunningScene());
    ASSERT_NE(slide, nullptr);
    EXPECT_NE(slide->getInScene()->getChildByName("Sprite_loaded"), nullptr);
    EXPECT_NE(slide->getInScene()->getChildByName("Armature_walker"), nullptr);
    // Halfway through the slide both scenes are on screen.
    run("wait 0.2");
    json during = tree();
    EXPECT_FALSE(nodeNamed(during.dump(), "Button_count").is_null());
    EXPECT_FALSE(nodeNamed(during.dump(), "Button_back").is_null());
    run("until Label_second 0");
    run("wait 0.3");  // scenes take no keys while they slide
    run("key back");
    run("until Button_count");
    // Both scenes are in the tree during the slide back too, so it has to end before Button_back
    // can be expected gone.
    run("wait 1");
    EXPECT_TRUE(nodeNamed(tree().dump(), "Button_back").is_null());
}

TEST_F(DriverSession, TheBackgroundRunsNoFramesAndTheClockMoves) {
    run("until Atlas_seconds");
    run("wait 2");
    std::string seconds = textOf("Atlas_seconds");
    // Three seconds in the background plus 3600 from `clock` must move the wall clock by exactly
    // 3603, while the label keeps its text because no frame updates it.
    std::int64_t before = eng::wallclock::seconds();
    run("background");
    run("wait 3");
    run("clock 3600");
    run("foreground");
    EXPECT_EQ(textOf("Atlas_seconds"), seconds);
    EXPECT_EQ(eng::wallclock::seconds(), before + 3 + 3600);
    EXPECT_EQ(eng::wallclock::utcNow().hour, 13);  // from 12:00 by the hour given and a few seconds
}

TEST_F(DriverSession, ShotDrawsTheSceneWithoutRunningAFrame) {
    run("until Sprite_backdrop");
    std::string file = temporaryFile("shot.png");
    // `shot` must draw the current state without advancing it; otherwise taking a picture would
    // change what the script sees next.
    std::uint64_t frames = driver_.framesRun();
    run("shot " + file);
    EXPECT_EQ(driver_.framesRun(), frames);
    std::string bytes = readFile(file);
    eng::Image image;
    std::string error;
    ASSERT_TRUE(image.decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error))
        << error;
    EXPECT_EQ(image.getWidth(), 1136);
    EXPECT_EQ(image.getHeight(), 640);
    std::filesystem::remove(file);
}

// Three `tree` commands and one `calls` print one line each, four in all. The short wait puts the
// second tree inside the slide, where positions depend on the exact frame, and the long one puts
// the third after it.
const char* const kJourney =
    "until Button_count\n"
    "tap Button_count\n"
    "tap TextField_name\n"
    "type Ada\n"
    "drag 900 120 900 260 0.2\n"
    "key back\n"
    "tree\n"
    "calls\n"
    "tap Button_next\n"
    "wait 0.02\n"
    "tree\n"
    "wait 1.3\n"
    "tree\n";

TEST(DriveRuns, TheSameScriptGivesTheSameOutputAndPicture) {
    std::string script = std::string(kJourney) + "shot " + temporaryFile("same.png") + "\n";
    Outcome first = play(script);
    ASSERT_EQ(first.status, 0) << first.err;
    // Both runs write to the same path, so the first picture must be read before the second run
    // overwrites it.
    std::string firstShot = readFile(temporaryFile("same.png"));
    Outcome second = play(script);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(readFile(temporaryFile("same.png")), firstShot);
    EXPECT_EQ(lines(first.out).size(), 4u);
    std::filesystem::remove(temporaryFile("same.png"));
}

TEST(DriveRuns, TheSameOutputWhileTheMachineIsBusy) {
    // The walker of the second scene starts walking when its rig has loaded: the picture shows its pose.
    const std::string shotFile = temporaryFile("busy.png");
    const std::string journey = std::string(kJourney) + "shot " + shotFile + "\n";
    Outcome quiet = play(journey);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    const std::string quietShot = readFile(shotFile);
    std::atomic<bool> stop{false};
    std::vector<std::thread> burners;
    // hardware_concurrency may return 0 when the count is unknown, so at least two threads burn.
    unsigned count = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) {
        burners.emplace_back([&stop] {
            // Volatile keeps the compiler from removing a loop whose result nobody uses.
            volatile unsigned long sink = 0;
            while (!stop.load(std::memory_order_relaxed))
                for (int k = 0; k < 10000; ++k) sink = sink + k;
        });
    }
    Outcome busy = play(journey);
    // The threads must be stopped and joined before the next ASSERT. A failed ASSERT returns at
    // once, and destroying a joinable std::thread ends the whole program.
    stop = true;
    for (auto& thread : burners) thread.join();
    ASSERT_EQ(busy.status, 0) << busy.err;
    EXPECT_EQ(busy.out, quiet.out);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of both pictures.
    EXPECT_TRUE(readFile(shotFile) == quietShot);
    std::filesystem::remove(shotFile);
}

TEST(DriveRuns, FailuresNameTheLine) {
    // A game command that asks for a frame the atlases lack, as a broken screen would.
    drive::setGameHooks({[](const drive::Command& command, bool, std::string& output) -> std::string {
        if (command.name == "set")
            eng::Sprite::createWithSpriteFrameName("no_such_frame.png");
        return {};
    }});
    struct Case {
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"wait 0.1\nset Coins 5\nwait 1\n",
         "line 2: set: asked for frame 'no_such_frame.png' and did not get it"},
        {"wait 0.1\n\nuntil Nowhere 0.5\n", "line 3: until: 'Nowhere' did not show within 0.5 s"},
        {"until Button_count\ntap Nowhere\n", "line 2: tap: no visible 'Nowhere' to tap"},
        {"wait 0.1\nkey home\n", "line 2: key: 'key' knows only back"},
        {"wait 1\nfly away\n", "line 2: unknown command 'fly'"},
        {"wait soon\n", "line 1: wait: 'wait' takes a time in seconds"},
        {"wait 0.1\nshot /no/such/folder/x.png\n", "line 2: shot: cannot write"},
    };
    for (const Case& row : cases) {
        Outcome outcome = play(row.script);
        EXPECT_EQ(outcome.status, drive::Driver::kExitScript) << row.script;
        EXPECT_NE(outcome.err.find(row.says), std::string::npos) << outcome.err;
    }
    // The hooks must be cleared before the next run, which checks what `profile` says when no game
    // is attached.
    drive::setGameHooks({});
    Outcome withoutGame = play("wait 0.1\nprofile\n");
    EXPECT_EQ(withoutGame.status, drive::Driver::kExitScript);
    EXPECT_NE(withoutGame.err.find("line 2: profile: 'profile' needs the game"), std::string::npos)
        << withoutGame.err;
}

TEST(DriveRuns, TheProgramReadsItsOptionsAndScript) {
    std::istringstream script("until Label_title\ntree\n");
    std::ostringstream out, err;
    EXPECT_EQ(drive::runMain({"--size", "960x640", "--lang", "zh"}, script, out, err), 0) << err.str();
    json tree = json::parse(out.str());
    // The first node fills the whole design size, so its rect shows that --size reached the
    // engine.
    EXPECT_EQ(tree[0]["rect"], json::parse("[0.0, 0.0, 960.0, 640.0]"));

    std::istringstream none("wait 1\n");
    std::ostringstream out2, err2;
    EXPECT_EQ(drive::runMain({"--cloud", "cloudy"}, none, out2, err2), drive::Driver::kExitUsage);
    EXPECT_NE(err2.str().find("Usage: marvolt-drive"), std::string::npos);
    // The whole script is parsed before the first command runs, so the bad second line also keeps
    // the valid `wait` from running. Without a script path the messages call the source <stdin>.
    std::istringstream bad("wait 1\nfly\n");
    std::ostringstream out3, err3;
    EXPECT_EQ(drive::runMain({}, bad, out3, err3), drive::Driver::kExitScript);
    EXPECT_EQ(err3.str(), "marvolt-drive: <stdin>, line 2: unknown command 'fly'\n");
    EXPECT_EQ(out3.str(), "");  // nothing ran
}

TEST(DriveCloud, TheLocalServiceFollowsTheVirtualClockAndLeavesWithTheRun) {
    const char* kUrl = "MARVOLT_CLOUD_BASE_URL";
    // A value set beforehand lets the end of the test tell a restored variable from one that was
    // merely removed.
    setenv(kUrl, "https://elsewhere.example", 1);
    const std::string folder = temporaryFile("cloud");
    std::filesystem::remove_all(folder);
    {
        drive::Options options;
        options.dataFolder = folder;
        options.cloud = "local";
        options.time = "2026-01-05T12:00:00Z";
        // The driver lives in this inner block because its destruction is what puts the old
        // variable back, and the check after the block depends on that.
        drive::Driver driver(options);
        ASSERT_TRUE(driver.start()) << driver.error();
        // Copied into a string because a later change to the environment may invalidate the
        // pointer from getenv.
        const std::string base = std::getenv(kUrl);
        // rfind with position 0 tests for a prefix. The port after it is left open.
        ASSERT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
        httplib::Client client(base);
        const httplib::Headers keys{{"X-Parse-Application-Id", std::getenv("MARVOLT_CLOUD_APPLICATION_ID")},
                                    {"X-Parse-REST-API-Key", std::getenv("MARVOLT_CLOUD_REST_KEY")}};
        auto created = client.Post("/1/classes/Login", keys, R"({"Counter":1})", "application/json");
        ASSERT_TRUE(created);
        ASSERT_EQ(created->status, 201);
        const json record = json::parse(created->body);
        EXPECT_EQ(record["createdAt"], "2026-01-05T12:00:00.000Z");

        std::ostringstream out, err;
        // 2592000 seconds are 30 days, which leads from 5 January to 4 February at 12:00:00. The
        // wait adds the one second seen in updatedAt.
        ASSERT_EQ(driver.run(parse("clock 2592000\nwait 1\n"), out, err), 0) << err.str();
        auto updated = client.Put("/1/classes/Login/" + record["objectId"].get<std::string>(), keys,
                                  R"({"Counter":2})", "application/json");
        ASSERT_TRUE(updated);
        EXPECT_EQ(json::parse(updated->body)["updatedAt"], "2026-02-04T12:00:01.000Z");
        // Wrong keys are refused as by the program.
        EXPECT_EQ(client.Post("/1/classes/Login", R"({"Counter":1})", "application/json")->status, 401);
        // The keys stay beside the records, for the owner alone.
        const auto perms = std::filesystem::status(folder + "/cloud/cloud-keys.json").permissions();
        // The mask keeps only the group and other bits, so the owner's own rights don't matter
        // here.
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none);
    }
    EXPECT_STREQ(std::getenv(kUrl), "https://elsewhere.example");
    // The environment belongs to the whole process, so the variable is removed to keep it from
    // reaching later tests.
    unsetenv(kUrl);
    std::filesystem::remove_all(folder);
}

}  // namespace
