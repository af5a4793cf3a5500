/*
 * Shows an opaque screen over the old scene while the next scene's texture sheets and unit figures
 * load, then replaces the scene. Starting it frees what the old scene drew, picks a sample unit
 * and a tip, and queues the loads. Their callbacks do no more than raise or lower counters and
 * register sprite frames; update polls those counters once a frame and makes the switch. The
 * static set of queued figure files is shared between queueing and the readiness test, so it must
 * describe the current load alone. Callbacks hold weak references because a load can finish after
 * the screen is gone.
 */
#include "menu/TessaruneLoading.h"

#include <algorithm>
#include <iterator>

#include "arena/PvPLayer.h"

#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Bone.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UnusedAssets.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/system/FreedMemory.h"
#include "engine/text/Label.h"
#include "engine/ui/LoadingBar.h"
#include "menu/CoverScene.h"
#include "menu/MainMenuScene.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using Kind = TessaruneLoading::LoadingArmature;
using Type = TessaruneLoading::LoadingLayer;

constexpr const char* kTitleMusic = "Audio/Cover/title.ogg";

constexpr const char* kBarBackgroundFrame = "LoadingBarBG.png";
constexpr const char* kBarFrame = "LoadingBar.png";
constexpr eng::Size kBarSize{710, 21};

constexpr int kTipFontSize = 25;
constexpr float kTipWrapWidth = 710;
constexpr eng::Size kTipDimensions{1420, 30};
constexpr float kTipDrop = 55;
/// Draws of 1..10 above this show a general tip, the others the sample unit's.
constexpr int kTipDraws = 10;
constexpr int kUnitTipUpTo = 6;

constexpr float kUnitLift = 30;
constexpr float kUnitScale = 1.5f;
constexpr int kDragonCamp = Unit::UNIT_CAMP_RIDER, kDragonKind = 6;
constexpr float kDragonScale = 1.15f, kDragonLift = 140, kMirrored = 180;
constexpr int kPumpkinCamp = Unit::UNIT_CAMP_CHARIOT, kPumpkinKind = 4;
constexpr float kPumpkinScale = 0.5f, kPumpkinLift = 80;

/// The bar creeps a point a frame while anything loads, four once all has loaded, and the scene changes
/// on the first frame on which all has loaded and it has passed `kSwitchAbove`.
constexpr int kSwitchAbove = 99;
constexpr int kReadyStep = 3;
constexpr int kFrameStep = 1;
constexpr int kFloorUpTo = 4;
constexpr float kBarFloor = 5, kBarFull = 100;
constexpr float kSlideSeconds = 0.4f;

eng::Size visible() {
    return eng::Director::getInstance()->getVisibleSize();
}

/// The point the bar, the unit and the tip are placed from.
eng::Vec2 anchorPoint() {
    // A visible size of 960 by 640 gives about (480, 213).
    constexpr float kThird = 3;
    return {visible().width / 2, visible().height / kThird};
}

/// "UnitArmature/Rider/Knight/zhongjiaqibing.ExportJson" -> "zhongjiaqibing".
std::string animationName(const std::string& file) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is kept. A
    // name without a dot is likewise kept whole.
    std::string name = file.substr(file.rfind('/') + 1);
    return name.substr(0, name.find('.'));
}

void playTitleMusic() {
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    audio.preloadBackgroundMusic(kTitleMusic);
    audio.playBackgroundMusic(kTitleMusic, true);
}

Player& player() {
    return *Player::getInstance();
}

/// The sheets kept with the unit figures (hits, projectiles) are drawn at the figures' small scale.
eng::Texture2D::Mipmaps mipmapsOf(const std::string& sheet) {
    constexpr std::string_view kUnitSheets = "UnitArmature/";
    // The prefix matters beyond drawing: letGoOfHiddenScene keeps textures that are mipmapped.
    return sheet.starts_with(kUnitSheets) ? eng::Texture2D::Mipmaps::Yes : eng::Texture2D::Mipmaps::No;
}

