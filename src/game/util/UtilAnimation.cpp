/*
 * Builds the engine actions behind frame animations, counting numbers and closing pop-ups, and
 * sets a text's font. CreateAnimationAction only returns an action, which the caller has to run,
 * while runNumberChangeAction and hideLayer start theirs on the node they are given. Those two put
 * their effects in CallFunc steps, so they return at once and the label or the layer changes over
 * later frames. The helpers that take a node do nothing when it is null.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

constexpr float kCountingStep = 1.0f / 60;
constexpr float kPopScale = 1.1f;
constexpr float kPopSeconds = 0.1f;
constexpr float kFadeSeconds = 0.15f;

}  // namespace

eng::Action* Util::CreateAnimationAction(int count, const std::string& prefix, float delay, bool loop) {
    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::getInstance();
    for (int i = 1; i <= count; ++i) {
        // Frames count from 1: prefix "run_" with count 3 looks up run_1.png, run_2.png and
        // run_3.png. A name the cache does not find is skipped, so the animation just has fewer
        // frames.
        if (eng::SpriteFrame* frame = cache.findSpriteFrame(prefix + std::to_string(i) + ".png"))
            frames.push_back(frame);
    }
    eng::Animate* animate = eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, delay));
    // A null animate is returned as it is, never wrapped in RepeatForever.
    if (!loop || !animate)
        return animate;
    return eng::RepeatForever::create(animate);
}

void Util::runNumberChangeAction(eng::ui::TextAtlas* label, int target, float seconds) {
    if (!label)
        return;
    // Counting starts from the number the label shows now; atoi reads text without a leading
    // number as 0.
    int start = std::atoi(label->getString().c_str());
    // From 100 to 160 in 0.5 s gives about 30 steps of about 2 each. The cast below drops any
    // fraction, so the queued steps may stop just short of target.
    float steps = seconds / kCountingStep;
    auto count = static_cast<unsigned>(steps);
    float delta = static_cast<float>(target - start) / steps;
    std::vector<eng::FiniteTimeAction*> actions;
    actions.reserve(2 * count + 1);
    for (unsigned k = 1; k <= count; ++k) {
        float value = static_cast<float>(start) + static_cast<float>(k) * delta;
        int shown = static_cast<int>(value);
        actions.push_back(eng::DelayTime::create(kCountingStep));
        actions.push_back(eng::CallFunc::create([label, shown] { label->setString(std::to_string(shown)); }));
    }
    // Sets the exact target, whatever truncation left over. When seconds is 0 no steps are queued
    // and this call is the whole sequence.
    actions.push_back(eng::CallFunc::create([label, target] { label->setString(std::to_string(target)); }));
    label->runAction(eng::Sequence::createWithVector(actions));
}

void Util::hideLayer(eng::Node* layer, eng::Node* extra) {
    // The tag marks a layer that is already closing, so a second call neither restarts the
    // animation nor queues a second removal.
    if (!layer || layer->getActionByTag(HIDE_LAYER_ACTION_TAG))
        return;
    // A closing layer must not hear a second tap on its close button: that would close it twice.
    layer->getEventDispatcher()->pauseEventListenersForTarget(layer, true);
    // The extra node may be removed by other code while the animation runs, so it is held weakly
    // and looked up again at the end.
    eng::WeakRef<eng::Node> extraNode(extra);
    // Growing and shrinking take 0.1 s each, 0.2 s together, so the 0.15 s fade is over before the
    // shrink is.
    auto* pop = eng::Sequence::create(eng::ScaleTo::create(kPopSeconds, kPopScale),
                                      eng::ScaleTo::create(kPopSeconds, 0.0f));
    auto* close = eng::Sequence::create(eng::Spawn::create(pop, eng::FadeOut::create(kFadeSeconds)),
                                        eng::CallFunc::create([layer, extraNode] {
                                            if (eng::Node* node = extraNode.get())
                                                node->removeFromParentAndCleanup(true);
                                            layer->removeFromParentAndCleanup(true);
                                        }));
    close->setTag(HIDE_LAYER_ACTION_TAG);
    layer->runAction(close);
}

void Util::setFontNameAndSize(eng::ui::Text* text, int size) {
    if (!text)
        return;
    text->setFontName(GameConstants::FONT_RESOURCE);
    text->setFontSize(static_cast<float>(size));
}
