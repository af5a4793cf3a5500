#pragma once

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/LayerColor.h"

class Card;

namespace eng {
class Armature;
class Event;
class Label;
class Node;
class Texture2D;
class Touch;
namespace ui {
class LoadingBar;
}  // namespace ui
}  // namespace eng

/// The loading screen: the only way the game changes scene. A caller puts it on the layer on display with
/// `loading`; it preloads the texture sheets and unit armatures the target scene needs while a bar fills, a
/// unit of the player's (or of the coming enemy's) walks and a tip shows, then replaces the running scene.
/// It swallows every touch while it exists, and the back key is ignored on every screen as long as
/// `s_ptrLoading` is set. It lives on its parent until the scene switch it issued has finished.

class TessaruneLoading : public eng::LayerColor {
  public:
    /// The loading type: where the game goes.
    enum class LoadingLayer : int {
        StartToHub = 1,
        HubToBattle = 2,
        /// Also the pause dialog's quit and restart, in either kind of battle.
        BattleToHub = 3,
        HubToArena = 4,
        ArenaToHub = 5,
    };
    /// Which resources a load needs.
    enum class LoadingArmature : int { Hub = 0, Battle = 1, Arena = 2 };
    static constexpr int kArmatureKinds = 3;

    /// Armature data files (path and ".ExportJson") already added to the engine's armature cache this run.
    static inline std::set<std::string> s_LoadedArmatureFiles;
    /// Those the running loading screen still has to load in the background; cleared at each load.
    static inline std::set<std::string> s_ToBeLoadedArmatureFiles;
    /// The live loading screen, null when none runs; menu screens and the battle ignore the back key then.
    static inline TessaruneLoading* s_ptrLoading = nullptr;

    /// The texture sheets of each target (".png"; each has a frame list of the same name ending ".plist").
    /// A battle removes its sheets when it ends, the arena its own when it exits.
    static const std::vector<std::string> s_vMainMenuResource;
    /// Pictures the hub draws on its own, loaded ahead on the first start.
    static const std::vector<std::string> s_vMainMenuPictures;
    static const std::vector<std::string> s_vBattleFieldResource;
    static const std::vector<std::string> s_vPvPBattleFieldResource;
    /// General tips (UTF-32): twelve Chinese, ten English.
    static const std::vector<std::wstring> s_strGameTips;
    static const std::vector<std::wstring> s_strGameTips_en;
    /// One tip per unit, by camp (footman, shooter, rider, chariot) and kind.
    static const std::array<std::vector<std::wstring>, 4> s_strUnitTips;
    static const std::array<std::vector<std::wstring>, 4> s_strUnitTips_en;

    /// The z-order of the screen on its parent, and of the bar's background, tip and unit on the screen.
    static constexpr int kScreenZ = 9979312;
    static constexpr int kBarZ = 9979311;

    /// Starts decoding the sheets and pictures of the first load into the hub on the texture cache's
    /// workers, while the start scene loads its own sheet; that loading screen's requests then join them.
    static void decodeStartAhead();

    /// Creates the screen on `parent` and starts the load of `type`. A type outside 1 to 5 builds the
    /// screen and loads nothing.
    static void loading(LoadingLayer type, eng::Node* parent);
    [[nodiscard]] static TessaruneLoading* create();
    ~TessaruneLoading() override;
    bool init() override;

    /// Start the load of each armature kind and its texture sheets.
    void enterMainMenu();
    void enterBattleField();
    void enterPvPBattleField();
    /// Queues the unit armature files the target needs and shows the sample unit.
    void loadCardsArmature(LoadingArmature kind);
    /// Shows a sample unit and a tip; returns the armature file shown. `loaded` holds the files loaded
    /// before this load; when it is empty, the file is chosen from the queue and loaded at once.
    std::string showArmatureInLoading(const std::set<std::string>& loaded);
    /// The (camp, kind) whose armature path contains `name`, (0, 0) when none does.
    [[nodiscard]] static std::pair<int, int> getLoadingUnitInfor(const std::string& name);
    /// Registers the widget of the next card of the card box.
    void createCardView4CardBox();

    /// Texture-loaded callbacks, one per armature kind.
    void mainmenuResourceLoaded(eng::Texture2D* texture);
    void battleFieldResourceLoaded(eng::Texture2D* texture);
    void battleFieldPvPResourceLoaded(eng::Texture2D* texture);
    /// Armature-loading progress callbacks; `fraction` is the share of the queued files loaded so far.
    void armatureInMainMenuLoaded(float fraction);
    void armatureInBattleLoaded(float fraction);
    void armatureInPvPBattleLoaded(float fraction);
    /// Registers the frames of the sheet of `sheets` that the texture was loaded from.
    void createSpriteFrameFromTexture2D(eng::Texture2D* texture, const std::vector<std::string>& sheets);

    void update(float dt) override;
    void loadingFinished(LoadingArmature kind, float dt);
    void onExitTransitionDidStart() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);

    [[nodiscard]] LoadingLayer getType() const { return m_type; }
    [[nodiscard]] int getProgress() const { return m_nProgress; }
    [[nodiscard]] eng::ui::LoadingBar* getBar() const { return m_pBar; }
    [[nodiscard]] eng::Label* getTipLabel() const { return m_pTipLabel; }
    [[nodiscard]] eng::Armature* getSampleUnit() const { return m_pSampleUnit; }
    [[nodiscard]] const std::string& getSampleFile() const { return m_sampleFile; }
    [[nodiscard]] int getLoadedCount(LoadingArmature kind) const { return m_loaded[index(kind)]; }
    [[nodiscard]] bool isDone(LoadingArmature kind) const { return m_done[index(kind)]; }

  private:
    [[nodiscard]] static int index(LoadingArmature kind) { return static_cast<int>(kind); }
    [[nodiscard]] static const std::vector<std::string>& sheetsOf(LoadingArmature kind);
    void start(LoadingLayer type);
    void addBar();
    /// Asks the texture cache for the kind's sheets.
    void loadSheets(LoadingArmature kind);
    /// The cards whose units the kind's target shows.
    [[nodiscard]] static std::vector<eng::Ref<Card>> cardsOf(LoadingArmature kind);
    void queueArmatureFiles(LoadingArmature kind);
    /// Starts loading what the hub shows from its first frame, so that the hub finds it ready.
    void prefetchHub();
    [[nodiscard]] std::string chooseSampleFile(const std::set<std::string>& loaded) const;
    void addSampleUnit(const std::string& name, int camp, int kind);
    void addTip(int camp, int kind);
    [[nodiscard]] std::wstring chooseTip(int camp, int kind) const;
    void resourceLoaded(LoadingArmature kind, eng::Texture2D* texture);
    void armatureLoaded(LoadingArmature kind, float fraction);
    [[nodiscard]] bool isReady(LoadingArmature kind) const;
    void switchScene(LoadingArmature kind);
    void advanceBar();
    /// Frees the graphics memory of the pictures that only the scene under the screen draws, before the
    /// coming scene's load needs the room.
    void letGoOfHiddenScene(LoadingLayer type);

    LoadingLayer m_type = LoadingLayer::StartToHub;
    int m_nProgress = 0;
    eng::ui::LoadingBar* m_pBar = nullptr;
    std::array<int, kArmatureKinds> m_loaded{};
    std::array<bool, kArmatureKinds> m_done{};
    int m_prefetching = 0;  // loads of `prefetchHub` not yet finished
    eng::Label* m_pTipLabel = nullptr;
    eng::Armature* m_pSampleUnit = nullptr;
    std::string m_sampleFile;
};
