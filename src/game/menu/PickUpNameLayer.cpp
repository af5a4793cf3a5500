/*
 * Lets the player type or roll a name, checks it against the refused words and hands it to the
 * profile, the hub's name plate and the cloud. Building fails if the layout or one of its four
 * widgets is missing, so the later steps use the widgets without null checks. An accepted name
 * runs from okButtonCallBack through isRefusedName to ApplyNewPlayerName, which also ends the
 * tutorial's naming step. The screen is hidden through its slot in the hub, by OK or by the back
 * key.
 */
#include "menu/PickUpNameLayer.h"

#include <vector>

#include "cloud/Networker.h"
#include "data/Player.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/system/Analytics.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "menu/MainMenuScene.h"
#include "menu/NamePlate.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using Screen = MainMenuScene::Screen;

constexpr int kTitleFontSize = 34;
constexpr eng::Size kEditBoxSize{270, 30};
constexpr eng::Vec2 kEditBoxPosition{320, 325};
constexpr int kEditFontSize = 26;
constexpr int kEditFontSizeEnglish = 22;
constexpr int kReturnType = 1;
constexpr int kMaxNameLength = 200;
constexpr const char* kPlaceholder = "请输入玩家名称";
constexpr const char* kPlaceholderEnglish = "Enter your name";

constexpr const char* kBackdropFrame = "small_dlg_bg_2.png";
constexpr eng::Vec2 kBackdropPosition{480, 320};
constexpr int kBackdropZ = -3;

constexpr const char* kEnglishTitle = "en_pick_up_name_title.png";
constexpr const char* kEnglishOk = "en_PickName_ok.png";
constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kDiceSound = "Audio/MainMenu/dice";

/// The step at which the first name is given; applying it advances the tutorial.
constexpr int kNamingStep = 1;
constexpr const char* kNamingLevel = "tutor1";

Player& player() {
    return *Player::getInstance();
}

}  // namespace

void PickUpNameLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* { return create(); };
    // The hub passes the screen as a plain eng::Layer, so the cast finds its type again, and a
    // layer of another type is ignored.
    factory.back = [](eng::Layer* layer) {
        if (auto* screen = dynamic_cast<PickUpNameLayer*>(layer))
            screen->backKeyHandler();
    };
    MainMenuScene::setScreenFactory(Screen::PickUpName, std::move(factory));
}

PickUpNameLayer* PickUpNameLayer::create() {
    return eng::create<PickUpNameLayer>();
}

bool PickUpNameLayer::init() {
    return BackkeyInterface::init() && initWidgets();
}

bool PickUpNameLayer::initWidgets() {
    eng::ui::Widget* root = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    // The widgets are bound before the root is added, so a layout that lacks one of them leaves
    // nothing of itself on the layer.
    if (!root || !bindWidgets(root))
        return false;
    addChild(root);
    setContentSize(root->getContentSize());
    Util::setFontNameAndSize(m_pTitleLabel, kTitleFontSize);
    if (eng::Sprite* backdrop = eng::Sprite::createWithSpriteFrameName(kBackdropFrame)) {
        backdrop->setPosition(kBackdropPosition);
        // The negative z orders the backdrop below the root's children that stand at 0 or higher.
        root->addChild(backdrop, kBackdropZ);
    }
    useLanguageImages();
    createEditBox();
    return true;
}

bool PickUpNameLayer::bindWidgets(eng::ui::Widget* root) {
    using eng::ui::Helper;
    m_pTitleImage = Helper::bind<eng::ui::ImageView>(root, kTitleImageName);
    m_pTitleLabel = Helper::bind<eng::ui::Text>(root, kTitleLabelName);
    m_pRandomButton = Helper::bind<eng::ui::Button>(root, kRandomButtonName);
    m_pOkButton = Helper::bind<eng::ui::Button>(root, kOkButtonName);
    if (!m_pTitleImage || !m_pTitleLabel || !m_pRandomButton || !m_pOkButton)
        return false;
    using eng::ui::TouchEventType;
    using eng::ui::Widget;
    m_pRandomButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { randomNameButtonCallBack(sender, type); });
    m_pOkButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { okButtonCallBack(sender, type); });
    return true;
}

void PickUpNameLayer::useLanguageImages() {
    // In the other language the pictures set in the layout stay as they are.
    if (!Util::sUseEnglish)
        return;
    m_pTitleImage->loadTexture(kEnglishTitle);
    m_pOkButton->loadTextureNormal(kEnglishOk);
}

