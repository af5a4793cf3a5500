/*
 * Builds the sample's two scenes from engine nodes and turns their input into log lines, sounds
 * and scene changes. `MainScene::init` fills the shared frame and armature caches, then runs its
 * add steps in a fixed order, because some of them look up nodes made by earlier ones. Clicks and
 * keys end in `countClick`, `backKey` or `hostKey`, which change the nodes remembered in members
 * or call the host. The scenes replace one another through `slideTo`, and each change builds a
 * fresh scene, so no state passes between them. `SecondScene` also starts two background loads,
 * whose callbacks add nodes once the data is there.
 */
#include "SampleScenes.h"

#include <algorithm>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/GLProgram.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Transition.h"
#include "engine/system/Analytics.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace sample {
namespace {

constexpr const char* kTitleFont = "fonts/ARLRDBD.TTF";
constexpr const char* kSheet = "sample/sheet.plist";
constexpr const char* kLayout = "sample/SampleLayout.ExportJson";
constexpr const char* kKnightFile = "sample/knight.ExportJson";
// The armature's name inside `kKnightFile`, not a path; `Armature::create` finds the rig by it
// once that file is loaded.
constexpr const char* kKnight = "knight";
constexpr const char* kGreyShader = "sample/greyScale.fsh";
constexpr const char* kBanner = "sample/banner.png";
constexpr float kSlideSeconds = 0.5f;

// Columns: texts on the left, the layout on the right, everything else between (fits 960 points and more).
constexpr float kLeftCentre = 160;
// Used only to work out positions and never applied to the layout, so it has to agree with the
// width stored in the `kLayout` file.
constexpr float kLayoutWidth = 360;
constexpr float kLayoutMargin = 10;
// Right edge of the left column: its widest pieces are 280 points wide and centred on 160, so they
// span 20 to 300.
constexpr float kLeftColumnEnd = 300;

// Drawing order among a scene's direct children: a negative value puts a node behind those added
// without an order, which get 0.
enum Z : int { kZBackdrop = -10, kZContent = 0, kZNotice = 100 };

constexpr eng::Color4B kOutline{58, 34, 19, 255};
constexpr eng::Color4B kInk{90, 50, 20, 255};
constexpr eng::Color4B kCream{255, 244, 220, 255};

// Returns the label without a position or a parent; the caller sets both.
eng::Label* titleLabel(const std::string& text, float size) {
    eng::Label* label = eng::Label::createWithTTF(text, kTitleFont, size);
    label->enableOutline(kOutline, 3);
    return label;
}

// The frame must already be in the sprite frame cache, so a sheet has to be loaded first. `at` is
// in the coordinates of the parent that the caller adds the sprite to.
eng::Sprite* frameSprite(const std::string& frame, eng::Vec2 at) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(at);
    return sprite;
}

// Each round starts from the state that the last one left, so the actions passed here end where
// they began, or set absolute values; otherwise the node would drift or jump.
eng::Action* forever(eng::ActionInterval* action) {
    return eng::RepeatForever::create(action);
}

}  // namespace

// Replaces the running scene instead of stacking the new one on it, so there is nothing to pop on
// the way back and `goBack` has to build the first scene again.
void slideTo(eng::Scene* scene) {
    eng::Director::getInstance()->replaceScene(eng::TransitionSlideInR::create(kSlideSeconds, scene));
}

// The folder comes from a macro that the build must define. The application adds it as a search
// path before it makes the first scene, which lets the paths here stay relative, such as
// "sample/crest.png".
const char* assetFolder() {
    return MARVOLT_SAMPLE_ASSETS;
}

// ----- The first scene -----

MainScene* MainScene::create() {
    return eng::create<MainScene>();
}

bool MainScene::init() {
    if (!Scene::init())
        return false;
    // Both loads come before the add steps, which ask for frames such as "coin.png" and for the
    // knight by name alone.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    eng::ArmatureDataManager::getInstance().addArmatureFileInfo(kKnightFile);
    addBackdrop();
    addTexts();
    addPictures();
    addProgressAndClipping();
    addMotion();
    addLayout();
    listen();
    return true;
}

