/*
 * Shows a modal question or notice from a layout file, lets its owner supply the content and
 * reports one answer back. create stores the parent, owner and button choice before init, which
 * binds the widgets, and onEnter later fetches the content from the owner. A button release or the
 * back key leads to answer, which calls the owner, hides the dialog and plays a sound. The flag
 * answered_ lets only the first answer through. Removal follows after a delay through
 * Util::hidePopDialog.
 */
#include "ui/common/PopDialogLayer.h"

#include <new>

#include "engine/actions/Actions.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/PopDialogParent.h"
#include "ui/common/PopDialogTables.h"
#include "util/Util.h"

namespace {

constexpr int kLayoutZ = 1;
// Above the layout, so that the content is drawn over the page and its backdrop.
constexpr int kContentZ = 2;
/// Behind the layout's widgets, inside its root.
constexpr int kBackdropZ = -3;
// Marks the pending removal so that hide can find it and not schedule a second one.
constexpr int kHideActionTag = 0x5044;

constexpr const char* kBackdropFrame = "small_dlg_bg_2.png";
constexpr eng::Vec2 kBackdropPosition{480, 348};
constexpr float kBackdropScaleY = 1.2f;

/// An OK button alone moves this far left, to the middle of the page.
constexpr float kLoneOkShift = 100;
/// The content's origin lies this far below the content anchor.
constexpr eng::Vec2 kContentOffset{0, -20};
/// The English title sits higher on its ribbon.
constexpr float kEnglishTitleLift = 5;

constexpr const char* kOkName = "Button_ok";
constexpr const char* kCancelName = "Button_cancel";
constexpr const char* kContentName = "Label_content";
constexpr const char* kTitleName = "Image_title";

constexpr const char* kEnglishOk = "en_pop_dialog_ok.png";
constexpr const char* kEnglishOkPressed = "en_pop_dialog_ok_pressed.png";
constexpr const char* kEnglishCancel = "en_pop_dialog_cancel.png";
constexpr const char* kEnglishCancelPressed = "en_pop_dialog_cancel_pressed.png";
constexpr const char* kEnglishTitle = "en_pop_dialog_title.png";
constexpr const char* kEnglishRewardTitle = "en_pop_dialog_title_reward.png";

}  // namespace

