/*
 * Runs the game without a window, one fixed frame step after another, on a virtual clock and a
 * given random seed, and carries out script commands against it. runMain reads the options and the
 * script, start() sets up the process-wide engine state and launches the application, run() passes
 * each command to execute(), and the destructor undoes it all. Commands find their targets by
 * walking the visible scene in drawing order. Listeners gather the game's outside calls and its
 * missing assets in the driver's state until a command or run() takes them. Much of that state is
 * global to the process, so one driver must end before the next starts.
 */
#include "Driver.h"

#include <cxxabi.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <typeinfo>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "CloudService.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/net/HttpClient.h"
#include "engine/render/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/system/Analytics.h"
#include "engine/system/Clock.h"
#include "engine/system/HostMain.h"
#include "engine/system/MainThreadQueue.h"
#include "engine/system/Paths.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

namespace drive {

using json = nlohmann::ordered_json;

namespace {

/// The smallest and largest side of the offscreen view, in pixels.
constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;
/// A thousandth of a frame: what float sums of frame steps may overshoot by.
constexpr float kFrameSlack = 1e-3f;

// The hooks live in a function's static, built at the first call, so they can be set even while
// other static objects are still being initialised.
GameHooks& gameHooks() {
    static GameHooks hooks;
    return hooks;
}

/// The calls heard since the last `calls`; the listeners of the running driver append to it.
std::vector<json>* g_calls = nullptr;

/// The one offscreen view of the process. It is never destroyed: textures and glyph atlases of earlier
/// runs in the same process (the tests) may outlive a driver, and must not outlive their context.
eng::GLView* processView(int width, int height) {
    // The pointer is kept across calls, so a later driver gets the same view, set to its own size.
    // When creation fails it stays null and the next call tries again.
    static eng::GLView* view = nullptr;
    if (!view) {
        view = eng::GLView::createOffscreen(width, height).release();
    } else {
        view->setFrameSize(width, height);
    }
    return view;
}

// Gives the class a node really has, not the type of the reference, since typeid looks through a
// polymorphic base. When the name cannot be demangled, the mangled one is used in its place.
std::string demangledClass(const eng::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    // __cxa_demangle allocates its result with malloc, so it goes back through free, which also
    // takes the null of a failed call. `name` holds its own copy by now.
    std::free(plain);
    // The class itself, without its namespaces: "eng::Sprite" and "(anonymous namespace)::Menu" alike.
    int depth = 0;
    // `start` moves behind each "::" found outside brackets. For "eng::ui::Widget" it goes to 5,
    // then to 9, which leaves "Widget". A "::" within template arguments or parentheses has a
    // depth above 0 and does not count.
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<' || c == '(')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':')
            start = i + 2;
    }
    return name.substr(start);
}

/// A file path as the game named it: relative to the search path or asset root that holds it.
std::string assetName(const std::string& fullPath) {
    std::vector<std::string> roots = eng::FileUtils::getInstance().getSearchPaths();
    roots.push_back(eng::paths::assetRoot());
    std::string best = fullPath;
    for (std::string root : roots) {
        if (root.empty())
            continue;
        // The closing slash makes the prefix end at a folder: without it the root "/a/im" would
        // match "/a/img/x.png".
        if (root.back() != '/')
            root += '/';
        // The shortest remainder wins, which is the deepest root. With "/a" and "/a/img" as roots,
        // "/a/img/x.png" becomes "x.png", not "img/x.png". A path under none of the roots comes
        // back whole.
        if (fullPath.rfind(root, 0) == 0 && fullPath.size() - root.size() < best.size())
            best = fullPath.substr(root.size());
    }
    return best;
}

// Names the picture a node shows, or nothing for a node without one. A sprite's frame name goes
// before its texture's path, because many frames can share one texture file.
std::string imageOf(eng::Node& node) {
    if (auto* widget = dynamic_cast<eng::ui::Widget*>(&node))
        return widget->getShownImage();
    auto* sprite = dynamic_cast<eng::Sprite*>(&node);
    if (!sprite || !sprite->getTexture())
        return {};
    std::string frame = eng::SpriteFrameCache::getInstance().findSpriteFrameName(sprite->getSpriteFrame());
    return frame.empty() ? assetName(sprite->getTexture()->getPath()) : frame;
}

// Asks the kinds of node that carry text one by one. A widget answers for itself, even with an
// empty string, and a node of no such kind gives an empty string too.
std::string textOf(eng::Node& node) {
    if (auto* widget = dynamic_cast<eng::ui::Widget*>(&node))
        return widget->getShownText();
    if (auto* label = dynamic_cast<eng::Label*>(&node))
        return label->getString();
    if (auto* atlas = dynamic_cast<eng::LabelAtlas*>(&node))
        return atlas->getString();
    return {};
}

/// The frames that `seconds` take, a frame's last thousandth left over from float sums not counting.
long framesIn(float seconds) {
    // The slack comes off before rounding up: 3.0005 steps become ceil(2.9995), which is 3 frames,
    // while 3.01 steps become ceil(3.009), which is 4. Zero seconds give zero frames.
    return std::lround(std::ceil(seconds / Driver::kFrameStep - kFrameSlack));
}

// Rounds to hundredths in double, because a float widened afterwards would print its binary error
// in the JSON. 12.345678 becomes 1235 / 100 and prints as 12.35.
double rounded(float value) {
    return std::round(double(value) * 100) / 100;
}

/// The node's content rectangle in world points (the box around it when turned).
eng::Rect worldRect(const eng::Node& node) {
    glm::mat4 toWorld = node.getNodeToWorldTransform();
    eng::Size size = node.getContentSize();
    // The bounds start inside out, so the first corner sets all four. Every corner has to be
    // tried, since a turn can make any of them the outermost: a 10 by 20 node turned by 90 degrees
    // covers 20 by 10.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (auto [x, y] :
         {std::pair{0.f, 0.f}, {size.width, 0.f}, {0.f, size.height}, {size.width, size.height}}) {
        glm::vec4 p = toWorld * glm::vec4(x, y, 0, 1);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The comparisons include the edges, so rectangles that only touch overlap. A node of size zero at
// (5, 5) therefore still counts as inside the window and can be found by its name.
bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.origin.x <= b.origin.x + b.size.width && b.origin.x <= a.origin.x + a.size.width &&
           a.origin.y <= b.origin.y + b.size.height && b.origin.y <= a.origin.y + a.size.height;
}

eng::Rect intersection(const eng::Rect& a, const eng::Rect& b) {
    float x0 = std::max(a.origin.x, b.origin.x), y0 = std::max(a.origin.y, b.origin.y);
    float x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    float y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    // Rectangles that lie apart would give a negative size: spans 0 to 10 and 20 to 30 give 10 -
    // 20. The clamp makes that a width of 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

using NodeVisitor = std::function<void(eng::Node&, const eng::Rect& worldRect)>;

/// Calls `visit` on every visible node under `root` in drawing order, the way the renderer walks it: hidden
/// subtrees are skipped, and so is whatever lies outside the window or outside a clipping panel around it.
void forEachVisible(eng::Node* root, const eng::Rect& clip, const NodeVisitor& visit) {
    if (!root || !root->isVisible())
        return;
    eng::Rect rect = worldRect(*root);
    // Only the node's own visit depends on its rectangle. The walk goes on into the children in
    // either case, because a child may lie inside the window when its parent does not.
    auto visitSelf = [&] {
        if (overlaps(rect, clip))
            visit(*root, rect);
    };
    if (auto* transition = dynamic_cast<eng::TransitionScene*>(root)) {
        // A slide draws the old scene, then the new one, then its own children.
        visitSelf();
        forEachVisible(transition->getOutScene(), clip, visit);
        forEachVisible(transition->getInScene(), clip, visit);
        for (const auto& child : root->getChildren()) forEachVisible(child.get(), clip, visit);
        return;
    }
    // A clipping panel narrows the area for its children only; the panel itself is still tested
    // against the clip it was given.
    eng::Rect inner = clip;
    if (auto* layout = dynamic_cast<eng::ui::Layout*>(root); layout && layout->isClippingEnabled())
        inner = intersection(clip, rect);
    // The loop below stops at the first child whose z-order is not negative, so the children must
    // be in order before it runs. Those below zero are drawn behind their parent, the rest in
    // front of it.
    root->sortAllChildren();
    const auto& children = root->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        forEachVisible(children[i].get(), inner, visit);
    visitSelf();
    for (; i < children.size(); ++i) forEachVisible(children[i].get(), inner, visit);
}

// Starts the walk at the running scene with the whole visible area as its clip. Without a running
// scene nothing is visited.
void forEachVisible(const NodeVisitor& visit) {
    eng::Director* director = eng::Director::getInstance();
    eng::Size window = director->getVisibleSize();
    forEachVisible(director->getRunningScene(), {0, 0, window.width, window.height}, visit);
}

// Reads a number only if it is the whole text: "1.5s" leaves characters over and is refused.
// from_chars ignores the locale, so the decimal sign is a point on every machine. It does accept
// "inf" and "nan", which the finite test then turns away.
std::optional<float> parseNumber(const std::string& text) {
    float value = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string inQuotes(const std::string& text) {
    return "'" + text + "'";
}

// Tells whether a script's name means this node: its own name, its class without namespaces, or
// the picture it shows. A widget may also go by its widget class name and is decided there, before
// the sprite tests.
bool matches(eng::Node& node, const std::string& name) {
    if (node.getName() == name || demangledClass(node) == name)
        return true;
    if (auto* widget = dynamic_cast<eng::ui::Widget*>(&node))
        return widget->getShownImage() == name || widget->getWidgetClassName() == name;
    auto* sprite = dynamic_cast<eng::Sprite*>(&node);
    if (!sprite || !sprite->getTexture())
        return false;
    // A name that is no known sprite frame gives null here and is then compared with the texture's
    // path, so a script can name either a frame or an image file.
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().findSpriteFrame(name);
    if (frame && sprite->isFrameDisplayed(frame))
        return true;
    return assetName(sprite->getTexture()->getPath()) == name;
}

// Words an asset problem for the script's author. `bad` picks the case of an asset that is broken,
// and only then is the detail in `what` used.
std::string missingMessage(eng::AssetKind kind, const std::string& name, const std::string& what, bool bad) {
    std::string kindName(eng::assetKindName(kind));
    if (bad)
        return kindName + " " + inQuotes(name) + " is broken: " + what;
    return "asked for " + kindName + " " + inQuotes(name) + " and did not get it";
}

}  // namespace

// Replaces the hooks as a whole. They belong to the process, not to a driver, and so stay in place
// from one run to the next.
void setGameHooks(GameHooks hooks) {
    gameHooks() = std::move(hooks);
}

// Adds a call to the list that the `calls` command prints. With no driver running there is no
// list, and the call is dropped.
void recordHostCall(const std::string& name, const std::string& argument) {
    if (g_calls)
        g_calls->push_back(json{{"kind", "host"}, {"name", name}, {"argument", argument}});
}

// The list pointer doubles as the flag: start() sets it before the launch, so the game can already
// ask while it launches, and the destructor clears it first.
bool isDriving() {
    return g_calls != nullptr;
}

// ----- Options -----

std::optional<std::int64_t> parseUtcTime(const std::string& text) {
    eng::CalendarTime time;
    char zone = 0;
    int used = 0;
    // sscanf does not count %n, so 7 means six numbers and the zone letter. `used` must then reach
    // the end of the text, which is 20 for "2026-01-05T12:00:00Z"; anything after the 'Z' makes
    // the two differ.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &time.year, &time.month, &time.day,
                    &time.hour, &time.minute, &time.second, &zone, &used) != 7 ||
        zone != 'Z' || used != int(text.size()))
        return std::nullopt;
    // Second 60 passes, as that is how UTC writes a leap second.
    if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31 || time.hour > 23 ||
        time.minute > 59 || time.second > 60)
        return std::nullopt;
    return eng::wallclock::fromUtc(time);
}

