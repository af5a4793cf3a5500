#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"

namespace eng {
class Event;
class LayerColor;
enum class KeyCode;
namespace ui {
class Button;
class ImageView;
class Text;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

class PopDialogParent;

/// The one modal dialog of the game: a frame from a layout file with a title, OK, an optional Cancel
/// and a content node that its owner supplies when the dialog enters the scene. Opened only through
/// `Util::showPopDialog`, which adds it to the given parent over a grey layer that swallows every touch
/// missing it; the parent owns both. The dialog answers once, by OK, Cancel or the back key (which
/// cancels even a dialog without a Cancel button), tells its owner, and 0.05 s later removes itself and
/// its grey layer (`Util::hidePopDialog`). If the parent goes first, both go with it.
class PopDialogLayer : public eng::Layer {
  public:
    /// The button set. Every value other than `OK_ONLY` behaves as `OK_AND_CANCEL`.
    enum PopDialogType : std::int32_t { OK_ONLY = 0, OK_AND_CANCEL = 1 };

    /// Records owner, parent and buttons, then builds the dialog; null when the layout cannot be built.
    /// The dialog is not added anywhere.
    [[nodiscard]] static PopDialogLayer* create(eng::Node* parent, PopDialogParent* owner,
                                                PopDialogType buttons);
    bool init() override;

    /// Closes the dialog without an answer to come: invisible at once (its buttons take no touches),
    /// removed 0.05 s later.
    void hide();

    /// The buttons' touch listeners; both act on the touch-ended event only, and only on an unanswered
    /// dialog.
    void okButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void cancelButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    /// The back (escape) and backspace keys cancel, and always use up the press.
    void onKeyReleased(eng::KeyCode key, eng::Event* event);

    void onEnter() override;
    void onExitTransitionDidStart() override;

    /// The grey layer beneath, set by `Util::showPopDialog`; null before, or once it is gone.
    void setGrayLayer(eng::LayerColor* layer);
    [[nodiscard]] eng::LayerColor* getGrayLayer() const;
    /// The tag of the attached content (a `PopDialogContentFactory::PopDialogType`); 0 without content.
    [[nodiscard]] int getContentKind() const { return contentKind_; }
    [[nodiscard]] PopDialogType getButtons() const { return buttons_; }

    static constexpr const char* LAYOUT_FILE = "UI/MainMenu/PopDialog/PopDialog_1.ExportJson";
    /// Seconds between the answer and the removal.
    static constexpr float HIDE_DELAY = 0.05f;

  private:
    /// Binds the four widgets the dialog needs; false when the layout lacks one.
    [[nodiscard]] bool bindWidgets(eng::ui::Widget* root);
    void addBackdrop(eng::ui::Widget* root);
    void useEnglishImages();
    void attachContent();
    /// Tells the owner, once, and closes the dialog.
    void answer(bool ok);

    eng::WeakRef<eng::LayerColor> grayLayer_;
    PopDialogParent* owner_ = nullptr;
    PopDialogType buttons_ = OK_AND_CANCEL;
    eng::Node* parent_ = nullptr;
    eng::ui::ImageView* titleImage_ = nullptr;
    eng::ui::Text* contentAnchor_ = nullptr;
    eng::ui::Button* okButton_ = nullptr;
    eng::ui::Button* cancelButton_ = nullptr;
    int contentKind_ = 0;
    bool answered_ = false;
};
