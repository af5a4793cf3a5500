#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Node;

/// The keys the game reacts to. Back (a phone's back key) and Escape are one key; backspace is another.
enum class KeyCode {
    Unknown,
    Back,
    Backspace,
    Enter,
    Tab,
    Space,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
};

/// The one finger on the screen. Locations are in points in the world (the running scene's space), y up.
/// The dispatcher owns it for the length of a touch; listeners borrow it during their calls.
class Touch : public Object {
  public:
    [[nodiscard]] Vec2 getLocation() const { return location_; }
    [[nodiscard]] Vec2 getPreviousLocation() const { return previous_; }
    [[nodiscard]] Vec2 getStartLocation() const { return start_; }
    /// Movement since the previous location.
    [[nodiscard]] Vec2 getDelta() const { return location_ - previous_; }
    /// Counts touches since launch; a new touch has a new id.
    [[nodiscard]] int getId() const { return id_; }

    void begin(int id, Vec2 location) {
        id_ = id;
        start_ = previous_ = location_ = location;
    }
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

/// What is being dispatched, passed to every listener's callback.
class Event {
  public:
    enum class Type { Touch, Keyboard, Custom };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;
    [[nodiscard]] Type getType() const { return type_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

  private:
    Type type_;
    Node* currentTarget_ = nullptr;
};

/// A key press or release.
class EventKeyboard : public Event {
  public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), key_(key), pressed_(pressed) {}

  private:
    KeyCode key_;
    bool pressed_;
};

/// One stage of a touch.
class EventTouch : public Event {
  public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    explicit EventTouch(Phase phase) : Event(Type::Touch), phase_(phase) {}

  private:
    Phase phase_;
};

/// An event by name; the user data is borrowed from whoever dispatches it.
class EventCustom : public Event {
  public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::Custom), name_(std::move(name)), userData_(userData) {}
    [[nodiscard]] const std::string& getEventName() const { return name_; }
    [[nodiscard]] void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

  private:
    std::string name_;
    void* userData_;
};

/// Dispatched by the renderer after the graphics context was lost and made again.
inline constexpr const char* kEventRendererRecreated = "event_renderer_recreated";

}  // namespace eng
