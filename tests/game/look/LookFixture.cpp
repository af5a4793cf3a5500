#include "game/look/LookFixture.h"

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cards/CardView.h"
#include "data/Player.h"
#include "engine/core/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menu/TessaruneLoading.h"
#include "platform/JniUtil.h"
#include "shop/ShopLayer.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

// The stamina interval a process starts with; a month card granted or loaded by an earlier test shortens it.
const int kStartStaminaInterval = Player::STAMINA_RECOVER_INTERVAL;

std::filesystem::path lookFolder() {
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    return program.parent_path().parent_path() / "look";
}

}  // namespace

namespace look {

eng::Rect worldRect(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    const eng::Vec2 corners[] = {
        node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({size.width, 0}),
        node->convertToWorldSpace({0, size.height}), node->convertToWorldSpace({size.width, size.height})};
    float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
    for (const eng::Vec2& c : corners) {
        left = std::min(left, c.x), right = std::max(right, c.x);
        bottom = std::min(bottom, c.y), top = std::max(top, c.y);
    }
    return {left, bottom, right - left, top - bottom};
}

bool inside(const eng::Rect& inner, const eng::Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

}  // namespace look

LookTest::Settings LookTest::Settings::current() {
    const eng::Director* director = eng::Director::getInstance();
    return {director->getFrameSize(), director->getDesignResolutionSize(), director->getResolutionPolicy(),
            Util::sUseEnglish,        GameConstants::s_ttfConifg,          GameConstants::FONT_RESOURCE};
}

void LookTest::Settings::restore() const {
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize(frame);
    director->setDesignResolutionSize(design.width, design.height, policy);
    Util::sUseEnglish = english;
    GameConstants::s_ttfConifg = font;
    GameConstants::FONT_RESOURCE = fontFile;
}

void LookTest::stop() {
    // The registered card widgets belong to this game's profile: they go while its engine still runs.
    CardView::unregisterAll();
    driver_.reset();
    if (before_)
        before_->restore();
    before_.reset();
}

void LookTest::start(const std::string& language, int width, int height, const std::string& cloud) {
    // An earlier game ends first and gives back what it changed.
    stop();
    before_ = Settings::current();
    // As when the library is loaded: a launch only ever turns English off, and loads a fresh profile.
    Util::sUseEnglish = true;
    GameConstants::s_ttfConifg.fontFilePath = GameConstants::DEFAULT_FONT;
    GameConstants::FONT_RESOURCE = GameConstants::DEFAULT_FONT;
    Player::resetInstance();
    Player::STAMINA_RECOVER_INTERVAL = kStartStaminaInterval;
    // A new process has no purchase under way and no shortfall waiting for the store: a screen stand-in of an
    // earlier test may have left one that no real store took.
    ShopLayer::s_paymentsDone.clear();
    ShopLayer::setDirectPay(ShopLayer::ShopPopDilogType::DIAMOND, -1);
    JniUtil::s_bPaymentOngoing = false;
    // A new process has added no armature file yet: the engine's cache is empty too.
    TessaruneLoading::s_LoadedArmatureFiles.clear();
    TessaruneLoading::s_ToBeLoadedArmatureFiles.clear();
    drive::Options options;
    options.language = language;
    options.width = width;
    options.height = height;
    options.cloud = cloud;
    language_ = language;
    driver_ = std::make_unique<drive::Driver>(options);
    ASSERT_TRUE(driver_->start()) << driver_->error();

    eng::Director* director = eng::Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::FixedHeight);
    if (director->getVisibleSize().width < kNarrowDesignWidth)
        director->setDesignResolutionSize(kNarrowDesignWidth, kDesignHeight, eng::ResolutionPolicy::ShowAll);
    if (!director->getRunningScene())
        director->runWithScene(eng::Scene::create());
    run(0);
}

void LookTest::TearDown() {
    if (driver_) {
        EXPECT_EQ(takeMissingAsset(), "");
    }
    stop();
}

eng::Scene* LookTest::scene() const {
    return eng::Director::getInstance()->getRunningScene();
}

void LookTest::show(eng::Node* node, int z) {
    scene()->addChild(node, z);
}

void LookTest::run(float seconds) {
    driver_->runFor(seconds > 0 ? seconds : drive::Driver::kFrameStep);
}

std::string LookTest::execute(const std::string& name, std::vector<std::string> args) {
    std::ostringstream out;
    return driver_->execute(drive::Command{0, name, std::move(args)}, out);
}

std::string LookTest::tap(const std::string& name) {
    return execute("tap", {name});
}

std::string LookTest::tap(float x, float y) {
    return execute("tap", {std::to_string(x), std::to_string(y)});
}

std::string LookTest::backKey() {
    return execute("key", {"back"});
}

nlohmann::json LookTest::tree() const {
    return nlohmann::json::parse(driver_->treeJson());
}

eng::Node* LookTest::find(const std::string& name) const {
    return driver_->findVisible(name);
}

std::string LookTest::shot(const std::string& name) {
    std::filesystem::create_directories(lookFolder());
    std::string path = (lookFolder() / (name + "_" + language_ + ".png")).string();
    EXPECT_EQ(execute("shot", {path}), "");
    return path;
}

std::string LookTest::takeMissingAsset() {
    return driver_->takeMissingAsset();
}