// Fills `options` as it goes along, so after a false return some of them may already have changed.
// `error` may be null when the caller does not want the message.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error)
            *error = message;
        return false;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Whatever does not start with two dashes is the script's path, in any place among the
        // options. Each option takes exactly one value, the word after it.
        if (arg.rfind("--", 0) != 0) {
            if (!options.scriptPath.empty())
                return fail("only one script may be given");
            options.scriptPath = arg;
            continue;
        }
        if (i + 1 >= args.size())
            return fail(arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--data") {
            options.dataFolder = value;
        } else if (arg == "--seed") {
            // Parsing has to end at the end of the value, so "12x" is refused and not read as 12.
            auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), options.seed);
            if (problem != std::errc() || end != value.data() + value.size())
                return fail("--seed takes a whole number, not " + inQuotes(value));
        } else if (arg == "--lang") {
            if (value != "en" && value != "zh")
                return fail("--lang takes en or zh, not " + inQuotes(value));
            options.language = value;
        } else if (arg == "--size") {
            int w = 0, h = 0, used = 0;
            // As with the time above, %n proves that the whole value was used: "1136x640px" reads
            // two numbers but stops short of its end.
            if (std::sscanf(value.c_str(), "%dx%d%n", &w, &h, &used) != 2 || used != int(value.size()) ||
                w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide)
                return fail("--size takes WIDTHxHEIGHT in pixels, such as 1136x640, not " + inQuotes(value));
            options.width = w;
            options.height = h;
        } else if (arg == "--time") {
            // Parsed here only to refuse a bad time early. The text itself is kept, and start()
            // parses it again.
            if (!parseUtcTime(value))
                return fail("--time takes a UTC time such as 2026-01-05T12:00:00Z, not " + inQuotes(value));
            options.time = value;
        } else if (arg == "--cloud") {
            if (value != "off" && value != "local" && value.rfind("https://", 0) != 0 &&
                value.rfind("http://", 0) != 0)
                return fail("--cloud takes local, off or an http(s) URL, not " + inQuotes(value));
            options.cloud = value;
        } else {
            return fail("unknown option " + inQuotes(arg));
        }
    }
    return true;
}