void MainScene::addBackdrop() {
    eng::Size size = getContentSize();
    // One step below the backdrop, so that this plain colour shows wherever the picture doesn't
    // reach or is transparent.
    addChild(eng::LayerColor::create({24, 32, 48, 255}), kZBackdrop - 1);
    eng::Sprite* backdrop = eng::Sprite::create("sample/backdrop.png");
    backdrop->setName("Sprite_backdrop");
    backdrop->setPosition(size.width / 2, size.height / 2);
    // Widens the picture to the scene but never shrinks it: a picture 1136 wide in a scene 1420
    // wide is scaled by 1.25, while in one 960 wide it keeps its size and overhangs. The scale is
    // uniform, so the height grows with it.
    backdrop->setScale(std::max(size.width / backdrop->getContentSize().width, 1.0f));
    addChild(backdrop, kZBackdrop);
}

void MainScene::addTexts() {
    eng::Label* title = titleLabel("Marvolt sample", 40);
    title->setName("Label_title");
    title->setPosition(kLeftCentre, 600);
    title->runAction(forever(eng::Sequence::create(eng::TintTo::create(1.5f, 255, 220, 120),
                                                   eng::TintTo::create(1.5f, 255, 255, 255))));
    addChild(title);

    eng::Scale9Sprite* board = eng::Scale9Sprite::createWithSpriteFrameName("panel.png", {32, 32, 32, 32});
    board->setName("Scale9_board");
    board->setContentSize({280, 170});
    board->setPosition(kLeftCentre, 470);
    addChild(board);
    eng::Label* wrapped =
        eng::Label::createWithTTF("A label that wraps its words within 240 points, centred on the board.",
                                  kTitleFont, 20, {240, 0}, eng::TextHAlignment::Center);
    wrapped->setName("Label_wrapped");
    wrapped->setTextColor(kCream);
    // The centre of the 280 by 170 board, since a child's position counts from its parent's lower
    // left corner. Change it together with the board's size.
    wrapped->setPosition(140, 85);
    board->addChild(wrapped);

    eng::Label* chinese =
        eng::Label::createWithSystemFont("这是一段中文文字，会在宽度之内自动换行，并带有阴影。", "", 22,
                                         {250, 0}, eng::TextHAlignment::Center);
    chinese->setName("Label_chinese");
    chinese->enableShadow({0, 0, 0, 200}, {2, -2});
    chinese->setPosition(kLeftCentre, 330);
    addChild(chinese);

    eng::LayerColor* strip = eng::LayerColor::create({40, 24, 12, 170}, 280, 120);
    strip->setName("Layer_strip");
    // A colour layer is placed by its lower left corner, unlike the centred nodes above, hence
    // half its width of 280 is taken off: it spans 20 to 300.
    strip->setPosition(kLeftCentre - 140, 150);
    addChild(strip);
    eng::Label* seconds = titleLabel("Seconds", 20);
    seconds->setPosition(140, 92);
    strip->addChild(seconds);
    // Each digit is a cell of 20 by 32 in the picture, counted from '0', so '3' is the fourth
    // cell. The text may hold only characters that the picture has cells for.
    eng::LabelAtlas* counter = eng::LabelAtlas::create("0", "sample/digits.png", 20, 32, U'0');
    counter->setName("Atlas_seconds");
    counter->setPosition(140, 45);
    strip->addChild(counter);
    // Whole seconds of play, counted by the scheduler so that a driven run shows the same figure each time.
    counter->schedule(
        [counter, elapsed = 0](float) mutable { counter->setString(std::to_string(++elapsed)); }, 1.0f,
        "count seconds");
}

