#pragma once

#include "engine/actions/Action.h"

namespace eng {

/// Moves a progress timer's percentage (or a loading bar's) from one value to another; on other nodes it
/// does nothing. The value is clamped to 0..100 by the bar.
class ProgressFromTo : public ActionInterval {
  public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    bool init(float duration, float fromPercent, float toPercent);

    void update(float t) override;
    [[nodiscard]] ProgressFromTo* reverse() const override;

  protected:
    float from_ = 0;
    float to_ = 0;
};

/// Moves a progress timer's percentage (or a loading bar's) from where it is to a value.
class ProgressTo : public ProgressFromTo {
  public:
    static ProgressTo* create(float duration, float percent);
    bool init(float duration, float percent);

    void startWithTarget(Node* target) override;
    [[nodiscard]] ProgressTo* reverse() const override { return nullptr; }
};

}  // namespace eng