// ----- The driver -----

/// The environment that hands the game the address and keys of the driver's own service; the values
/// that were there before come back when the run ends.
constexpr const char* kCloudEnvironment[] = {"MARVOLT_CLOUD_BASE_URL", "MARVOLT_CLOUD_APPLICATION_ID",
                                             "MARVOLT_CLOUD_REST_KEY"};

// What a run holds on to until the destructor. The view is only borrowed from processView, whereas
// the application is owned through its plain pointer and deleted by the destructor.
struct Driver::State {
    eng::GLView* view = nullptr;
    eng::Application* app = nullptr;
    // Set only when start() made the folder itself. The destructor removes this one alone, so a
    // folder given with --data is kept.
    std::string temporaryFolder;
    std::vector<json> calls;
    std::vector<std::string> missing;
    /// `--cloud local`: the service, on the virtual clock, and the environment it replaced.
    std::unique_ptr<cloud::CloudService> cloud;
    // Matches kCloudEnvironment entry by entry; an empty optional means that the variable was not
    // set before.
    std::vector<std::optional<std::string>> savedEnvironment;
};

namespace {

/// Hosts the cloud service in the data folder's "cloud" folder on a free loopback port, stamping its
/// records with the virtual wall clock, and hands the game its address and keys.
std::string startLocalCloud(const std::string& folder, std::unique_ptr<cloud::CloudService>& service,
                            std::vector<std::optional<std::string>>& saved) {
    // An empty result means success. File system and service errors arrive as exceptions and
    // become a message here, so that start() can report them like its other failures.
    try {
        const std::filesystem::path dataDir = std::filesystem::path(folder) / "cloud";
        std::filesystem::create_directories(dataDir);
        cloud::CloudService::Options options;
        options.dataDir = dataDir;
        options.keys = cloud::loadOrMakeKeys(cloud::keysFile(dataDir));
        // The engine's clock counts in seconds and the service's in milliseconds: 1.5 becomes
        // 1500.
        options.clock = [] { return static_cast<std::int64_t>(std::llround(eng::wallclock::now() * 1000)); };
        // Copied before the options are moved into the service on the next line, because the game
        // needs the keys further down.
        const cloud::Keys keys = options.keys;
        service = std::make_unique<cloud::CloudService>(std::move(options));
        // Port 0 lets the system choose a free one; the number that comes back goes into the
        // address handed to the game.
        const int port = service->start("127.0.0.1", 0);
        if (port < 0)
            return "the local cloud service cannot listen on the loopback interface";
        const std::string values[] = {"http://127.0.0.1:" + std::to_string(port), keys.applicationId,
                                      keys.restKey};
        for (std::size_t i = 0; i < std::size(kCloudEnvironment); ++i) {
            // getenv points into the environment itself, which setenv may change, so the old value
            // is copied into a string before the new one is set.
            const char* before = std::getenv(kCloudEnvironment[i]);
            saved.push_back(before ? std::optional<std::string>(before) : std::nullopt);
            setenv(kCloudEnvironment[i], values[i].c_str(), 1);
        }
        return {};
    } catch (const std::exception& problem) {
        return std::string("the local cloud service cannot start: ") + problem.what();
    }
}

}  // namespace