/// What a load of the type brings in.
Kind kindOf(Type type) {
    // The three types that lead to the hub share the default.
    switch (type) {
        case Type::HubToBattle:
            return Kind::Battle;
        case Type::HubToArena:
            return Kind::Arena;
        default:
            return Kind::Hub;
    }
}

}  // namespace

// ----- Creation -----

void TessaruneLoading::loading(LoadingLayer type, eng::Node* parent) {
    TessaruneLoading* screen = create();
    if (!screen || !parent)
        return;
    parent->addChild(screen, kScreenZ);
    // Centres the screen in the parent, whose width may differ from the screen's: a parent 2000
    // wide and a screen 960 wide give x = 1000 - 480 = 520. The height is taken from the visible
    // area instead.
    if (type == Type::ArenaToHub) {
        const eng::Size size = screen->getContentSize();
        screen->setPosition(
            {parent->getContentSize().width / 2 - size.width / 2, visible().height / 2 - size.height / 2});
    }
    screen->addBar();
    // The coming scene's pictures need the room of those that the screens closed before drew, and of those
    // that the scene beneath draws, which the opaque screen hides until that scene goes.
    screen->letGoOfHiddenScene(type);
    eng::releaseUnusedAssetsSoon(eng::KeepRecent::No);
    // Comes last so that the old pictures are let go before the new ones are asked for; the other
    // way round both sets would need memory at once.
    screen->start(type);
}

TessaruneLoading* TessaruneLoading::create() {
    return eng::create<TessaruneLoading>();
}

TessaruneLoading::~TessaruneLoading() {
    // A newer screen may have taken the pointer over in init, so it is cleared only when it still
    // names this one.
    if (s_ptrLoading == this)
        s_ptrLoading = nullptr;
}

bool TessaruneLoading::init() {
    CoverScene::applyDesignResolution();
    if (!eng::LayerColor::init(eng::Color4B{0, 0, 0, 255}))
        return false;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // Together with onTouchBegan returning true, this claims the touches and keeps them from the
    // scene beneath, which is still there during the load.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        return onTouchBegan(touch, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    s_ptrLoading = this;
    scheduleUpdate();
    return true;
}

bool TessaruneLoading::onTouchBegan(eng::Touch* /*touch*/, eng::Event* /*event*/) {
    return true;
}

void TessaruneLoading::addBar() {
    const eng::Vec2 at = anchorPoint();
    if (eng::Sprite* background = eng::Sprite::createWithSpriteFrameName(kBarBackgroundFrame)) {
        background->setPosition(at);
        addChild(background, kScreenZ);
    }
    m_pBar = eng::ui::LoadingBar::create(kBarFrame, true, 0);
    m_pBar->setScale9Enabled(true);
    m_pBar->setCapInsets(eng::Rect{});
    m_pBar->setContentSize(kBarSize);
    m_pBar->setPosition(at);
    addChild(m_pBar, kBarZ);
}

void TessaruneLoading::start(LoadingLayer type) {
    // Set before anything is queued: the choice of tip, the prefetch and the readiness test all
    // read it. Until then update falls into its default branch.
    m_type = type;
    switch (type) {
        case Type::StartToHub:
            enterMainMenu();
            break;
        case Type::BattleToHub:
        case Type::ArenaToHub:
            // Coming back from a battle or the arena the title music is started again, since
            // leaving for either stopped it. StartToHub does not touch the music.
            playTitleMusic();
            enterMainMenu();
            break;
        case Type::HubToBattle:
            enterBattleField();
            break;
        case Type::HubToArena:
            enterPvPBattleField();
            break;
        default:
            break;
    }
}

// ----- Texture sheets -----

const std::vector<std::string>& TessaruneLoading::sheetsOf(LoadingArmature kind) {
    switch (kind) {
        case Kind::Battle:
            return s_vBattleFieldResource;
        case Kind::Arena:
            return s_vPvPBattleFieldResource;
        default:
            return s_vMainMenuResource;
    }
}