PopDialogLayer* PopDialogLayer::create(eng::Node* parent, PopDialogParent* owner, PopDialogType buttons) {
    auto* dialog = new (std::nothrow) PopDialogLayer();
    if (!dialog)
        return nullptr;
    // These must be set before init, which reads buttons_ to arrange the page.
    dialog->parent_ = parent;
    dialog->owner_ = owner;
    dialog->buttons_ = buttons;
    if (!dialog->init()) {
        // The dialog has not entered the release pool yet, so a failed one is deleted directly.
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool PopDialogLayer::init() {
    if (!eng::Layer::init())
        return false;
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode key, eng::Event* event) { onKeyReleased(key, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    eng::ui::Widget* root = eng::ui::LayoutReader::widgetFromFile(LAYOUT_FILE);
    if (!root)
        return false;
    addChild(root, kLayoutZ);
    setContentSize(root->getContentSize());
    // Everything below uses the bound widgets without testing them, so a layout that lacks one of
    // the four ends the setup here.
    if (!bindWidgets(root))
        return false;
    if (buttons_ == OK_ONLY) {
        cancelButton_->setVisible(false);
        okButton_->setPositionX(okButton_->getPositionX() - kLoneOkShift);
    }
    addBackdrop(root);
    if (Util::sUseEnglish)
        useEnglishImages();
    return true;
}

bool PopDialogLayer::bindWidgets(eng::ui::Widget* root) {
    using eng::ui::Helper;
    okButton_ = Helper::bind<eng::ui::Button>(root, kOkName);
    cancelButton_ = Helper::bind<eng::ui::Button>(root, kCancelName);
    contentAnchor_ = Helper::bind<eng::ui::Text>(root, kContentName);
    titleImage_ = Helper::bind<eng::ui::ImageView>(root, kTitleName);
    // All four are required; the touch handlers are attached only once each has been found.
    if (!okButton_ || !cancelButton_ || !contentAnchor_ || !titleImage_)
        return false;
    okButton_->addTouchEventListener(
        [this](eng::ui::Widget* sender, eng::ui::TouchEventType type) { okButtonClicked(sender, type); });
    cancelButton_->addTouchEventListener(
        [this](eng::ui::Widget* sender, eng::ui::TouchEventType type) { cancelButtonClicked(sender, type); });
    // The text widget serves only as a position for the content, so its own text stays hidden.
    contentAnchor_->setVisible(false);
    return true;
}

// A missing frame costs only the backdrop; the dialog still opens.
void PopDialogLayer::addBackdrop(eng::ui::Widget* root) {
    eng::Sprite* backdrop = eng::Sprite::createWithSpriteFrameName(kBackdropFrame);
    if (!backdrop)
        return;
    backdrop->setPosition(kBackdropPosition);
    backdrop->setScaleY(kBackdropScaleY);
    root->addChild(backdrop, kBackdropZ);
}

void PopDialogLayer::useEnglishImages() {
    cancelButton_->loadTextureNormal(kEnglishCancel);
    cancelButton_->loadTexturePressed(kEnglishCancelPressed);
    okButton_->loadTextureNormal(kEnglishOk);
    okButton_->loadTexturePressed(kEnglishOkPressed);
    // This is the ordinary title. attachContent may replace it once the kind is known, and the
    // lift applied here stays in force for both images.
    titleImage_->loadTexture(kEnglishTitle);
    titleImage_->setPositionY(titleImage_->getPositionY() + kEnglishTitleLift);
}

void PopDialogLayer::onEnter() {
    eng::Layer::onEnter();
    attachContent();
}

void PopDialogLayer::attachContent() {
    if (!owner_)
        return;
    // The reference holds the new node until addChild has taken it; an owner may also return none,
    // which leaves the page empty.
    eng::Ref<eng::Node> content = owner_->createPopDialogContent();
    if (!content)
        return;
    // The anchor sits inside the layout while the content becomes a child of the dialog, so the
    // position goes through world space to get from one to the other.
    eng::Vec2 anchor = contentAnchor_->getParent()->convertToWorldSpace(contentAnchor_->getPosition());
    content->setPosition(convertToNodeSpace(anchor + kContentOffset));
    addChild(content, kContentZ);
    // The factory's tag tells the dialog which kind it shows, and this choice later selects the
    // sound of the OK button.
    contentKind_ = content->getTag();
    if (Util::sUseEnglish && PopDialogTables::hasRewardTitle(contentKind_))
        titleImage_->loadTexture(kEnglishRewardTitle);
}

void PopDialogLayer::onExitTransitionDidStart() {
    eng::Layer::onExitTransitionDidStart();
    // The press that closed the dialog is used up; the next one reaches the screens again.
    BackkeyInterface::s_bBackkeyHandled = false;
}

void PopDialogLayer::okButtonClicked(eng::Object* sender, eng::ui::TouchEventType type) {
    // Only a finished touch counts; the other phases of a press do nothing.
    if (type == eng::ui::TouchEventType::Ended)
        answer(true);
}

void PopDialogLayer::cancelButtonClicked(eng::Object* sender, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::Ended)
        answer(false);
}

void PopDialogLayer::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    if (key != eng::KeyCode::Back && key != eng::KeyCode::Backspace)
        return;
    // Drawn above the screen that opened it, the dialog hears the key first and keeps it from the screen,
    // also once it has been answered.
    BackkeyInterface::s_bBackkeyHandled = true;
    // The key counts as cancel even when OK_ONLY has hidden the cancel button, so owners of such
    // dialogs get the cancel call too.
    answer(false);
}

void PopDialogLayer::answer(bool ok) {
    if (answered_)
        return;
    // Set before the owner is called, so a second answer arriving from within its handler is
    // ignored.
    answered_ = true;
    // The owner's handler may close the screen that holds the dialog.
    eng::Ref<PopDialogLayer> self(this);
    if (owner_) {
        if (ok)
            owner_->popDialogOkButtonClicked();
        else
            owner_->popDialogCancelButtonClicked();
    }
    // Runs after the handler; the reference above keeps this object and its contentKind_ valid
    // through this call and the sound.
    hide();
    Util::playSound(ok ? PopDialogTables::okSound(contentKind_) : PopDialogTables::CANCEL_SOUND);
}

void PopDialogLayer::hide() {
    // Also set here because hide can be called without an answer, and a dialog on its way out must
    // not take one.
    answered_ = true;
    setVisible(false);
    // A removal is already waiting, so a repeated call does not start another delay.
    if (getActionByTag(kHideActionTag))
        return;
    // Copied to a local so that the callback carries the parent itself and does not read parent_
    // when it runs.
    eng::Node* parent = parent_;
    auto* remove =
        eng::Sequence::create(eng::DelayTime::create(HIDE_DELAY),
                              eng::CallFunc::create([this, parent] { Util::hidePopDialog(this, parent); }));
    remove->setTag(kHideActionTag);
    runAction(remove);
}

void PopDialogLayer::setGrayLayer(eng::LayerColor* layer) {
    // The layer is only kept for getGrayLayer; hide does not touch it directly.
    grayLayer_ = layer;
}

eng::LayerColor* PopDialogLayer::getGrayLayer() const {
    return grayLayer_.get();
}