void MainScene::addPictures() {
    // Centre of the gap between the left column and the layout. In a scene 1136 wide the gap runs
    // from 300 to 766, so the middle is 533; at 960 it runs from 300 to 590 and the middle is 445.
    float middle = (kLeftColumnEnd + getContentSize().width - kLayoutWidth - kLayoutMargin) / 2;
    // The node has no picture of its own: it carries everything in the middle, so that children
    // can use x offsets around 0 and follow the width together. Later steps find it by its name.
    auto* column = eng::Node::create();
    column->setName("Node_middle");
    column->setPosition(middle, 0);
    addChild(column);

    eng::Sprite* crest = eng::Sprite::create("sample/crest.png");
    crest->setName("Sprite_crest");
    crest->setScale(0.7f);
    crest->setPosition(-70, 560);
    column->addChild(crest);
    eng::Sprite* grey = eng::Sprite::create("sample/crest.png");
    grey->setName("Sprite_grey");
    grey->setScale(0.7f);
    grey->setPosition(70, 560);
    // Without a program the sprite keeps its default one and shows in colour; the scene is built
    // all the same.
    if (eng::GLProgram* program = eng::GLProgramCache::getInstance().getProgramForFragmentFile(kGreyShader))
        grey->setGLProgram(program);
    column->addChild(grey);

    // The four small sprites sit 70 points apart, from -105 to 105, evenly about the column's
    // centre.
    eng::Sprite* coin = frameSprite("coin.png", {-105, 440});
    coin->runAction(
        forever(eng::Sequence::create(eng::EaseSineInOut::create(eng::MoveBy::create(0.8f, {0, 14})),
                                      eng::EaseSineInOut::create(eng::MoveBy::create(0.8f, {0, -14})))));
    column->addChild(coin);
    eng::Sprite* gem = frameSprite("gem.png", {-35, 440});
    gem->runAction(forever(eng::Sequence::create(eng::EaseBackOut::create(eng::ScaleTo::create(0.6f, 1.2f)),
                                                 eng::EaseBackIn::create(eng::ScaleTo::create(0.6f, 1.0f)))));
    column->addChild(gem);
    eng::Sprite* star = frameSprite("star.png", {35, 440});
    // A full turn every three seconds ends at the starting angle, so the rounds join without a
    // visible step.
    star->runAction(forever(eng::RotateBy::create(3.0f, 360)));
    column->addChild(star);
    eng::Sprite* fading = frameSprite("star.png", {105, 440});
    // Fades to an opacity of 60 out of 255, not to 0, so the star stays visible at every moment.
    fading->runAction(forever(eng::Sequence::create(eng::EaseIn::create(eng::FadeTo::create(1.0f, 60), 2.0f),
                                                    eng::EaseOut::create(eng::FadeIn::create(1.0f), 2.0f))));
    column->addChild(fading);
}