void TessaruneLoading::enterMainMenu() {
    // Figures are queued before sheets. The sample unit and the tip are put up in this call, so
    // they appear without waiting for a sheet.
    loadCardsArmature(Kind::Hub);
    if (m_type == Type::StartToHub)
        prefetchHub();
    loadSheets(Kind::Hub);
}

void TessaruneLoading::enterBattleField() {
    loadCardsArmature(Kind::Battle);
    loadSheets(Kind::Battle);
}

void TessaruneLoading::enterPvPBattleField() {
    loadCardsArmature(Kind::Arena);
    loadSheets(Kind::Arena);
}

// Warms the texture cache before a loading screen is needed. With null callbacks no sprite frames
// are registered and no counter moves; that is left to loadSheets and prefetchHub, which ask for
// the same paths later. The mipmap choice must match the one in loadSheets.
void TessaruneLoading::decodeStartAhead() {
    eng::TextureCache& cache = eng::TextureCache::getInstance();
    for (const std::string& sheet : s_vMainMenuResource)
        cache.addImageAsync(sheet, nullptr, mipmapsOf(sheet));
    for (const std::string& picture : s_vMainMenuPictures) cache.addImageAsync(picture, nullptr);
}

void TessaruneLoading::loadSheets(LoadingArmature kind) {
    // The cache may answer after the scene has changed, so the callback holds a weak reference and
    // does nothing once the screen is gone.
    const eng::WeakRef<TessaruneLoading> self(this);
    for (const std::string& sheet : sheetsOf(kind)) {
        const auto mipmaps = mipmapsOf(sheet);
        eng::TextureCache::getInstance().addImageAsync(
            sheet,
            [self, kind](eng::Texture2D* texture) {
                TessaruneLoading* screen = self.get();
                if (!screen || !texture)
                    return;
                switch (kind) {
                    case Kind::Battle:
                        screen->battleFieldResourceLoaded(texture);
                        break;
                    case Kind::Arena:
                        screen->battleFieldPvPResourceLoaded(texture);
                        break;
                    default:
                        screen->mainmenuResourceLoaded(texture);
                        break;
                }
            },
            mipmaps);
    }
}

void TessaruneLoading::mainmenuResourceLoaded(eng::Texture2D* texture) {
    resourceLoaded(Kind::Hub, texture);
}

void TessaruneLoading::battleFieldResourceLoaded(eng::Texture2D* texture) {
    resourceLoaded(Kind::Battle, texture);
}

void TessaruneLoading::battleFieldPvPResourceLoaded(eng::Texture2D* texture) {
    resourceLoaded(Kind::Arena, texture);
}

// The frames are registered before the count rises, so a count that is complete means the coming
// scene can look its sprites up by frame name. Sheets and figures add to the same counter.
void TessaruneLoading::resourceLoaded(LoadingArmature kind, eng::Texture2D* texture) {
    createSpriteFrameFromTexture2D(texture, sheetsOf(kind));
    ++m_loaded[index(kind)];
}

void TessaruneLoading::createSpriteFrameFromTexture2D(eng::Texture2D* texture,
                                                      const std::vector<std::string>& sheets) {
    const eng::TextureCache& cache = eng::TextureCache::getInstance();
    const std::string path = cache.getTextureFilePath(texture);
    // The callback brings a texture without its sheet name, so the list is searched for it, by the
    // cached object first and by file path second. A texture that matches neither registers no
    // frames.
    const auto found = std::ranges::find_if(sheets, [&](const std::string& sheet) {
        const eng::Texture2D* own = cache.getTextureForKey(sheet);
        return own == texture || sheet == path;
    });
    if (found == sheets.end())
        return;
    // Drops the four characters of ".png", so "a/b.png" becomes "a/b.plist". Sheet names in the
    // lists must therefore end in a three-letter extension.
    constexpr std::size_t kPngLength = 4;
    const std::string plist = found->substr(0, found->size() - kPngLength) + ".plist";
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist, texture);
}