// Null unless the run was started with `--cloud local`.
cloud::CloudService* Driver::localCloud() const {
    return state_->cloud.get();
}

// Only stores the options. Nothing in the process changes until start() is called.
Driver::Driver(Options options) : options_(std::move(options)), state_(std::make_unique<State>()) {}

// Takes the run down in an order that matters, and also cleans up after a start() that failed
// halfway. The listeners go first, because they write into the state that is about to vanish and
// ending the game may still make calls.
Driver::~Driver() {
    g_calls = nullptr;
    eng::setAssetListener(nullptr);
    eng::AudioEngine::setPlayListener(nullptr);
    eng::Analytics::setListener(nullptr);
    eng::Director* director = eng::Director::getInstance();
    director->end();
    director->setOpenGLView(nullptr);
    eng::AudioEngine::getInstance().stopAllEffects();
    eng::AudioEngine::getInstance().stopBackgroundMusic(true);
    delete state_->app;
    // Worker loads and transfers must have ended before the local service stops and the caches are
    // destroyed below, since they may still be using them.
    waitForLoaders();
    if (state_->cloud) {
        state_->cloud->stop();
        state_->cloud.reset();
    }
    // Only the variables that were saved are restored, so a run without the local service leaves
    // the environment alone. A variable that was not set before is removed, not left empty.
    for (std::size_t i = 0; i < state_->savedEnvironment.size(); ++i) {
        if (state_->savedEnvironment[i])
            setenv(kCloudEnvironment[i], state_->savedEnvironment[i]->c_str(), 1);
        else
            unsetenv(kCloudEnvironment[i]);
    }
    eng::host::setCloudMode({});
    eng::ArmatureDataManager::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    eng::MainThreadQueue::instance().drain();
    // What those last completions made (a cloud reply that arrived as the game ended) goes with them.
    eng::ReleasePool::current().drain();
    eng::KeyValueStore::close();
    eng::wallclock::useSystem();
    eng::seedRandomDevice(std::nullopt);
    eng::Application::setLanguageOverride({});
    if (!state_->temporaryFolder.empty()) {
        // With an error code remove_all reports a failure there instead of throwing, and an
        // exception leaving a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(state_->temporaryFolder, ignored);
    }
}

