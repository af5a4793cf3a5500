#include "menu/TheTrialLayer.h"

#include "util/Util.h"

bool TheTrialLayer::isTrialOpen(int a, int b) {
    constexpr int kSunday = 0;
    const int today = Util::getCurrentDayOfWeek();
    return today == kSunday || today == a || today == b;
}
