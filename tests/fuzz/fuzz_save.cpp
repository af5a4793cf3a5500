// The saved profile's reader. Each input is the stored profile document; it is read as a relaunch reads it,
// and whatever the reader kept must be saved and read back unchanged: a second relaunch may neither lose
// nor alter anything of it.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"

namespace {

using json = nlohmann::ordered_json;

/// The document, marked as logged in: a profile that never heard back from its first login registers with
/// the cloud as it loads, and no run may send anything. Empty for a text that is no JSON object, which
/// the reader refuses whole (the profile tests cover that).
std::string markedLoggedIn(const std::string& text) {
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object())
        return {};
    doc[Player::TAG("LoginCounter")] = 1;
    return doc.dump();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::openStore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string document = markedLoggedIn(std::string(reinterpret_cast<const char*>(data), size));
    if (document.empty())
        return -1;  // not kept in the corpus
    fuzz::dropRefusedCopies();
    fuzz::storeSigned(document);
    const std::string kept = fuzz::relaunch().Serialize();
    // The document as the game saves it: the same text must come back from it.
    fuzz::storeSigned(kept);
    const std::string again = fuzz::relaunch().Serialize();
    if (again != kept)
        fuzz::finding("a saved profile reads back otherwise:\n" + kept + "\n" + again);
    return 0;
}