void PickUpNameLayer::createEditBox() {
    const bool english = Util::sUseEnglish;
    m_pEditBox = eng::ui::EditBox::create(kEditBoxSize, kEditBoxBackground);
    // Anchored at the middle of its left edge, the 270 by 30 box covers x 320 to 590 and y 310 to
    // 340.
    m_pEditBox->setAnchorPoint({0, 0.5f});
    m_pEditBox->setPosition(kEditBoxPosition);
    // The game's font stands in for the device font the box asks for elsewhere.
    const int size = english ? kEditFontSizeEnglish : kEditFontSize;
    m_pEditBox->setFont(GameConstants::FONT_RESOURCE, static_cast<float>(size));
    m_pEditBox->setFontColor(eng::Color3B::WHITE);
    m_pEditBox->setPlaceHolder(english ? kPlaceholderEnglish : kPlaceholder);
    m_pEditBox->setPlaceholderFont(GameConstants::FONT_RESOURCE, static_cast<float>(size));
    m_pEditBox->setPlaceholderFontColor(eng::Color3B::WHITE);
    m_pEditBox->setReturnType(kReturnType);
    m_pEditBox->setMaxLength(kMaxNameLength);
    if (eng::Node* background = m_pEditBox->getBackground())
        background->setColor(eng::Color3B::GREEN);
    m_pEditBox->setDelegate(this);
    // A name the profile already has is put in as text to edit; the placeholder serves a profile
    // without one.
    if (!player().Name.empty())
        m_pEditBox->setText(player().Name);
    addChild(m_pEditBox);
}

void PickUpNameLayer::randomNameButtonCallBack(eng::ui::Widget* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended)
        return;
    // Only the box is filled here: a rolled name takes the same path as a typed one, check
    // included, once OK is tapped.
    m_pEditBox->setText(player().createPlayerName());
    Util::playSound(kDiceSound);
}

bool PickUpNameLayer::isRefusedName(const std::wstring& name) {
    for (const std::wstring& word : Networker::CANNOT_USE_NAME) {
        // A word longer than the name cannot occur in it. The search below finds a word anywhere
        // in the name and respects case: "Bad" is found in "xBad1" but not in "xbad1".
        if (word.size() > name.size())
            continue;
        if (word.empty() || name.find(word) != std::wstring::npos)
            return true;
    }
    return false;
}

void PickUpNameLayer::okButtonCallBack(eng::ui::Widget* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended)
        return;
    Util::playSound(kClickSound);
    // This is a copy, and ApplyNewPlayerName reads no field of the layer, so the edit box is not
    // needed once the hub has hidden the screen.
    const std::string name = m_pEditBox->getText();
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // A refused name leaves the screen open with its text in place, and nothing is stored or sent.
    if (isRefusedName(Util::Utf82Ws(name.c_str()))) {
        if (hub) {
            const eng::Size size = eng::Director::getInstance()->getVisibleSize();
            Util::showToastLayer(hub, kNoticeZ, {size.width / 2, size.height / 2},
                                 ToastLayer::CANT_CHANGE_NAME);
        }
        return;
    }
    // Naming at tutorial step 1 does not set the flag, as 1 > 1 is false; a later change does. The
    // test comes after the refusal, so a refused name leaves the flag alone.
    if (Tutorial::s_tutorialStep > kNamingStep && !player().HasChangedName) {
        player().HasChangedName = true;
        player().save2Flash();
    }
    if (hub)
        hub->hideLayer(hub->getScreenSlot(Screen::PickUpName));
    ApplyNewPlayerName(name);
}

void PickUpNameLayer::ApplyNewPlayerName(const std::string& name) {
    std::vector<unsigned char> bytes(name.begin(), name.end());
    // The closing zero is encoded with the name: a name of two bytes goes in as three, which
    // base64 turns into four characters.
    bytes.push_back(0);
    const std::string encoded = Util::base64EncodeFunc(bytes);
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (hub)
        hub->setPendingName(name);
    // The comparison must come before player().Name is overwritten below, or the two would be
    // equal and no request would go out. A profile without an ID sends nothing, but its name is
    // still stored and saved.
    if (hub && !player().ID.empty() && name != player().Name) {
        // The answer may come after the hub is gone; the weak reference then gives null and the
        // answer is dropped.
        const eng::WeakRef<MainMenuScene> target(hub);
        hub->updateName(
            encoded,
            [target](bool success, void* payload) {
                if (MainMenuScene* live = target.get())
                    live->updateNameCallback(success, payload);
            },
            nullptr);
    }
    player().Name = name;
    if (hub && hub->getNameLabel())
        showNameOnPlate(*hub->getNameLabel(), name);
    player().save2Flash();
    // A later rename ends here, already stored and saved; only the naming step goes on to advance
    // the tutorial and open the battle preparation.
    if (Tutorial::s_tutorialStep != kNamingStep)
        return;
    Tutorial::nextStep();
    if (hub)
        hub->showBattlePreparingLayer(0);
    eng::Analytics::finishLevel(kNamingLevel);
}

void PickUpNameLayer::backKeyHandler() {
    // Until the tutorial is finished the back key does nothing, so the naming step cannot be left
    // without OK. Afterwards it hides the screen without applying what was typed.
    if (!Tutorial::isFinished())
        return;
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->hideLayer(hub->getScreenSlot(Screen::PickUpName));
}
