#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/core/Math.h"

namespace eng {

/// Calls a function. It runs on the engine's thread, on the tick that reaches it; the function may remove
/// the node, or stop this very action.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);

    void update(float t) override;
    [[nodiscard]] CallFunc* reverse() const override;

  private:
    std::function<void()> function_;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    [[nodiscard]] ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    [[nodiscard]] ActionInstant* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();
    bool init() { return true; }
    void update(float t) override;
    [[nodiscard]] ToggleVisibility* reverse() const override;
};

/// Removes the node from its parent, with clean-up unless asked otherwise.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;
    [[nodiscard]] RemoveSelf* reverse() const override;

  private:
    bool cleanup_ = true;
};

/// Puts the node at a position.
class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;

  private:
    Vec2 position_;
};

}  // namespace eng
