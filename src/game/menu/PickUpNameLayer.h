#pragma once

#include <string>

#include "engine/ui/EditBox.h"
#include "ui/common/BackkeyInterface.h"

namespace eng::ui {
class Button;
class ImageView;
class Text;
class Widget;
enum class TouchEventType;
}  // namespace eng::ui

/// The naming screen: the player types or rolls a name, a name holding a refused word is turned down, and
/// the name goes to the profile, the hub's header and the player's cloud record. It opens on the hub's
/// stack during the tutorial's first visit (applying the name then leads to team preparation) and later
/// from the hub's name button. Built on each opening; closed by OK, or by the back key once the tutorial
/// is over.
class PickUpNameLayer : public BackkeyInterface, public eng::ui::EditBoxDelegate {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/PickUpNameLayer/PickUpNameLayer_1.ExportJson";
    static constexpr const char* kTitleImageName = "Image_pick_up_name";
    static constexpr const char* kTitleLabelName = "PickName_TitleLabel";
    static constexpr const char* kRandomButtonName = "PickName_RandomNameButton";
    static constexpr const char* kOkButtonName = "PickName_OKButton";
    static constexpr const char* kEditBoxBackground = "player_name_editbox_bg.png";
    /// The notice's z on the hub.
    static constexpr int kNoticeZ = 10000;

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    /// Builds the screen; null on failure.
    [[nodiscard]] static PickUpNameLayer* create();
    bool init() override;

    void randomNameButtonCallBack(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void okButtonCallBack(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    /// Applies a UTF-8 name: the profile, the hub's header and, when the player has a cloud record and the
    /// name is new, the record.
    static void ApplyNewPlayerName(const std::string& name);
    /// The hub's back action on this screen: nothing while the tutorial runs, else it closes the screen.
    void backKeyHandler();

    /// Whether the wide name holds a refused word (an empty refused word refuses every name).
    [[nodiscard]] static bool isRefusedName(const std::wstring& name);

    [[nodiscard]] eng::ui::EditBox* getEditBox() const { return m_pEditBox; }

  private:
    [[nodiscard]] bool initWidgets();
    [[nodiscard]] bool bindWidgets(eng::ui::Widget* root);
    void createEditBox();
    void useLanguageImages();

    eng::ui::ImageView* m_pTitleImage = nullptr;
    eng::ui::Text* m_pTitleLabel = nullptr;
    eng::ui::Button* m_pRandomButton = nullptr;
    eng::ui::Button* m_pOkButton = nullptr;
    eng::ui::EditBox* m_pEditBox = nullptr;
};