void MainScene::addProgressAndClipping() {
    // Needs the node that `addPictures` makes, so that step must come first.
    eng::Node* column = getChildByName("Node_middle");

    eng::ProgressTimer* radial =
        eng::ProgressTimer::create(eng::Sprite::createWithSpriteFrameName("coin.png"));
    radial->setName("Progress_radial");
    radial->setType(eng::ProgressTimer::Type::Radial);
    radial->setPosition(-95, 340);
    // Sets its own start value, so each round begins again at 0. The bar below uses `ProgressTo`,
    // which goes on from the current value and therefore needs the way back to 0 in its sequence.
    radial->runAction(forever(eng::ProgressFromTo::create(2.0f, 0, 100)));
    column->addChild(radial);
    column->addChild(frameSprite("bar_back.png", {45, 340}));
    eng::ProgressTimer* bar =
        eng::ProgressTimer::create(eng::Sprite::createWithSpriteFrameName("bar_fill.png"));
    bar->setName("Progress_bar");
    bar->setType(eng::ProgressTimer::Type::Bar);
    // The midpoint on the left edge and a change rate in x alone make the bar grow from left to
    // right at full height: at 50 percent its left half shows.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPosition(45, 340);
    bar->runAction(
        forever(eng::Sequence::create(eng::ProgressTo::create(1.5f, 100), eng::ProgressTo::create(1.5f, 0))));
    // Must directly follow the bar's background, with no child added between them. The loop below
    // finds the background as the last child but one: with nine children in the column that is
    // index 7, after six pictures and the radial timer.
    column->addChild(bar);
    // The bar is wider than the column at 960 points: halve both.
    for (eng::Node* node :
         {column->getChildren()[column->getChildrenCount() - 2].get(), static_cast<eng::Node*>(bar)})
        node->setScale(0.55f, 1.0f);

    // Normal clipping: the checker shows only inside the star.
    eng::Sprite* starStencil = eng::Sprite::createWithSpriteFrameName("star.png");
    starStencil->setScale(1.4f);
    // The star is passed as the stencil and not added as a child, so it shapes what is seen
    // without being drawn itself.
    eng::ClippingNode* clip = eng::ClippingNode::create(starStencil);
    clip->setName("Clip_star");
    // Only stencil pixels with an alpha above one half count. Without a threshold the sprite's
    // whole rectangle would clip, not the star's outline.
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(-70, 230);
    clip->addChild(eng::Sprite::createWithSpriteFrameName("tiles.png"));
    // Turns the stencil alone: the star-shaped window rotates while the tiles behind it stand
    // still.
    starStencil->runAction(forever(eng::RotateBy::create(6.0f, -360)));
    column->addChild(clip);

    // Inverted clipping: a coin-shaped hole through a wooden board.
    eng::Sprite* hole = eng::Sprite::createWithSpriteFrameName("coin.png");
    hole->setScale(0.8f);
    eng::ClippingNode* cut = eng::ClippingNode::create(hole);
    cut->setName("Clip_hole");
    cut->setInverted(true);
    cut->setAlphaThreshold(0.5f);
    cut->setPosition(70, 230);
    eng::Scale9Sprite* board = eng::Scale9Sprite::createWithSpriteFrameName("panel.png", {32, 32, 32, 32});
    board->setContentSize({110, 110});
    cut->addChild(board);
    // Moves only the stencil, so the hole slides 18 points to the right and back across a board
    // that stays in place.
    hole->runAction(forever(
        eng::Sequence::create(eng::MoveBy::create(1.0f, {18, 0}), eng::MoveBy::create(1.0f, {-18, 0}))));
    column->addChild(cut);
}

void MainScene::addMotion() {
    eng::Node* column = getChildByName("Node_middle");
    eng::Armature* knight = eng::Armature::create(kKnight);
    knight->setName("Armature_knight");
    knight->setPosition(-65, 40);
    knight->setScale(1.1f);
    column->addChild(knight);
    // Stands, strikes, walks, and starts again: every movement in turn.
    knight->getAnimation()->setMovementEventCallFunc(
        [](eng::Armature* armature, eng::MovementEventType type, const std::string& movement) {
            // Only the end of "attack" leads on to "walk"; other movements that complete, "walk"
            // among them, start nothing here.
            if (type == eng::MovementEventType::Complete && movement == "attack")
                armature->getAnimation()->play("walk");
        });
    // Covers the first two seconds, until the scheduled task below makes its first change.
    knight->getAnimation()->play("idle");
    // `turn` lives in the lambda and is raised before the test: the first call sees 1 and plays
    // "attack", the second sees 2 and plays "idle". The walk that follows an attack thus lasts
    // until the next even turn.
    knight->schedule(
        [knight, turn = 0](float) mutable { knight->getAnimation()->play(++turn % 2 ? "attack" : "idle"); },
        2.0f, "next movement");

    eng::ParticleSystem* sparks = eng::ParticleSystem::create("sample/sparks.plist");
    sparks->setName("Particles_sparks");
    // A fixed seed gives the sparks the same random sequence in each run, which keeps screenshots
    // comparable.
    sparks->setRandomSeed(7);
    sparks->setPosition(75, 60);
    column->addChild(sparks);
}

