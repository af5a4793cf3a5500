#include "game/monkey/Monkey.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Driver.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"
#include "shop/ShopLayer.h"
#include "support/BattleStart.h"
#include "support/FreshProcess.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace monkey {
namespace {

using Random = std::mt19937_64;
using json = nlohmann::json;

/// The virtual wall clock that every episode starts at.
constexpr const char* kStartTime = "2026-01-05T12:00:00Z";
/// The design size of the view, in points: taps and drags land inside it.
constexpr float kWidth = 1136;
constexpr float kHeight = 640;
/// Steps of a try at getting back to the hub before the screen counts as one that cannot be left.
constexpr int kEscapeSteps = 60;
/// A name or image that reads like a way out of a screen.
constexpr const char* kWayOutWords[] = {"close",  "back",     "quit", "return",
                                        "cancel", "continue", "exit", "ok"};

const int kStartStaminaInterval = Player::STAMINA_RECOVER_INTERVAL;

std::string lower(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// One decimal: what a script line says is exactly what runs.
std::string number(double value) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << value;
    return out.str();
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

/// `count` cards of kinds that exist, with stars and levels that they may have.
std::vector<std::string> randomCards(Random& random, int count) {
    std::vector<std::string> lines;
    while (static_cast<int>(lines.size()) < count) {
        const int camp = static_cast<int>(random() % Unit::kCampCount);
        const int kind = static_cast<int>(random() % Unit::kKindsPerCamp);
        if (!Unit::isValidKind(camp, kind))
            continue;
        const int stars = 1 + static_cast<int>(random() % Unit::getMaxStar(camp, kind));
        const int level = 1 + static_cast<int>(random() % Unit::getLevelCap(stars));
        lines.push_back("card " + std::to_string(camp) + " " + std::to_string(kind) + " " +
                        std::to_string(level) + " " + std::to_string(stars));
    }
    return lines;
}

/// The profiles an episode starts from: the lines that set them up before the first frame.
std::vector<std::string> startProfile(Random& random) {
    std::vector<std::string> lines;
    switch (random() % 5) {
        case 0:
            break;  // a new player, from the naming and the tutorial on
        case 1: {   // a relaunch at one of the tutorial's saved steps
            static constexpr int kSavedSteps[] = {2, 6, 10, 12, 17};
            lines = {"set TutorialStep " + std::to_string(kSavedSteps[random() % std::size(kSavedSteps)])};
            break;
        }
        case 2:  // past the tutorial with nothing to spend
            lines = {"set TutorialStep 18", "set Coin 0", "set Diamond 0", "set Stamina 0"};
            break;
        case 3:  // well on, rich, with a box of cards
            lines = {"set TutorialStep 18", "set Coin 250000",     "set Diamond 20000",
                     "set Rank 35",         "set normalChapter 3", "set normalMission 3",
                     "set hardChapter 2",   "set hardMission 2",   "set VIPPoint 3000"};
            for (std::string& card : randomCards(random, 6)) lines.push_back(std::move(card));
            break;
        default:  // late in the game, with the month card and a full box
            lines = {"set TutorialStep 18", "set Coin 5000000",    "set Diamond 500000",
                     "set Rank 90",         "set normalChapter 6", "set normalMission 8",
                     "set hardChapter 4",   "set hardMission 4",   "set hellChapter 2",
                     "set hellMission 1",   "set MonthPay true",   "set VIPPoint 60000"};
            for (std::string& card : randomCards(random, 30)) lines.push_back(std::move(card));
            break;
    }
    return lines;
}

struct Node {
    std::string name, image, klass;
    float x, y, w, h;
};

std::vector<Node> visibleNodes(const drive::Driver& driver) {
    std::vector<Node> nodes;
    for (const auto& node : json::parse(driver.treeJson())) {
        const auto& r = node["rect"];
        Node n{node.value("name", ""), node.value("image", ""), node.value("class", ""), r[0].get<float>(),
               r[1].get<float>(),      r[2].get<float>(),       r[3].get<float>()};
        // Clipped to the view: a tap lands on the part that shows.
        const float x0 = std::max(n.x, 0.f), y0 = std::max(n.y, 0.f);
        const float x1 = std::min(n.x + n.w, kWidth), y1 = std::min(n.y + n.h, kHeight);
        if (x1 <= x0 || y1 <= y0)
            continue;
        n.x = x0, n.y = y0, n.w = x1 - x0, n.h = y1 - y0;
        nodes.push_back(std::move(n));
    }
    return nodes;
}

/// A button whose name or image reads like a way out of a screen.
bool isWayOut(const Node& node) {
    if (node.klass != "Button")
        return false;
    const std::string name = lower(node.name), image = lower(node.image);
    for (const char* word : kWayOutWords)
        if (name.find(word) != std::string::npos || image.find(word) != std::string::npos)
            return true;
    return false;
}

std::string centreTap(const Node& node) {
    return "tap " + number(node.x + node.w / 2) + " " + number(node.y + node.h / 2);
}

/// The game has quit (the hub's exit dialog); before the first frame no scene runs yet either.
bool gameEnded(const drive::Driver& driver) {
    return driver.framesRun() > 0 && eng::Director::getInstance()->getRunningScene() == nullptr;
}

/// One episode: a launch, its script so far and the checks.
class Episode {
  public:
    Episode(std::uint64_t driveSeed, std::string scriptFile) : scriptFile_(std::move(scriptFile)) {
        forgetProcessState();
        std::string pattern = (std::filesystem::temp_directory_path() / "marvolt-monkey-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            folder_ = pattern;
        drive::Options options;
        options.dataFolder = folder_;
        options.seed = driveSeed;
        options.time = kStartTime;
        driver_ = std::make_unique<drive::Driver>(options);
        started_ = driver_->start();
        script_ << "# Repeat with: marvolt-drive --seed " << driveSeed << " --time " << kStartTime
                << " THIS_FILE\n";
        file_.open(scriptFile_, std::ios::trunc);
        file_ << script_.str() << std::flush;
    }

    ~Episode() {
        if (driver_ && !gameEnded(*driver_))
            (void)driver_->execute(parse("background"), sink_);
        CardView::unregisterAll();
        driver_.reset();
        forgetProcessState();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] const std::string& startError() const { return driver_->error(); }
    [[nodiscard]] drive::Driver& driver() { return *driver_; }
    [[nodiscard]] std::string script() const { return script_.str(); }
    /// What the driver's `profile` prints now; not written into the script.
    [[nodiscard]] std::string profile() {
        std::ostringstream out;
        (void)driver_->execute(parse("profile"), out);
        return out.str();
    }

    /// Runs one script line and writes it down first. The empty text, or what went wrong ("kind: what").
    std::string play(const std::string& line) {
        script_ << line << '\n';
        file_ << line << '\n' << std::flush;
        std::string problem = driver_->execute(parse(line), sink_);
        sink_.str({});
        if (!problem.empty())
            return "command: " + line + ": " + problem;
        if (std::string missing = driver_->takeMissingAsset(); !missing.empty())
            return "asset: " + missing;
        return {};
    }

  private:
    static drive::Command parse(const std::string& line) {
        std::istringstream text(line);
        drive::Script parsed = drive::parseScript(text);
        return parsed.commands.empty() ? drive::Command{0, "wait", {"0"}} : parsed.commands.front();
    }

    std::string scriptFile_;
    std::string folder_;
    std::unique_ptr<drive::Driver> driver_;
    bool started_ = false;
    std::ostringstream script_;
    std::ofstream file_;
    std::ostringstream sink_;
};

/// Chooses the next input as script lines, from what shows and the random numbers.
std::vector<std::string> nextInput(Random& random, drive::Driver& driver) {
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    auto between = [&](float low, float high) {
        return low + (high - low) * std::uniform_real_distribution<float>(0, 1)(random);
    };
    auto randomPoint = [&] { return number(between(0, kWidth)) + " " + number(between(0, kHeight)); };
    const std::vector<Node> nodes = visibleNodes(driver);
    // Mostly what a finger aims at: buttons and named widgets first.
    auto aimedPoint = [&]() -> std::string {
        if (nodes.empty())
            return randomPoint();
        std::vector<double> weights;
        for (const Node& node : nodes)
            weights.push_back(node.klass == "Button"     ? 8
                              : node.klass == "CardView" ? 4
                              : !node.name.empty()       ? 2
                                                         : 1);
        const Node& node =
            nodes[std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(random)];
        if (chance(70))
            return number(node.x + node.w / 2) + " " + number(node.y + node.h / 2);
        return number(node.x + between(0, node.w)) + " " + number(node.y + between(0, node.h));
    };

    // The tutorial's pointer is what a new player follows, now and then.
    for (const Node& node : nodes)
        if (node.image == "tutorial_circle.png" && chance(30))
            return {centreTap(node)};
    const int roll = static_cast<int>(random() % 1000);
    if (roll < 520)
        return {"tap " + aimedPoint()};
    if (roll < 600)
        return {"tap " + randomPoint()};
    if (roll < 700) {
        const std::string from = chance(60) ? aimedPoint() : randomPoint();
        const std::string to = chance(20) ? from : randomPoint();  // the same point: a long press
        return {"drag " + from + " " + to + " " + number(between(0.05f, 0.4f))};
    }
    if (roll < 750) {
        const std::string at = aimedPoint();
        return {"tap " + at, "tap " + at};
    }
    if (roll < 810)
        return {"key back"};
    if (roll < 830) {
        std::vector<std::string> lines = {"background"};
        if (chance(50))
            lines.push_back("clock " + std::to_string(static_cast<int>(between(1, 7200))));
        lines.push_back("foreground");
        return lines;
    }
    if (roll < 860) {
        static constexpr int kMoves[] = {-86400, -3600, -60, 30, 300, 3600, 86400, 7 * 86400, 40 * 86400};
        return {"clock " + std::to_string(kMoves[random() % std::size(kMoves)])};
    }
    if (roll < 910) {
        switch (random() % 8) {
            case 0:
            case 1:
                return {"host addPayment " + std::to_string(static_cast<int>(random() % 22) - 1)};
            case 2:
                return {"host addCrystal " + std::to_string(static_cast<int>(random() % 200) - 20)};
            case 3:
                return {"host addCoin " + std::to_string(static_cast<int>(random() % 5000) - 500)};
            case 4:
                return {"host addVideoReward"};
            case 5:
                return {std::string("host setVideoState ") + (chance(50) ? "true" : "false")};
            case 6:
                return {chance(50) ? "host setStateStop" : "host setStateStart"};
            default:
                return {chance(50) ? "host setMusic" : "host androidLollipop"};
        }
    }
    if (roll < 980)
        return {"wait " + number(between(0.1f, 1.0f))};
    // Typing, where a text box has the focus: names of every sort.
    if (eng::Director::getInstance()->getEventDispatcher()->getTextInputFocus()) {
        static const char* kTexts[] = {"Bob",
                                       "",
                                       "a name far too long for any name field to hold at all",
                                       "\xe5\x8b\x87\xe8\x80\x85",
                                       "quote\" and \\ back",
                                       "  ",
                                       "12345"};
        return {"type " + quoted(kTexts[random() % std::size(kTexts)])};
    }
    return {"tap " + aimedPoint()};
}

/// Presses back and taps the ways out until the hub shows; the lines it played go into the episode.
/// Returns what went wrong on the way (a command or asset problem), or "stuck: ..." when the hub did not
/// show within the steps, or the empty text. `judged` is false where the game holds the player on
/// purpose: the tutorial, and the first stages' battles, which offer no pause and end by playing.
std::string escapeToHub(Episode& episode, bool& reached, bool& judged) {
    reached = false;
    judged = true;
    for (int step = 0; step < kEscapeSteps; ++step) {
        if (gameEnded(episode.driver()) || atHub()) {
            reached = true;
            return {};
        }
        std::string line;
        const std::vector<Node> shown = visibleNodes(episode.driver());
        const auto pointer =
            std::ranges::find_if(shown, [](const Node& node) { return node.image == "tutorial_circle.png"; });
        if (TessaruneLoading::s_ptrLoading) {
            line = "wait 0.5";  // loading goes on by itself
        } else if (pointer != shown.end()) {
            line = centreTap(*pointer);  // the tutorial and the first-time guides lead by their pointer
        } else if (!Tutorial::isFinished()) {
            line = "wait 0.5";
        } else if (step % 3 == 0) {
            line = "key back";
        } else if (step % 3 == 2) {
            line = "wait 1";  // what animates (a reveal, a closing screen) has its time
        } else {
            line = "wait 0.5";
            // The topmost way out.
            for (auto node = shown.rbegin(); node != shown.rend(); ++node)
                if (isWayOut(*node)) {
                    line = centreTap(*node);
                    break;
                }
        }
        if (std::string problem = episode.play(line); !problem.empty())
            return problem;
    }
    if (gameEnded(episode.driver()) || atHub()) {
        reached = true;
        return {};
    }
    const drive::Driver& driver = episode.driver();
    const bool battleWithoutPause =
        MainGame::getInstance() && !driver.findVisible("Button_pause") && !driver.findVisible("ButtonQuit");
    if (!Tutorial::isFinished() || battleWithoutPause) {
        judged = false;
        return {};
    }
    std::string names;
    for (const Node& node : visibleNodes(episode.driver()))
        if (!node.name.empty() || !node.image.empty())
            names += (node.name.empty() ? node.image : node.name) + " ";
    return "stuck: no way back to the hub within " + std::to_string(kEscapeSteps) +
           " presses; showing: " + names;
}

/// The finding, its script closed by a comment that says what it found ("# stuck: ..." also tells a replay
/// to look for the hub at the end).
Finding findingOf(const std::string& problem, const Episode& episode) {
    const auto colon = problem.find(':');
    std::string message = problem.substr(colon == std::string::npos ? 0 : colon + 2);
    return {problem.substr(0, colon), message, episode.script() + "# " + problem + "\n"};
}

}  // namespace

void forgetProcessState() {
    support::forgetProcessState();
    Player::STAMINA_RECOVER_INTERVAL = kStartStaminaInterval;
    Util::sUseEnglish = true;
    GameConstants::FONT_RESOURCE = GameConstants::DEFAULT_FONT;
    GameConstants::s_ttfConifg = GameConstants::s_ttfConifgSystem;
    GameConstants::s_ttfConifg.fontFilePath = GameConstants::DEFAULT_FONT;
}

bool atHub() {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    return hub && running && hub->getParent() == running && hub->getLayerCount() == 0 &&
           !TessaruneLoading::s_ptrLoading;
}

std::string checkInvariants() {
    const Player* player = Player::getInstance();
    if (!player->isLoaded())
        return {};
    const std::pair<const char*, int> balances[] = {
        {"coins", player->getCoin()},
        {"diamonds", player->getDiamond()},
        {"stamina", player->Stamina},
        {"arena attempts", player->PvPChanceNum},
        {"footman trials", player->TrialFootmanChance},
        {"rider trials", player->TrialRiderChance},
        {"shooter trials", player->TrialShooterChance},
        {"endless trials", player->TrialNoEndChance},
    };
    for (const auto& [what, value] : balances)
        if (value < 0)
            return "balance: " + std::string(what) + " at " + std::to_string(value);

    // The widgets follow the box in order; until the launch's loading screen has registered them, one a
    // frame, the list may be shorter than the box, never different.
    const auto& box = player->CardInBox;
    const auto& views = CardView::s_lCardViews;
    if (views.size() > box.size())
        return "widget: " + std::to_string(views.size()) + " card widgets for " + std::to_string(box.size()) +
               " cards in the box";
    std::size_t index = 0;
    for (const CardView* view : views) {
        if (view->getCard() != box[index].get())
            return "widget: the card widget at place " + std::to_string(index) +
                   " shows another card than the box's";
        ++index;
    }
    const bool registering =
        TessaruneLoading::s_ptrLoading || !eng::Director::getInstance()->getRunningScene();
    if (views.size() < box.size() && !registering)
        return "widget: " + std::to_string(box.size() - views.size()) + " of the " +
               std::to_string(box.size()) + " cards in the box have no widget";

    static constexpr const char* kTeams[] = {"campaign", "arena", "trial"};
    for (int type = 0; type < 3; ++type) {
        std::set<int> taken;
        for (const auto& card : box) {
            const int slot = card->getSlotIndexByType(type);
            if (slot > 0 && !taken.insert(slot).second)
                return "team: two cards in slot " + std::to_string(slot) + " of the " + kTeams[type] +
                       " team";
        }
    }
    return {};
}

void playEpisode(std::uint64_t seed, long inputs, const Config& config, Report& report) {
    Random random(seed);
    Episode episode(random() % 1000000000u, config.scriptFile);
    ++report.episodes;
    if (!episode.started()) {
        report.findings.push_back({"command", "the game did not start: " + episode.startError(), {}});
        return;
    }
    auto found = [&](const std::string& problem) {
        if (problem.empty())
            return false;
        report.findings.push_back(findingOf(problem, episode));
        return true;
    };
    bool stop = false;
    for (const std::string& line : startProfile(random))
        if ((stop = found(episode.play(line))))
            break;
    const auto escape = [&] {
        bool reached = false, judged = true;
        stop = found(escapeToHub(episode, reached, judged));
        report.escapes += judged ? 1 : 0;
        report.escaped += judged && reached ? 1 : 0;
    };
    for (long played = 1; !stop && played <= inputs; ++played) {
        for (const std::string& line : nextInput(random, episode.driver()))
            if ((stop = found(episode.play(line))) || gameEnded(episode.driver()))
                break;
        ++report.inputs;
        if (stop)
            break;
        if (gameEnded(episode.driver())) {
            ++report.quits;
            break;
        }
        if (played % config.checkEvery == 0 && (stop = found(checkInvariants())))
            break;
        if (played % config.escapeEvery == 0)
            escape();
    }
    if (!stop && !gameEnded(episode.driver())) {
        stop = found(checkInvariants());
        if (!stop)
            escape();
    }
    report.frames += episode.driver().framesRun();
    report.lastScript = episode.script();
    report.lastProfile = episode.profile();
}

Report run(const Config& config, const EpisodeRunner& runner) {
    Report report;
    Random random(config.seed);
    while (report.inputs < config.inputs && report.findings.empty()) {
        const long inputs = std::min(config.episodeInputs, config.inputs - report.inputs);
        const std::uint64_t seed = random();
        if (runner)
            runner(seed, inputs, report);
        else
            playEpisode(seed, inputs, config, report);
    }
    if (report.findings.empty()) {
        std::error_code ignored;
        std::filesystem::remove(config.scriptFile, ignored);
    }
    return report;
}

std::string replay(const std::string& script) {
    std::istringstream text(script);
    const drive::Script parsed = drive::parseScript(text);
    if (!parsed.errors.empty())
        return "command: line " + std::to_string(parsed.errors.front().line) + ": " +
               parsed.errors.front().message;
    // The seed from the first line: "# Repeat with: marvolt-drive --seed N ...".
    std::uint64_t seed = 1;
    if (const auto at = script.find("--seed "); at != std::string::npos)
        seed = std::stoull(script.substr(at + 7));
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("marvolt-monkey-replay-" + std::to_string(::getpid()) + ".txt"))
                                 .string();
    std::string problem;
    {
        Episode episode(seed, file);
        if (!episode.started())
            return "command: the game did not start: " + episode.startError();
        std::istringstream lines(script);
        std::string line;
        while (problem.empty() && !gameEnded(episode.driver()) && std::getline(lines, line)) {
            const auto first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#')
                continue;
            problem = episode.play(line);
            if (problem.empty() && !gameEnded(episode.driver()))
                problem = checkInvariants();
        }
        if (problem.empty() && !gameEnded(episode.driver()) && !atHub() &&
            script.find("\n# stuck") != std::string::npos)
            problem = "stuck: the hub does not show after the script";
    }
    std::filesystem::remove(file);
    return problem;
}

}  // namespace monkey
