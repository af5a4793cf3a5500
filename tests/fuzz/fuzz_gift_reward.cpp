// The reward text of a gift code, "coins,diamonds,card[,slot]", as the service hands it over. Whatever it
// says, the reward read from it holds to its limits, and a card it grants is one of the game's kinds that
// is saved and read back as the same card.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "engine/core/Ref.h"
#include "progress/SettingLayer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::openStore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SettingLayer::GiftReward reward = SettingLayer::readGiftReward(text);
    if (reward.coins < 0 || reward.diamonds < 0)
        fuzz::finding("a negative amount from " + text);
    if (reward.stars < 1 || reward.stars > 5 || reward.level < 1)
        fuzz::finding("stars or level out of range from " + text);
    if (!reward.hasCard)
        return 0;
    if (!Unit::isValidKind(reward.camp, reward.kind))
        fuzz::finding("a card of no kind from " + text);
    // As the settings screen grants it.
    const eng::Ref<Card> card = Card::createCard(reward.camp, reward.kind, false, reward.level, reward.stars);
    if (!card)
        fuzz::finding("no card made from " + text);
    const nlohmann::ordered_json code = card->Serialize();
    const eng::Ref<Card> back = Card::create();
    if (!back->Deserialize(code) || back->Serialize() != code)
        fuzz::finding("the granted card does not read back: " + code.dump() + " from " + text);
    eng::ReleasePool::current().drain();
    return 0;
}