// When the layout can't be read the scene goes on without it: the two click members stay null, and
// the buttons, the loading bar and the edit box are missing.
void MainScene::addLayout() {
    eng::ui::Widget* layout = eng::ui::LayoutReader::widgetFromFile(kLayout);
    if (!layout)
        return;
    // In a scene 1136 wide the layout starts at x 766 and ends at 1126, which leaves the margin of
    // 10 on the right.
    layout->setPosition(getContentSize().width - kLayoutWidth - kLayoutMargin, 20);
    addChild(layout);
    using eng::ui::Helper;
    // Either pointer may be null if the layout lacks that name, so `countClick` tests both before
    // use. They don't own the widgets, which belong to the layout under this scene.
    clicksText_ = Helper::bind<eng::ui::Text>(layout, "Label_clicks");
    clicksAtlas_ = Helper::bind<eng::ui::TextAtlas>(layout, "Atlas_clicks");
    if (auto* button = Helper::bind<eng::ui::Button>(layout, "Button_count"))
        button->addClickEventListener([this](eng::ui::Widget*) { countClick(); });
    if (auto* next = Helper::bind<eng::ui::Button>(layout, "Button_next"))
        next->addClickEventListener([](eng::ui::Widget*) {
            logEvent("SAMPLE_SCENE", "SCENE", "second");
            slideTo(SecondScene::create());
        });
    if (auto* bar = Helper::bind<eng::ui::LoadingBar>(layout, "LoadingBar_load")) {
        // Adds 20 percent a second whatever the frame rate, so filling takes about five seconds.
        // The step that finds 100 or more starts again at 0.
        bar->schedule(
            [bar](float dt) { bar->setPercent(bar->getPercent() >= 100 ? 0 : bar->getPercent() + dt * 20); },
            "fill");
    }
    // Edit boxes are made in code: the layout format has no class for them.
    eng::ui::EditBox* edit = eng::ui::EditBox::create({200, 38}, "field.png");
    edit->setName("EditBox_message");
    edit->setPlaceHolder("Say something");
    edit->setFont(kTitleFont, 20);
    edit->setFontColor({60, 40, 20});
    // In the layout's coordinates: 180 is half of its 360 points.
    edit->setPosition({180, 342});
    layout->addChild(edit);
}

void MainScene::listen() {
    auto* touches = eng::EventListenerTouchOneByOne::create();
    // Hears every touch before the widgets and lets them have it too.
    touches->setSwallowTouches(false);
    // Returning true claims the touch; after false the listener would not hear its end, and no tap
    // would be logged.
    touches->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    touches->onTouchEnded = [](eng::Touch* touch, eng::Event*) {
        eng::Vec2 at = touch->getLocation();
        // The casts cut off the fraction, so a touch at 12.9, 40.2 is logged as "12,40".
        logEvent("SAMPLE_TAP", "AT", std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
    };
    getEventDispatcher()->addEventListenerWithFixedPriority(touches, -1);

    auto* keys = eng::EventListenerKeyboard::create();
    // Acts on release, so holding a key down counts once. Back is handled here, and every other
    // key goes to `hostKey`, which ignores those it doesn't know.
    keys->onKeyReleased = [this](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::Back)
            backKey();
        else
            hostKey(key);
    };
    // Tied to this scene, so the listener goes when the scene does; that is what lets its lambda
    // hold a bare `this`.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    eng::Size size = getContentSize();
    auto* notice = eng::LayerColor::create({20, 20, 30, 220}, 420, 70);
    notice->setName("Notice_back");
    // Centred and 20 points below the top edge: in a scene of 1136 by 640 it starts at 358, 550
    // and is 70 high, so it ends at 620.
    notice->setPosition((size.width - 420) / 2, size.height - 90);
    notice->setVisible(false);
    eng::Label* text = titleLabel("Back key pressed", 30);
    text->setPosition(210, 35);
    notice->addChild(text);
    addChild(notice, kZNotice);
    // Kept for `backKey`, which uses it without a test, so `init` must reach this line before any
    // key arrives. The scene owns the node as its child.
    notice_ = notice;
}

// Counts before it reports, so the first click gives 1 everywhere. The sound, the analytics event
// and the log line don't depend on the layout's texts being there.
void MainScene::countClick() {
    ++clicks_;
    if (clicksText_)
        clicksText_->setString("Clicks: " + std::to_string(clicks_));
    if (clicksAtlas_)
        clicksAtlas_->setString(std::to_string(clicks_));
    eng::AudioEngine::getInstance().playEffect(kClick);
    eng::Analytics::event("sample_click", std::to_string(clicks_));
    logEvent("SAMPLE_CLICK", "COUNT", std::to_string(clicks_));
}

