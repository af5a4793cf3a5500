#pragma once

#include <string>

#include "engine/scene/Event.h"
#include "engine/scene/Scene.h"

namespace eng {
class Label;
class LabelAtlas;
class Node;
namespace ui {
class Text;
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace eng

/// The sample's two scenes. The first shows every kind of node and widget of the engine at once, so that a
/// screenshot or a driver's `tree` covers them all; the second is reached by a slide and left by one. Both
/// are made by `create` and held by the director while they run.
///
/// What the sample answers, for the host's window test and the driver's tests:
///  - every touch is logged as "SAMPLE_TAP AT x,y" (points, y up), whatever it lands on;
///  - "Button_count" counts its clicks on "Label_clicks" and "Atlas_clicks", plays "sample/click.ogg",
///  reports the
///    analytics event "sample_click" and logs "SAMPLE_CLICK COUNT n";
///  - the back key shows "Notice_back" on the first scene (logged as "SAMPLE_KEY KEY back") and slides back
///    from the second;
///  - "Button_next" slides to the second scene, whose "Button_back" slides back; each change is logged as
///    "SAMPLE_SCENE SCENE second|main".
namespace sample {

/// One line of the host's usage log; nothing outside the Java host.
void logEvent(const std::string& event, const std::string& key, const std::string& value);
/// The keys that the sample hands to the host: Enter asks for a product, Space plays a video, Tab opens the
/// offer wall.
void hostKey(eng::KeyCode key);

/// Where the sample's pictures, sounds and data files are.
[[nodiscard]] const char* assetFolder();

class MainScene : public eng::Scene {
  public:
    static MainScene* create();
    bool init() override;

    static constexpr const char* kMusic = "sample/music.ogg";
    static constexpr const char* kClick = "sample/click.ogg";

  private:
    void addBackdrop();
    void addTexts();
    void addPictures();
    void addProgressAndClipping();
    void addMotion();
    void addLayout();
    void listen();
    void countClick();
    void backKey();

    int clicks_ = 0;
    eng::ui::Text* clicksText_ = nullptr;
    eng::ui::TextAtlas* clicksAtlas_ = nullptr;
    eng::Node* notice_ = nullptr;
};

class SecondScene : public eng::Scene {
  public:
    static SecondScene* create();
    bool init() override;

  private:
    void loadInBackground();
    void goBack();
    bool leaving_ = false;
};

/// Slides to `scene` from the right, as the sample's buttons do.
void slideTo(eng::Scene* scene);

}  // namespace sample