// ----- Unit armatures -----

std::vector<eng::Ref<Card>> TessaruneLoading::cardsOf(LoadingArmature kind) {
    switch (kind) {
        // The enemy cards are made just to reach their prototypes. Pairs that are not valid kinds
        // are left out before a card is created from them.
        case Kind::Battle: {
            Player::CardList enemies;
            for (const auto& [camp, index] : MainGame::getEnemyCardsByType())
                if (Unit::isValidKind(camp, index))
                    enemies.push_back(Card::createEnemyCard(camp, index, 1, 1));
            return enemies;
        }
        case Kind::Arena:
            return player().opponentCards;
        default:
            return player().CardInBox;
    }
}

void TessaruneLoading::queueArmatureFiles(LoadingArmature kind) {
    // Without clearing, files of the previous load would remain queued and isReady would wait for
    // figures this load may not need.
    s_ToBeLoadedArmatureFiles.clear();
    for (const auto& card : cardsOf(kind))
        if (card && card->prototype)
            card->prototype->add2ToBeLoadedArmature();
}

void TessaruneLoading::loadCardsArmature(LoadingArmature kind) {
    // The figure shown comes from what is loaded already; a file still on its way is not.
    std::set<std::string> snapshot;
    // Taken before queueing, so the sample is picked from figures that can be drawn at once.
    std::ranges::copy_if(
        s_LoadedArmatureFiles, std::inserter(snapshot, snapshot.end()),
        [](const std::string& file) { return eng::ArmatureDataManager::getInstance().isFileLoaded(file); });
    queueArmatureFiles(kind);
    // When nothing was loaded yet this loads one queued file on the spot, which is why it must run
    // before the asynchronous requests below.
    const std::string shown = showArmatureInLoading(snapshot);
    // With an empty snapshot the shown file came from the queue and is loaded by now, so it is not
    // asked for again. From {a, b, c} with b shown, a and c remain. If b was the sole file the set
    // is empty, and isReady then expects no figure count.
    if (snapshot.empty())
        s_ToBeLoadedArmatureFiles.erase(shown);
    const eng::WeakRef<TessaruneLoading> self(this);
    for (const std::string& file : s_ToBeLoadedArmatureFiles) {
        eng::ArmatureDataManager::getInstance().addArmatureFileInfoAsync(
            file,
            [self, kind](float fraction) {
                if (TessaruneLoading* screen = self.get())
                    screen->armatureLoaded(kind, fraction);
            },
            this);
    }
}

void TessaruneLoading::prefetchHub() {
    // The pictures of the hub's town, sky and light, which it draws from its first frame, are decoded off
    // the engine's thread now. The unit figures that the hub keeps for its screens load after it has slid in.
    const eng::WeakRef<TessaruneLoading> self(this);
    for (const std::string& picture : s_vMainMenuPictures) {
        // Raised before the request, so a callback that runs at once cannot take the count below
        // zero. The callback ignores its texture and lowers the count whether or not the picture
        // could be read.
        ++m_prefetching;
        eng::TextureCache::getInstance().addImageAsync(picture, [self](eng::Texture2D* /*texture*/) {
            if (TessaruneLoading* screen = self.get())
                --screen->m_prefetching;
        });
    }
}

void TessaruneLoading::armatureInMainMenuLoaded(float fraction) {
    armatureLoaded(Kind::Hub, fraction);
}

void TessaruneLoading::armatureInBattleLoaded(float fraction) {
    armatureLoaded(Kind::Battle, fraction);
}

void TessaruneLoading::armatureInPvPBattleLoaded(float fraction) {
    armatureLoaded(Kind::Arena, fraction);
}

