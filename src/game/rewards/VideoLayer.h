#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "ui/common/BackkeyInterface.h"

namespace eng::ui {
class Button;
class ImageView;
class Text;
class Widget;
enum class TouchEventType;
}  // namespace eng::ui

/// The rewarded-video screen over the hub: 20 diamonds for the diamond video, once in a two-hour cool-down,
/// and 200 coins for the coin video, up to a daily number that grows with the rank level. The host plays the
/// videos; the screen pays each video it started exactly once, 1.0 s after the press or at the host's report,
/// whichever comes first. The cool-down lives in the profile (`VideoCD`, `VideoCDTime`, `VideoWatchTimes`).
/// Opened on the hub's stack (`MainMenuScene::showVideoLayer`), closed by its button or the back key.
///
/// The class also owns the two video flags that the host's entries set from the host's thread.
class VideoLayer : public BackkeyInterface {
  public:
    /// Whether the host has a rewarded video ready to play (the host's entry writes it); a started video
    /// clears it until the host reports the next one ready.
    static inline std::atomic<bool> s_bVideoReady{false};
    /// A rewarded video was watched to the end and its reward waits. Set by the host's report and by the
    /// screen that started the video 1.0 s after the press; the screen's poller clears it.
    static inline std::atomic<bool> s_bVideoWatched{false};

    static constexpr const char* kLayoutFile = "UI/MainMenu/VideoLayer/VideoLayer_1.ExportJson";
    static constexpr int kCoolDownSeconds = 7200;
    static constexpr int kDiamonds = 20;
    static constexpr int kCoins = 200;
    /// A video pays this long after its press even when the host never reports it.
    static constexpr float kPayDelay = 1.0f;
    /// The daily mission kind that a watched video counts for.
    static constexpr int kVideoMissionKind = 9;

    /// The video kinds; each is one bit of `VideoCD`.
    enum Kind { DIAMOND = 0, COIN = 1 };

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static VideoLayer* create();
    bool init() override;
    void update(float dt) override;

    /// The seconds of the cool-down left at `now` for the stored start; clears `videoCd` once it has run
    /// out. A clock set back before the start shows the whole cool-down and leaves the bits alone.
    [[nodiscard]] static int remainingCoolDown(std::int64_t now, int startTime, int& videoCd);
    /// "HH:MM:SS".
    [[nodiscard]] static std::string formatTime(int seconds);

    void videoButtonCallBack(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void refreshButtonState();
    void refreshTimeLabel();

    [[nodiscard]] int getRemaining() const { return m_nRemaining; }
    /// A video started here waits to be paid.
    [[nodiscard]] bool isVideoPending() const { return m_bPending; }
    [[nodiscard]] eng::ui::Button* getDiamondButton() const { return m_pDiamond; }
    [[nodiscard]] eng::ui::Button* getCoinButton() const { return m_pCoin; }
    [[nodiscard]] eng::ui::Button* getCloseButton() const { return m_pClose; }

  private:
    void initCDTime();
    void initWedgets();
    void addBackdrop();
    void setButtonEnable(eng::ui::Button* button, bool enable);
    void tick(float dt);
    void startVideo(Kind kind);
    void payVideo();

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Button* m_pDiamond = nullptr;
    eng::ui::Button* m_pCoin = nullptr;
    eng::ui::Button* m_pClose = nullptr;
    eng::ui::ImageView* m_pTips = nullptr;
    eng::ui::ImageView* m_pDiamondReady = nullptr;
    eng::ui::ImageView* m_pCoinReady = nullptr;
    eng::ui::Text* m_pTimeLabel = nullptr;
    int m_nRemaining = kCoolDownSeconds;
    Kind m_kind = DIAMOND;
    bool m_bPending = false;
};
