#pragma once

#include <vector>

#include "ui/common/BackkeyInterface.h"

namespace eng {
class Object;
namespace ui {
class Button;
class ScrollView;
class Text;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

class Card;

/// Where more of a card can be won: the campaign stages whose leading enemy is the card's kind, and for three
/// special kinds the arena, the endless trial or the three camp trials. Each entry goes to the place. The
/// evolution screen opens it for a material card through the hub, which also hides it.
class DropCardLayer : public BackkeyInterface {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/DropCardLayer/DropCardLayer_1.ExportJson";
    static constexpr float kEntryPitch = 51;
    static constexpr float kRowGrowth = 54;
    static constexpr int kEntriesInView = 3;

    /// Registers the screen with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static DropCardLayer* createDropCardLayer(Card* card);
    bool init() override;

    void dropCardLayerCloseButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void DropStageCardButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);

    [[nodiscard]] const std::vector<int>& getStageIndices() const { return m_stages; }
    [[nodiscard]] const std::vector<eng::ui::Button*>& getButtons() const { return m_buttons; }
    [[nodiscard]] eng::ui::ScrollView* getScrollView() const { return m_pScrollView; }

  private:
    void findCardInChapter();
    void createDropStageButtons();
    eng::ui::Button* addEntry(const std::string& caption, const std::string& stageName, bool grey);
    void addButton2ScrollView();

    Card* m_pCard = nullptr;
    std::vector<int> m_stages;
    std::vector<eng::ui::Button*> m_buttons;
    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::ScrollView* m_pScrollView = nullptr;
    eng::ui::Text* m_pName = nullptr;
};