// Toggles: the first press shows the notice and the next one hides it. Both are logged alike, so
// the log alone doesn't tell which state is showing.
void MainScene::backKey() {
    notice_->setVisible(!notice_->isVisible());
    logEvent("SAMPLE_KEY", "KEY", "back");
}

// ----- The second scene -----

SecondScene* SecondScene::create() {
    return eng::create<SecondScene>();
}

// Loads no sheet of its own: "parchment.png" and the other frames must already be in the shared
// cache, which `MainScene::init` fills. This scene can't be the first to run unless that load
// moves here.
bool SecondScene::init() {
    if (!Scene::init())
        return false;
    eng::Size size = getContentSize();
    addChild(eng::LayerColor::create({52, 38, 70, 255}));
    eng::Scale9Sprite* board =
        eng::Scale9Sprite::createWithSpriteFrameName("parchment.png", {24, 24, 48, 48});
    board->setContentSize({520, 360});
    board->setPosition(size.width / 2, size.height / 2);
    addChild(board);
    eng::Label* title = titleLabel("The second scene", 36);
    title->setName("Label_second");
    title->setPosition(260, 310);
    board->addChild(title);
    eng::Sprite* crest = eng::Sprite::create("sample/crest.png");
    crest->setPosition(260, 190);
    crest->runAction(forever(eng::Sequence::create(
        eng::EaseElasticOut::create(eng::ScaleTo::create(1.2f, 1.1f)), eng::ScaleTo::create(0.6f, 1.0f))));
    board->addChild(crest);

    eng::ui::Button* back = eng::ui::Button::create("button.png", "button_pressed.png");
    back->setName("Button_back");
    back->setTitleText("Back");
    back->setTitleFontName(kTitleFont);
    back->setTitleFontSize(26);
    back->setPosition({260, 60});
    // The button and the back key share `goBack`, so its guard also covers a press of both.
    back->addClickEventListener([this](eng::ui::Widget*) { goBack(); });
    board->addChild(back);

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::Back)
            goBack();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    loadInBackground();
    return true;
}

void SecondScene::loadInBackground() {
    // A loose picture and a rig, loaded on the loaders' threads as a game loads a level, appear when ready.
    eng::Ref<SecondScene> self(this);
    eng::TextureCache::getInstance().addImageAsync(kBanner, [self](eng::Texture2D* texture) {
        // A picture that failed to load leaves the scene without its banner and does nothing else.
        if (!texture)
            return;
        eng::Sprite* banner = eng::Sprite::createWithTexture(texture);
        banner->setName("Sprite_loaded");
        banner->setScale(0.5f);
        // The board is 360 high and centred, so in a scene 640 high it ends at 500; 570 puts the
        // banner above it.
        banner->setPosition(self->getContentSize().width / 2, 570);
        self->addChild(banner);
    });
    eng::ArmatureDataManager::getInstance().addArmatureFileInfoAsync(
        kKnightFile,
        [self](float done) {
            // Called with the share done so far. Acting before it reaches 1 could ask for a rig
            // that isn't complete, and would add a knight for every call.
            if (done < 1)
                return;
            eng::Armature* knight = eng::Armature::create(kKnight);
            knight->setName("Armature_walker");
            // Start of the walk: x goes from 160 to 400 and back, and the last step restores the
            // scale of 1, so each round starts at the same place facing right.
            knight->setPosition(160, 60);
            knight->getAnimation()->play("walk");
            // Walks to the right and back, facing the way it goes.
            knight->runAction(
                forever(eng::Sequence::create(eng::MoveBy::create(3.0f, {240, 0}),
                                              eng::CallFunc::create([knight] { knight->setScaleX(-1); }),
                                              eng::MoveBy::create(3.0f, {-240, 0}),
                                              eng::CallFunc::create([knight] { knight->setScaleX(1); }))));
            self->addChild(knight);
        },
        this);
}

// The first call finds false, stores true and goes on; later ones find true and return, so
// repeated presses during the slide log and slide once. The flag is never reset, as each visit
// gets a new scene.
void SecondScene::goBack() {
    if (std::exchange(leaving_, true))
        return;
    logEvent("SAMPLE_SCENE", "SCENE", "main");
    slideTo(MainScene::create());
}

}  // namespace sample
