#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <iterator>
#include <list>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "ui/common/PopDialogLayer.h"

namespace eng {
class Action;
class LayerColor;
class Node;
namespace ui {
class Text;
class TextAtlas;
}  // namespace ui
}  // namespace eng

/// The shared helpers of the whole game: random integers, the calendar and the profile's daily reset,
/// Base64, strings, number-to-text and container helpers, a few animations, sound effects, and (defined
/// beside the dialog and notice code) pop-ups and notices. A class without instances; engine thread only.
/// Its only state is the random generator and `sUseEnglish`.
class Util {
  public:
    Util() = delete;

    /// True unless the device language is Chinese; the launch decides it once.
    static bool sUseEnglish;

    // ----- Random numbers -----
    /// A uniform integer in [a, b], both ends included, from the game's one minimal-standard generator
    /// (seeded once from the engine's random device). a == b gives a without drawing, and so does a > b.
    static int random(int a, int b);

    // ----- Calendar (local time) -----
    /// The day of the month, 1-31.
    static int getCurrentDay();
    /// 0 Sunday, 1 Monday ... 6 Saturday.
    static int getCurrentDayOfWeek();
    /// Seconds since the epoch of a broken-down UTC time (`tm_year` from 1900, `tm_mon` from 0). Out-of-range
    /// fields carry over. Leaves the process's time zone alone.
    static std::time_t timegm(std::tm* time);
    /// Whether today's day of the month differs from the profile's `LastRefreshDay`.
    static bool needRefreshDaily();
    /// The daily reset of the profile's counters, missions and chances; saves the profile.
    static void refreshDaily();

    // ----- Stars (the profile's star lists; stage n counts from 1 across all chapters) -----
    /// The stars of stage n of a difficulty (`Chapter::GameDifficulty`: 0 normal, 1 hard, any other value
    /// hell); 0 for n <= 0 or beyond the list.
    static int getStageStarNumber(int difficulty, int n);
    /// The stars of the fifteen stages of chapter c of a difficulty.
    static int getChapterStarNumber(int difficulty, int c);

    // ----- Base64 (RFC 4648, standard alphabet, padded) -----
    static std::string base64EncodeFunc(const unsigned char* data, int length);
    static std::string base64EncodeFunc(const std::vector<unsigned char>& data);
    /// Every decoded byte; empty when the text is not Base64.
    static std::vector<unsigned char> base64DecodeFunc(const unsigned char* text, int length);
    /// The decoded bytes up to the first zero byte; empty when the text is not Base64.
    static std::string base64DecodeFunc2(const unsigned char* text, int length);

    // ----- Strings (a wide string holds one code point per element) -----
    /// Appends the pieces between delimiters to `pieces` (not cleared): no piece for an empty text and no
    /// trailing empty piece after a final delimiter; empty pieces between two delimiters and before a
    /// leading one.
    static void SeperateString(const std::string& text, char delimiter, std::vector<std::string>& pieces);
    /// Replaces every occurrence of `from` (not empty) in place, never inside text just inserted.
    static void StringReplace(std::string& text, const std::string& from, const std::string& to);
    /// UTF-8 of the code points; a value that is no code point (a surrogate, above U+10FFFF) becomes U+FFFD.
    static std::string ws2Utf8(const std::wstring& text);
    /// The code points of a zero-terminated UTF-8 text; a broken sequence becomes U+FFFD.
    static std::wstring Utf82Ws(const char* text);

    // ----- Number to text and containers -----
    /// Decimal text of an integer or enumeration; a float in the stream's default format ("2.5", "1");
    /// a text as it is; an unsigned char as the one character it is.
    template <class T>
    static std::string TtoS(const T& value);
    static std::wstring TtoWS(int value);
    /// Index of the first element equal to `value`; the size when none is.
    template <class T, class U>
    static std::size_t indexOfVector(const std::vector<T>& items, const U& value);
    /// Position of the first element equal to `value`; the size when none is.
    template <class T, class U>
    static std::size_t indexOfList(const std::list<T>& items, const U& value);
    /// The element `n` places from the front; `n` must be below the size.
    template <class T>
    static T getListElement(const std::list<T>& items, std::size_t n);
    /// A copy of the element `n` places from the smallest; `n` must be below the size.
    template <class T>
    static T getSetElement(const std::set<T>& items, std::size_t n);
    /// Disposes of every element that `isUnused` accepts and removes it; the others keep their order.
    template <class List>
    static void removeUnusedItem(List& items, const std::function<bool(void*)>& isUnused,
                                 const std::function<void(void*)>& dispose);

