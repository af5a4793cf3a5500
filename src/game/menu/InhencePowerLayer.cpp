/*
 * Builds the hints panel from a layout file and turns a tap on one of its buttons into an opening
 * call on the hub. The hub creates the panel through the factory registered here; init then binds
 * the layout's widgets, adds the captions and, in English, swaps the pictures. The name tables,
 * the captions and the widget arrays share one index, 0 to 2, which stands for the same hint
 * throughout. Closing also goes through the hub, which owns the screen's slot.
 */
#include "menu/InhencePowerLayer.h"

#include <string>

#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "menu/MainMenuScene.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

constexpr const char* kCloseButtonName = "inhence_closeButton";
// The position in this table decides which screen the button opens in inhenceButtonCallBack, so
// reordering it means reordering the plates, tips, captions and that chain of tests as well.
constexpr std::array<const char*, InhencePowerLayer::kHintCount> kButtonNames = {
    "inhence_button1", "inhence_button2", "inhence_button3"};
constexpr std::array<const char*, InhencePowerLayer::kHintCount> kBackNames = {
    "Inhence_back1", "Inhence_back2", "Inhence_back3"};
constexpr std::array<const char*, InhencePowerLayer::kHintCount> kTipNames = {"Image_tip_1", "Image_tip_2",
                                                                              "Image_tip_3"};
constexpr std::array<const char*, InhencePowerLayer::kHintCount> kEnglishTips = {
    "en_inhence_label1.png", "en_inhence_label2.png", "en_inhence_label3.png"};
constexpr const char* kTitleName = "Inhence_title";
constexpr const char* kEnglishTitle = "en_inhence_title.png";
constexpr const char* kEnglishGoto = "en_inhence_goto.png";

/// One caption inside a hint's plate.
struct Caption {
    const char* chinese;
    const char* english;
    // Positions are in the plate's own coordinates, because the caption becomes its child. The two
    // languages have separate ones since the texts differ in length: the third caption sits at x
    // 250 in Chinese and 360 in English.
    eng::Vec2 at;
    eng::Vec2 atEnglish;
};
constexpr std::array<Caption, InhencePowerLayer::kHintCount> kCaptions = {{
    {"升级进化", "Upgrade or Evolve", {250, 130}, {326, 130}},
    {"购买卡牌", "Buy card", {250, 130}, {251, 130}},
    {"升级城矿", "Upgrade mine or castle", {250, 130}, {360, 130}},
}};
constexpr int kCaptionSize = 30;
constexpr eng::Color4B kCaptionColour{190, 78, 28, 255};

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kBackSound = "Audio/MainMenu/back_click";

}  // namespace

void InhencePowerLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    // The panel needs none of the arguments. No back handler is set, so the back action closes it
    // with the hub's plain hideLayer.
    factory.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* { return create(); };
    MainMenuScene::setScreenFactory(MainMenuScene::Screen::Inhence, std::move(factory));
}

InhencePowerLayer* InhencePowerLayer::create() {
    return eng::create<InhencePowerLayer>();
}

bool InhencePowerLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    eng::ui::Widget* root = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    // Binding comes before the captions and the English pictures, which use m_backs and m_buttons
    // without null checks. A layout lacking a required widget makes init fail here.
    if (!root || !bindWidgets(root))
        return false;
    addChild(root);
    setContentSize(root->getContentSize());
    addCommonFrame(root->getLocalZOrder(), true, true, 0);
    addCaptions();
    if (Util::sUseEnglish)
        useEnglishImages(root);
    return true;
}

// Finds the close button, the three hint buttons and their plates, and attaches the touch
// handlers. Returns false at the first one missing; the tips and the title are not checked, as the
// panel works without them.
bool InhencePowerLayer::bindWidgets(eng::ui::Widget* root) {
    using eng::ui::Helper;
    using eng::ui::TouchEventType;
    using eng::ui::Widget;
    m_pCloseButton = Helper::bind<eng::ui::Button>(root, kCloseButtonName);
    if (!m_pCloseButton)
        return false;
    m_pCloseButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { inhenceCloseButtonCallBack(sender, type); });
    for (std::size_t i = 0; i < kHintCount; ++i) {
        m_buttons[i] = Helper::bind<eng::ui::Button>(root, kButtonNames[i]);
        m_backs[i] = Helper::bind<Widget>(root, kBackNames[i]);
        if (!m_buttons[i] || !m_backs[i])
            return false;
        m_buttons[i]->addTouchEventListener(
            [this](Widget* sender, TouchEventType type) { inhenceButtonCallBack(sender, type); });
    }
    return true;
}

void InhencePowerLayer::addCaptions() {
    const bool english = Util::sUseEnglish;
    for (std::size_t i = 0; i < kHintCount; ++i) {
        // The font configuration is shared, so the size has to be set before the label is made
        // from it; it stays at 30 afterwards.
        GameConstants::s_ttfConifg.fontSize = kCaptionSize;
        eng::Label* caption = eng::Label::createWithTTF(
            GameConstants::s_ttfConifg, english ? kCaptions[i].english : kCaptions[i].chinese);
        caption->setTextColor(kCaptionColour);
        caption->setPosition(english ? kCaptions[i].atEnglish : kCaptions[i].at);
        m_backs[i]->addChild(caption);
    }
}

void InhencePowerLayer::useEnglishImages(eng::ui::Widget* root) {
    using eng::ui::Helper;
    // A missing title or tip image is tolerated: the layout's picture simply stays as it is.
    if (auto* title = Helper::bind<eng::ui::ImageView>(root, kTitleName))
        title->loadTexture(kEnglishTitle);
    for (std::size_t i = 0; i < kHintCount; ++i) {
        if (auto* tip = Helper::bind<eng::ui::ImageView>(root, kTipNames[i]))
            tip->loadTexture(kEnglishTips[i]);
        // The goto picture is the same for the three buttons, and bindWidgets has already made
        // sure they exist.
        m_buttons[i]->loadTextureNormal(kEnglishGoto);
    }
}

void InhencePowerLayer::inhenceButtonCallBack(eng::ui::Widget* sender, eng::ui::TouchEventType type) {
    // The handler is also called for the other phases of a touch; acting on the end alone gives
    // one action per tap.
    if (type != eng::ui::TouchEventType::Ended)
        return;
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (!hub)
        return;
    // Button 0 leads to the card collection, 1 to the card recruit shop and 2 to the castle, in
    // the order of kCaptions.
    if (sender == m_buttons[0])
        hub->showBagLayer();
    else if (sender == m_buttons[1])
        hub->showDrawCardLayer();
    else if (sender == m_buttons[2])
        hub->showCastleLayer();
    // The target screen is opened first, while the hints are still open; the hints are closed
    // after it.
    hub->hideInhenceLayer();
    Util::playSound(kClickSound);
}

void InhencePowerLayer::inhenceCloseButtonCallBack(eng::ui::Widget* /*sender*/,
                                                   eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended)
        return;
    // The sound plays even when there is no hub to close the panel.
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->hideInhenceLayer();
    Util::playSound(kBackSound);
}