// Sets up everything the launch may look at, then launches. On a failure it returns false with the
// reason in error_ and leaves the clean-up to the destructor.
bool Driver::start() {
    auto epoch = parseUtcTime(options_.time);
    if (!epoch) {
        error_ = "bad time " + inQuotes(options_.time);
        return false;
    }
    // Clock, seed and language come before the application exists, so that its very first reads
    // already get the run's own values.
    eng::wallclock::useVirtual(double(*epoch));
    eng::seedRandomDevice(options_.seed);
    eng::Application::setLanguageOverride(options_.language);

    std::string folder = options_.dataFolder;
    if (folder.empty()) {
        // mkdtemp replaces the six X's within the string itself, so `pattern` holds the real
        // folder's name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "marvolt-drive-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error_ = "cannot make a temporary data folder";
            return false;
        }
        folder = state_->temporaryFolder = pattern;
    }
    eng::paths::setDataFolder(folder);
    eng::paths::setLogFolder(folder + "/log");
    // An earlier run in this process left the usage log in its own, removed, folder.
    eng::Analytics::setLogFile("");
    if (auto opened = eng::KeyValueStore::open(folder); !opened) {
        error_ = opened.message;
        return false;
    }

    eng::host::setCloudMode(options_.cloud);
    if (options_.cloud == "local") {
        error_ = startLocalCloud(folder, state_->cloud, state_->savedEnvironment);
        if (!error_.empty())
            return false;
    }

    // The list and the listeners are in place before the launch, so sounds and missing assets of
    // the launch itself are caught; run() reports the latter as "at launch". The listeners hold
    // `this`, which is why the destructor has to remove them.
    g_calls = &state_->calls;
    eng::setAssetListener(
        [this](eng::AssetKind kind, const std::string& name, const std::string& what, bool bad) {
            state_->missing.push_back(missingMessage(kind, name, what, bad));
        });
    eng::AudioEngine::setPlayListener([this](const std::string& file, bool loop, bool music) {
        state_->calls.push_back(json{{"kind", music ? "music" : "sound"}, {"file", file}, {"loop", loop}});
    });
    eng::Analytics::setListener([this](const std::string& report, const std::string& fields) {
        // The last argument turns exceptions off: fields that are not JSON give a discarded value
        // and do not throw through the game's code.
        json parsed = json::parse(fields, nullptr, false);
        state_->calls.push_back(json{{"kind", "analytics"}, {"report", report}, {"fields", parsed}});
    });

    state_->view = processView(options_.width, options_.height);
    if (!state_->view) {
        error_ = "cannot make an offscreen view";
        return false;
    }
    eng::Director* director = eng::Director::getInstance();
    // The launch sees the view, as it would the host's window; frames then run without drawing.
    director->setOpenGLView(state_->view);
    // Stored in the state before it launches, so the destructor deletes the application even when
    // the launch fails.
    state_->app = eng::createApplication();
    bool launched = state_->app && state_->app->launch();
    director->setOpenGLView(nullptr);
    if (!launched) {
        error_ = "the application did not launch";
        return false;
    }
    return true;
}

