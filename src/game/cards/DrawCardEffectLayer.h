#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/render/LayerColor.h"

class CardView;
class Unit;

namespace eng {
class Armature;
class Bone;
class Object;
enum class MovementEventType;
namespace ui {
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The card reveal: a full-screen overlay over the hub in which a magic box opens, a star bursts and the
/// newly granted cards drop into place one by one, with a light behind those of 4 or 5 stars. It shows one
/// card or ten. A tap on a placed card opens its detail; a tap on the background, once the drop has
/// finished, closes the overlay. Openers add the cards to the profile first, append their registered
/// widgets to `s_CardView`, set `s_DrawCardType` and then call `openOver`; `revealOne` does the three for
/// one card.
class DrawCardEffectLayer : public eng::LayerColor {
  public:
    static constexpr const char* kArmatureFile = "DrawCard/choukatexiao.ExportJson";
    static constexpr const char* kArmatureName = "choukatexiao";
    static constexpr int kOneCard = 1;
    static constexpr int kTenCards = 0;
    static constexpr int kRevealZ = 9979312;
    static constexpr int kBehindDetailZ = -100;
    static constexpr float kCardScale = 0.74f;
    static constexpr float kPressedScale = 0.777f;
    /// The ten places' bones, for cards 1 to 10, and the single card's.
    static const std::array<const char*, 10> kPlaceBones;
    static constexpr const char* kSinglePlaceBone = "wenhaoka10";

    /// The widgets to reveal, in order; emptied when the overlay closes. Not owned.
    static inline std::vector<CardView*> s_CardView;
    /// 1 one card, any other value ten.
    static inline int s_DrawCardType = kTenCards;
    /// The five armatures of the reveal, kept for the whole run and reused by every overlay.
    static inline eng::Armature* s_ptrMagicCubeArmature = nullptr;
    static inline eng::Armature* s_ptrMagicCubeArmature2 = nullptr;
    static inline eng::Armature* s_ptrMagicStarArmature = nullptr;
    static inline eng::Armature* s_ptrDropCardArmature = nullptr;
    static inline eng::Armature* s_ptrDropCardLightArmature = nullptr;

    /// Loads the animation and builds the five kept armatures, unless they exist (the hub does it on entry).
    static void createArmatures();
    [[nodiscard]] static DrawCardEffectLayer* create();
    /// Creates the overlay, stores it in the hub's reveal slot and adds it to the hub at `kRevealZ`.
    static DrawCardEffectLayer* openOver(eng::Node* hub);
    /// Reveals one registered card widget over `parent`: appends it to `s_CardView`, sets `kOneCard` and
    /// opens the overlay with `openOver`.
    static DrawCardEffectLayer* revealOne(CardView* view, eng::Node* parent);
    /// Grants a drawn card: creates it, adds it to the box, registers its widget, caches its figure on the
    /// hub and counts it towards the star mission. With `reveal`, shows it over the hub (when there is one).
    static void grantDrawnCard(int camp, int kind, int level, int stars, bool reveal);
    ~DrawCardEffectLayer() override;
    bool init() override;

    /// The background's handler; the card detail calls it with no sender to close a one-card reveal.
    void touchCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    [[nodiscard]] bool isDropFinished() const { return m_bDropFinished; }
    [[nodiscard]] bool isOneCard() const { return s_DrawCardType == kOneCard; }
    /// The cards placed so far, in the order placed.
    [[nodiscard]] const std::vector<CardView*>& getPlacedViews() const { return m_placed; }

  private:
    void addDrapCardEffectArmature();
    void animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);
    void frameEvent(eng::Bone* bone, const std::string& name, int origin, int current);
    void placeCard(CardView* view, const char* boneName, eng::Vec2 offset);
    void setCardViewTouchEventListener(CardView* view);
    void handleCardViewClick(CardView* view);
    static void createArmatureFromUnit(Unit* unit);
    void createCardViewArmature();
    void addNext(eng::Node* child);
    static void lightBone(const std::string& name, bool visible);

    eng::Size m_size;
    bool m_bDropFinished = false;
    bool m_bClosing = false;
    int m_nZ = 0;
    std::vector<CardView*> m_placed;
    eng::ui::Widget* m_pBackground = nullptr;
};