    // ----- Animations and fonts -----
    /// Plays the cached frames prefix1.png ... prefix<count>.png (missing ones skipped), `delay` seconds
    /// each, once or for ever.
    static eng::Action* CreateAnimationAction(int count, const std::string& prefix, float delay, bool loop);
    /// Counts the number at the start of the label's text towards `target` over `seconds`, a step a frame,
    /// ending exactly on `target`.
    static void runNumberChangeAction(eng::ui::TextAtlas* label, int target, float seconds);
    /// The closing animation of a layer: a pop and a fade, then `extra` (when not null) and the layer leave
    /// their parents. From the moment it starts the layer takes no touches, and closing it again does
    /// nothing.
    static void hideLayer(eng::Node* layer, eng::Node* extra);
    /// Sets the widget's font to the game's font and its size.
    static void setFontNameAndSize(eng::ui::Text* text, int size);

    // ----- Sound effects (names without ".ogg"; the route is chosen per call) -----
    /// Plays the effect once, or for ever; the engine's effect id on the simple route, -1 on the other.
    static int playSound(const char* name, bool loop = false);
    /// Stops every playing effect, on whichever route the sounds take.
    static void stopAllEffects();
    static void preloadEffect(const std::string& name);
    static void unloadEffect(const std::string& name);
    static void loadSound(const std::vector<std::string>& names);
    static void unLoadSound(const std::vector<std::string>& names);

    // ----- Pop-ups and notices (defined beside the dialog and the notice) -----
    /// Opens the modal dialog on `parent` with `tag` as its tag and z-order, centred on the visible area
    /// whatever the parent's offset, popping in, over a dimmed grey layer of tag and z-order `tag` - 1.
    /// `owner` supplies the content and hears the answer. The only way dialogs are opened.
    static PopDialogLayer* showPopDialog(eng::Node* parent, PopDialogParent* owner, int tag,
                                         PopDialogLayer::PopDialogType buttons);
    /// Removes the dialog's grey layer, then the dialog, from `parent`, both with clean-up.
    static void hidePopDialog(PopDialogLayer* dialog, eng::Node* parent);
    /// A black layer of opacity 160 (0 unless `dim`) over the whole visible area, even when the parent is
    /// displaced by up to a quarter of the screen, that swallows every touch; with `showImage` it shows
    /// "UI/MainMenu/bg_gray_layer.png" stretched over the screen. Added to `parent` with `tag` as its tag
    /// and z-order; the caller removes it.
    static eng::LayerColor* showGrayLayer(eng::Node* parent, int tag, bool dim, bool showImage);
    /// Pop-in: from `startFactor` x `scale` to 1.05 x `scale` in 0.15 s, then to `scale` in 0.1 s. While
    /// the tutorial runs the node is only set to `scale`.
    static void showPopAction(eng::Node* node, float startFactor, float scale);
    /// A notice (`ToastLayer`) at `position` in the parent's space, at `zOrder`; nothing while another
    /// notice shows. The text is the key's, followed by `suffix`; with `raw` the key itself. A text of the
    /// caller's own goes as the suffix with an empty key.
    static void showToastLayer(eng::Node* parent, int zOrder, const eng::Vec2& position,
                               const std::string& key, bool raw = false, const std::string& suffix = "");

    /// The tag of the closing animation that `hideLayer` runs. Any other closing animation of a menu
    /// screen (the hub's own) carries it too: while it runs the back key takes the screen as closing.
    static constexpr int HIDE_LAYER_ACTION_TAG = 0x4d48;
};

// ----- Template definitions -----

template <class T>
std::string Util::TtoS(const T& value) {
    using V = std::decay_t<T>;
    if constexpr (std::is_same_v<V, unsigned char>) {
        return std::string(1, static_cast<char>(value));
    } else if constexpr (std::is_enum_v<V>) {
        return std::to_string(static_cast<long long>(value));
    } else if constexpr (std::is_floating_point_v<V>) {
        std::ostringstream out;
        out << value;
        return out.str();
    } else if constexpr (std::is_integral_v<V>) {
        return std::to_string(value);
    } else {
        return std::string(value);
    }
}

template <class T, class U>
std::size_t Util::indexOfVector(const std::vector<T>& items, const U& value) {
    std::size_t i = 0;
    while (i < items.size() && !(items[i] == value)) ++i;
    return i;
}

template <class T, class U>
std::size_t Util::indexOfList(const std::list<T>& items, const U& value) {
    std::size_t i = 0;
    for (auto it = items.begin(); it != items.end() && !(*it == value); ++it) ++i;
    return i;
}

template <class T>
T Util::getListElement(const std::list<T>& items, std::size_t n) {
    return *std::next(items.begin(), static_cast<std::ptrdiff_t>(n));
}

template <class T>
T Util::getSetElement(const std::set<T>& items, std::size_t n) {
    return *std::next(items.begin(), static_cast<std::ptrdiff_t>(n));
}

template <class List>
void Util::removeUnusedItem(List& items, const std::function<bool(void*)>& isUnused,
                            const std::function<void(void*)>& dispose) {
    if (items.empty())
        return;
    for (auto& item : items) {
        if (isUnused(item)) {
            dispose(item);
            item = nullptr;
        }
    }
    std::erase(items, nullptr);
}