// Returns only when no texture, armature or HTTP transfer is still under way, looking again every
// 200 microseconds. There is no time limit, so work that never ends holds up the run.
void Driver::waitForLoaders() const {
    using namespace std::chrono_literals;
    while (eng::TextureCache::getInstance().loadsInWorker() > 0 ||
           eng::ArmatureDataManager::getInstance().loadsInWorker() > 0 ||
           eng::HttpClient::transfersRunning() > 0)
        std::this_thread::sleep_for(200us);
}

// Runs one frame. Waiting first means that background work started earlier has finished by then,
// so the frame does not depend on how fast the machine's workers are.
void Driver::step() {
    waitForLoaders();
    // In the background no frames run, but the wall clock goes on.
    if (!state_->app->isInBackground())
        eng::Director::getInstance()->mainLoop(kFrameStep);
    // The clock moves after the frame, so the game sees the time at which the frame starts. Frames
    // spent in the background are counted as well.
    eng::wallclock::advance(kFrameStep);
    ++frames_;
}

eng::GLView* Driver::view() const {
    return state_ ? state_->view : nullptr;
}

void Driver::runFor(float seconds) {
    long count = framesIn(seconds);
    for (long i = 0; i < count; ++i) step();
}

// The pointer is borrowed from the scene and good only until the next step, in which the game may
// remove the node. Null means that nothing visible matches.
eng::Node* Driver::findVisible(const std::string& name) const {
    eng::Node* found = nullptr;
    // The last match in drawing order is the topmost.
    forEachVisible([&](eng::Node& node, const eng::Rect&) {
        if (matches(node, name))
            found = &node;
    });
    return found;
}

// Lists the visible nodes from back to front, so of two entries that overlap the later one is on
// top. Rectangles are in the same world points that `tap` and `drag` take.
std::string Driver::treeJson() const {
    json nodes = json::array();
    forEachVisible([&](eng::Node& node, const eng::Rect& r) {
        nodes.push_back(json{
            {"class", demangledClass(node)},
            {"name", node.getName()},
            {"image", imageOf(node)},
            {"text", textOf(node)},
            {"rect",
             {rounded(r.origin.x), rounded(r.origin.y), rounded(r.size.width), rounded(r.size.height)}}});
    });
    return nodes.dump();
}

std::string Driver::takeCallsJson() {
    json calls = json::array();
    for (auto& call : state_->calls) calls.push_back(std::move(call));
    // Moving the entries out leaves empty ones behind, so the list is cleared as well. A second
    // call straight away gives an empty array.
    state_->calls.clear();
    return calls.dump();
}

// Hands over the oldest problem and drops the rest, so whatever is reported next belongs to what
// ran after this call.
std::string Driver::takeMissingAsset() {
    std::string first = state_->missing.empty() ? std::string() : state_->missing.front();
    state_->missing.clear();
    return first;
}

// ----- Commands -----

std::string Driver::until(const Command& command) {
    float seconds = kDefaultUntilSeconds;
    if (command.args.size() > 1) {
        auto given = parseNumber(command.args[1]);
        if (!given || *given < 0)
            return "'until' takes a time in seconds, not " + inQuotes(command.args[1]);
        seconds = *given;
    }
    const std::string& name = command.args[0];
    long frames = framesIn(seconds);
    // Looks before each step and once more after the last: 3 frames make 4 looks and 3 steps. A
    // time of 0 therefore looks once and runs no frame.
    for (long i = 0;; ++i) {
        if (findVisible(name))
            return {};
        if (i >= frames)
            break;
        step();
    }
    // A given time is quoted as the script wrote it. The "10" is written out apart from
    // kDefaultUntilSeconds, so the two have to be changed together.
    std::string within = command.args.size() > 1 ? command.args[1] : "10";
    return inQuotes(name) + " did not show within " + within + " s";
}