// The fraction covers the whole batch, so the batch adds one to the counter however many files it
// has: reports of 0.5 are ignored and the one of 1 counts. isReady adds one for figures to match.
void TessaruneLoading::armatureLoaded(LoadingArmature kind, float fraction) {
    constexpr float kWhole = 1.0f;
    if (fraction >= kWhole)
        ++m_loaded[index(kind)];
}

// ----- Sample unit and tip -----

std::string TessaruneLoading::chooseSampleFile(const std::set<std::string>& loaded) const {
    // Falls back on the queue when nothing is loaded, as on a first start; with both empty the
    // result is an empty string. The random range includes both ends, hence n - 1.
    const std::set<std::string>& from = loaded.empty() ? s_ToBeLoadedArmatureFiles : loaded;
    if (from.empty())
        return {};
    const int n = static_cast<int>(from.size());
    return Util::getSetElement(from, static_cast<std::size_t>(Util::random(0, n - 1)));
}

// Picks the figure, shows it and puts a tip below it. With no file there is no unit, but a tip is
// still shown.
std::string TessaruneLoading::showArmatureInLoading(const std::set<std::string>& loaded) {
    std::string file = chooseSampleFile(loaded);
    m_sampleFile = file;
    const auto [camp, kind] = getLoadingUnitInfor(animationName(file));
    if (!file.empty()) {
        // A file taken from the queue has no data yet and has to be read here, or the armature
        // could not be created.
        if (loaded.empty())
            eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file);
        addSampleUnit(animationName(file), camp, kind);
    }
    addTip(camp, kind);
    return file;
}

// Looks for the name inside the figure paths, camp by camp and kind by kind, and takes the first
// hit. The pair {0, 0} is both a real unit and the answer for an unknown name, so callers always
// get indices they can use.
std::pair<int, int> TessaruneLoading::getLoadingUnitInfor(const std::string& name) {
    for (int camp = 0; camp < Unit::kCampCount; ++camp) {
        for (int kind = 0; kind < Unit::kKindsPerCamp; ++kind) {
            const char* path = Unit::ARMATURE_FILE[Unit::slotOf(camp, kind)];
            if (path && std::string_view(path).find(name) != std::string_view::npos)
                return {camp, kind};
        }
    }
    return {0, 0};
}

void TessaruneLoading::addSampleUnit(const std::string& name, int camp, int kind) {
    m_pSampleUnit = eng::Armature::create(name);
    if (!m_pSampleUnit)
        return;
    const int slot = Unit::slotOf(camp, kind);
    // The bone is looked up by the unit's own shadow name, and a figure without it is left as it
    // is.
    if (eng::Bone* shadow = m_pSampleUnit->getBone(Unit::ARMATURE_SHADOWNAME[slot]))
        shadow->getDisplayManager()->setVisible(false);
    const eng::Vec2 at = anchorPoint();
    const float scale = Card::UNIT_ARMATURE_SCALE[slot];
    const char* movement = "walk";
    // Two units are placed by hand. The first is mirrored and raised by 140 instead of 30; the
    // second gets a fixed scale of 0.5 in place of its table value. The rest use the table value
    // times 1.5, so 0.4 becomes 0.6.
    if (camp == kDragonCamp && kind == kDragonKind) {
        m_pSampleUnit->setRotationSkewY(kMirrored);
        movement = "idle";
        m_pSampleUnit->setScale(scale * kDragonScale);
        m_pSampleUnit->setPosition({at.x, at.y + kDragonLift});
    } else if (camp == kPumpkinCamp && kind == kPumpkinKind) {
        movement = "idle";
        m_pSampleUnit->setScale(kPumpkinScale);
        m_pSampleUnit->setPosition({at.x, at.y + kPumpkinLift});
    } else {
        m_pSampleUnit->setScale(scale * kUnitScale);
        m_pSampleUnit->setPosition({at.x, at.y + kUnitLift});
    }
    m_pSampleUnit->getAnimation()->play(movement, -1, 1);
    addChild(m_pSampleUnit, kScreenZ);
}