std::string Driver::tap(const Command& command) {
    eng::Vec2 at;
    // Two arguments are a point in world points, while a single one names a node.
    if (command.args.size() == 2) {
        auto x = parseNumber(command.args[0]), y = parseNumber(command.args[1]);
        if (!x || !y)
            return "'tap' takes a name or two numbers";
        at = {*x, *y};
    } else {
        eng::Node* node = findVisible(command.args[0]);
        if (!node)
            return "no visible " + inQuotes(command.args[0]) + " to tap";
        eng::Size size = node->getContentSize();
        // The centre is taken in the node's own space and then converted, so it stays right for a
        // node that is scaled or turned.
        at = node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouchBegan(at);
    // A frame runs while the finger is down, so the game sees a press that lasts, and another
    // after the release, so its effect is there for the next command.
    step();
    dispatcher->dispatchTouchEnded(at);
    step();
    return {};
}

std::string Driver::drag(const Command& command) {
    // The last slot starts with the default duration, which a fifth argument overwrites; the first
    // four are the start and end points.
    float values[5] = {0, 0, 0, 0, kDefaultDragSeconds};
    for (std::size_t i = 0; i < command.args.size(); ++i) {
        auto value = parseNumber(command.args[i]);
        if (!value)
            return "'drag' takes numbers, not " + inQuotes(command.args[i]);
        values[i] = *value;
    }
    eng::Vec2 from{values[0], values[1]}, to{values[2], values[3]};
    // At least one frame is run, so a drag of 0 seconds still makes one move, straight to the end
    // point.
    long frames = std::max(1L, std::lround(values[4] / kFrameStep));
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouchBegan(from);
    step();
    for (long i = 1; i <= frames; ++i) {
        // Counting from 1 makes the last move land exactly on `to`: 4 frames give 0.25, 0.5, 0.75
        // and 1. With the press and the release the whole drag takes two frames more than that.
        float t = float(i) / float(frames);
        dispatcher->dispatchTouchMoved({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        step();
    }
    dispatcher->dispatchTouchEnded(to);
    step();
    return {};
}

std::string Driver::shot(const std::string& file) {
    waitForLoaders();
    eng::Director* director = eng::Director::getInstance();
    eng::GLView* view = state_->view;
    // Draws the world as it stands, without running a frame, so that a picture never changes the timing.
    director->setOpenGLView(view);
    view->prepareFrame();
    eng::Renderer& renderer = view->getRenderer();
    renderer.beginFrame();
    if (eng::Scene* scene = director->getRunningScene())
        scene->visit(renderer, glm::mat4(1.0f), eng::kNodeFlagNone);
    renderer.endFrame();
    // The picture is read before the buffers are swapped, since a swap need not keep what was
    // drawn.
    bool saved = view->saveFrameToPNG(file);
    view->swapBuffers();
    // The view is taken away again whether or not the file was written, so that later frames go on
    // running without drawing.
    director->setOpenGLView(nullptr);
    return saved ? std::string() : "cannot write " + inQuotes(file);
}

// Runs the first command of the line. An empty result means success, and a line that holds no
// command counts as one.
std::string Driver::executeLine(const std::string& line, std::ostream& out) {
    std::istringstream text(line);
    const Script script = parseScript(text);
    if (!script.errors.empty())
        return script.errors.front().message;
    return script.commands.empty() ? std::string() : execute(script.commands.front(), out);
}

// Carries out one command and returns an empty string or the reason it failed. Most branches read
// args[0] without looking at the count, so the command must already carry the arguments its name
// calls for.
std::string Driver::execute(const Command& command, std::ostream& out) {
    const std::string& name = command.name;
    const auto& args = command.args;
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    if (name == "wait" || name == "clock") {
        auto seconds = parseNumber(args[0]);
        if (!seconds || (name == "wait" && *seconds < 0))
            return inQuotes(name) + " takes a time in seconds, not " + inQuotes(args[0]);
        // `wait` runs frames, and the wall clock moves along with them. `clock` moves the wall
        // clock alone, without a frame, and also takes a negative time to set it back.
        if (name == "wait")
            runFor(*seconds);
        else
            eng::wallclock::advance(*seconds);
    } else if (name == "until") {
        return until(command);
    } else if (name == "tap") {
        return tap(command);
    } else if (name == "drag") {
        return drag(command);
    } else if (name == "key") {
        if (args[0] != "back")
            return "'key' knows only back, not " + inQuotes(args[0]);
        // Press and release both arrive before the one frame that follows, so the key is never
        // held across frames.
        dispatcher->dispatchKey(eng::KeyCode::Back, true);
        dispatcher->dispatchKey(eng::KeyCode::Back, false);
        step();
    } else if (name == "type") {
        if (!dispatcher->getTextInputFocus())
            return "no text box has the focus to type " + inQuotes(args[0]) + " into";
        dispatcher->dispatchTextInput(args[0]);
        step();
    } else if (name == "background") {
        // No frame is run here. From now on step() skips the main loop until `foreground`, though
        // the clock and the frame count go on.
        state_->app->enterBackground();
    } else if (name == "foreground") {
        state_->app->enterForeground();
    } else if (name == "tree") {
        out << treeJson() << '\n';
    } else if (name == "calls") {
        out << takeCallsJson() << '\n';
    } else if (name == "shot") {
        return shot(args[0]);
    } else {
        // Every name not handled above belongs to the game. Its hook is also told whether no frame
        // has run yet, for commands that depend on that.
        const GameHooks& hooks = gameHooks();
        if (!hooks.command)
            return inQuotes(name) + " needs the game, and no game is linked into this driver";
        std::string output;
        std::string problem = hooks.command(command, frames_ == 0, output);
        // Output is passed on even when the command failed, so that it appears before the error.
        if (!output.empty())
            out << output << '\n';
        return problem;
    }
    return {};
}

// Stops at the first problem and returns its exit code. Script errors are all listed before any
// command runs, so a faulty script has no partial effect.
int Driver::run(const Script& script, std::ostream& out, std::ostream& err) {
    if (!state_->app) {
        err << "the driver was not started\n";
        return kExitStart;
    }
    if (!script.errors.empty()) {
        for (const auto& problem : script.errors)
            err << "line " << problem.line << ": " << problem.message << '\n';
        return kExitScript;
    }
    if (std::string missing = takeMissingAsset(); !missing.empty()) {
        err << "at launch: " << missing << '\n';
        return kExitScript;
    }
    for (const Command& command : script.commands) {
        std::string problem = execute(command, out);
        // A command that worked still fails when an asset was missing during it. If the command
        // has a problem of its own, that one is reported instead.
        if (problem.empty())
            problem = takeMissingAsset();
        // Flushed after each command, so a program reading the output through a pipe gets each
        // answer before the next command starts.
        out.flush();
        if (!problem.empty()) {
            err << "line " << command.line << ": " << command.name << ": " << problem << '\n';
            return kExitScript;
        }
    }
    return 0;
}

// The whole program apart from its streams. Options and script are checked before a driver exists,
// so a mistake in either costs no launch; the driver is taken down when this function returns.
int runMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    Options options;
    std::string problem;
    if (!parseOptions(args, options, &problem)) {
        err << "marvolt-drive: " << problem << "\n"
            << "Usage: marvolt-drive [--data DIR] [--seed N] [--lang en|zh] [--size WxH]\n"
               "                     [--time 2026-01-05T12:00:00Z] [--cloud local|off|URL] [SCRIPT]\n";
        return Driver::kExitUsage;
    }
    Script script;
    if (options.scriptPath.empty()) {
        script = parseScript(in);
    } else {
        std::ifstream file(options.scriptPath);
        if (!file) {
            err << "marvolt-drive: cannot read the script " << options.scriptPath << '\n';
            return Driver::kExitUsage;
        }
        script = parseScript(file);
    }
    const std::string where = options.scriptPath.empty() ? "<stdin>" : options.scriptPath;
    if (!script.errors.empty()) {
        for (const auto& bad : script.errors)
            err << "marvolt-drive: " << where << ", line " << bad.line << ": " << bad.message << '\n';
        return Driver::kExitScript;
    }
    Driver driver(options);
    if (!driver.start()) {
        err << "marvolt-drive: " << driver.error() << '\n';
        return Driver::kExitStart;
    }
    // Collected first so that the program's name and the script's can go in front. Script errors
    // were already dealt with above, so what run() writes here is a single line.
    std::ostringstream failure;
    int status = driver.run(script, out, failure);
    if (status != 0)
        err << "marvolt-drive: " << where << ", " << failure.str();
    return status;
}

}  // namespace drive