std::wstring TessaruneLoading::chooseTip(int camp, int kind) const {
    const bool english = Util::sUseEnglish;
    const int draw = Util::random(1, kTipDraws);
    const auto& unitTips = english ? s_strUnitTips_en : s_strUnitTips;
    // Draws 7 to 10 give a general tip, so about four in ten. On the way to a battle the draw does
    // not count: a 9 still gives the unit's tip.
    const bool general = draw > kUnitTipUpTo && m_type != Type::HubToBattle;
    // The camp is not range-checked, so both tip tables need an entry for each camp that
    // getLoadingUnitInfor can return. The kind is checked, and one beyond its camp's list gets a
    // general tip.
    const auto& camps = unitTips[static_cast<std::size_t>(camp)];
    if (!general && static_cast<std::size_t>(kind) < camps.size())
        return camps[static_cast<std::size_t>(kind)];
    const auto& tips = english ? s_strGameTips_en : s_strGameTips;
    return tips[static_cast<std::size_t>(Util::random(0, static_cast<int>(tips.size()) - 1))];
}

void TessaruneLoading::addTip(int camp, int kind) {
    // The font config is shared by the whole game, so this size stays in it until other code sets
    // another.
    GameConstants::s_ttfConifg.fontSize = kTipFontSize;
    m_pTipLabel = eng::Label::createWithTTF(GameConstants::s_ttfConifg, Util::ws2Utf8(chooseTip(camp, kind)),
                                            eng::TextHAlignment::Center, kTipWrapWidth);
    m_pTipLabel->setDimensions(kTipDimensions.width, kTipDimensions.height);
    m_pTipLabel->setTextColor(eng::Color4B{255, 255, 255, 255});
    const eng::Vec2 at = anchorPoint();
    m_pTipLabel->setPosition({at.x, at.y - kTipDrop});
    addChild(m_pTipLabel, kScreenZ);
}

// ----- Card widgets -----

void TessaruneLoading::createCardView4CardBox() {
    // Handles one card per call. loadingFinished calls it once a frame, which spreads the work and
    // keeps the bar moving.
    CardView::registerNextCardInBox();
}

// ----- Per frame -----

void TessaruneLoading::update(float dt) {
    switch (m_type) {
        case Type::HubToBattle:
            loadingFinished(Kind::Battle, dt);
            break;
        case Type::HubToArena:
            loadingFinished(Kind::Arena, dt);
            break;
        case Type::StartToHub:
        case Type::BattleToHub:
        case Type::ArenaToHub:
            loadingFinished(Kind::Hub, dt);
            break;
        default:
            break;
    }
}

bool TessaruneLoading::isReady(LoadingArmature kind) const {
    // The number of sheets, plus one for the whole figure batch if files were queued. Five sheets
    // and three files make 6; five sheets and an empty queue make 5.
    const int expected =
        static_cast<int>(sheetsOf(kind).size()) + (s_ToBeLoadedArmatureFiles.empty() ? 0 : 1);
    // The prefetched pictures are counted apart from the sheets, and a single one outstanding
    // holds the switch back.
    bool ready = m_loaded[index(kind)] == expected && m_prefetching == 0;
    // On the first start the hub also needs a widget for each card in the box.
    if (m_type == Type::StartToHub)
        ready = ready && CardView::s_lCardViews.size() == player().CardInBox.size();
    return ready;
}

void TessaruneLoading::loadingFinished(LoadingArmature kind, float /*dt*/) {
    if (m_type == Type::StartToHub && CardView::s_lCardViews.size() < player().CardInBox.size())
        createCardView4CardBox();
    // The done flag stops a second switch, since update can still run while the transition slides.
    // Once ready at 96, the bar goes to 96 + 3 + 1 = 100, and the next frame finds it above 99 and
    // switches. A slow load lets the count climb past 99, and the switch then comes on the first
    // ready frame.
    if (isReady(kind) && !m_done[index(kind)]) {
        if (m_nProgress > kSwitchAbove)
            switchScene(kind);
        else
            m_nProgress += kReadyStep;
    }
    advanceBar();
}

void TessaruneLoading::letGoOfHiddenScene(LoadingLayer type) {
    // Relies on the order of the enum: types that load something must lie between these two.
    if (type < Type::StartToHub || type > Type::ArenaToHub)
        return;  // such a screen loads nothing and never leaves
    // Unit figures and the hub's sheets (card frames, dialogs, tutorial pointers) stay, as do the sheets
    // this screen loads and the one its bar is drawn from: the coming scene or the screen itself draws them,
    // and would otherwise load them again at its first frame. So do small pictures (digits, the card
    // widgets' numbers), which would free little for the file each reads again when drawn.
    constexpr std::size_t kLetGoFrom = std::size_t(256) << 10;
    eng::TextureCache& cache = eng::TextureCache::getInstance();
    std::set<const eng::Texture2D*> shared;
    // For the loads that lead to the hub both entries are the same list, and the set drops the
    // repeats. A sheet not loaded yet may add null, which equals no texture's address.
    for (const auto* sheets : {&s_vMainMenuResource, &sheetsOf(kindOf(type))})
        for (const std::string& sheet : *sheets) shared.insert(cache.getTextureForKey(sheet));
    for (const char* frame : {kBarBackgroundFrame, kBarFrame})
        if (const eng::SpriteFrame* found = eng::SpriteFrameCache::getInstance().findSpriteFrame(frame))
            shared.insert(found->getTexture());
    // True means the texture stays. The limit is 262144 bytes: a texture of exactly that size is
    // let go unless another condition keeps it.
    cache.letGoOfTextures([&](const eng::Texture2D& texture) {
        return texture.isMipmapped() || shared.contains(&texture) || texture.getStoredBytes() < kLetGoFrom;
    });
    eng::returnFreedMemory();
}

void TessaruneLoading::advanceBar() {
    // Counts even without a bar, because loadingFinished decides on the switch by this number.
    m_nProgress += kFrameStep;
    if (!m_pBar)
        return;
    // Counts 1 to 4 show 5 percent and count 5 shows 5 as well, so the bar starts visible and does
    // not jump back. Beyond 100 it stays full while the count goes on.
    if (m_nProgress <= kFloorUpTo)
        m_pBar->setPercent(kBarFloor);
    else
        m_pBar->setPercent(std::min(static_cast<float>(m_nProgress), kBarFull));
}

void TessaruneLoading::switchScene(LoadingArmature kind) {
    eng::Director* director = eng::Director::getInstance();
    switch (kind) {
        case Kind::Hub:
            // Marked done and reset before the new scene is built, in each of the three cases, so
            // a further update does not come here again.
            m_done[index(kind)] = true;
            m_loaded[index(kind)] = 0;
            director->replaceScene(
                eng::TransitionSlideInR::create(kSlideSeconds, MainMenuScene::createScene()));
            break;
        case Kind::Battle:
            m_done[index(kind)] = true;
            m_loaded[index(kind)] = 0;
            director->replaceScene(MainGame::createScene());
            break;
        case Kind::Arena:
            m_done[index(kind)] = true;
            m_loaded[index(kind)] = 0;
            director->replaceScene(eng::TransitionSlideInR::create(kSlideSeconds, PvPLayer::createScene()));
            break;
    }
}

void TessaruneLoading::onExitTransitionDidStart() {
    // Music started for the way back to the hub has to play on across the change of scene, so it
    // is stopped just for the two ways out of the hub.
    if (m_type == Type::HubToBattle || m_type == Type::HubToArena)
        eng::AudioEngine::getInstance().stopBackgroundMusic();
    eng::LayerColor::onExitTransitionDidStart();
}
