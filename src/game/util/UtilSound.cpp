/*
 * Sends each sound call to one of two systems, FMOD or the engine's own audio, according to a flag
 * that JniUtil holds. Callers pass names without an extension, and the helpers turn them into the
 * path that the chosen system expects. The list functions go through the single ones, so the
 * choice is made for each name.
 */
#include <string>

#include "engine/audio/AudioEngine.h"
#include "platform/FmodAudioEngine.h"
#include "platform/JniUtil.h"
#include "util/Util.h"

namespace {

constexpr const char* kSoundExtension = ".ogg";
/// Where the effect system finds the application's assets.
constexpr const char* kAssetPrefix = "file:///android_asset/";

bool useEffectSystem() {
    // Read afresh on every call: a sound is unloaded from the system that preloaded it only while
    // the flag keeps its value.
    return JniUtil::s_bAndroidLollipop.load();
}

std::string soundFile(const std::string& name) {
    return name + kSoundExtension;
}

std::string effectSystemPath(const std::string& name) {
    return kAssetPrefix + soundFile(name);
}

}  // namespace

int Util::playSound(const char* name, bool loop) {
    // A std::string must not be built from a null pointer, so a null name becomes an empty one.
    std::string soundName = name ? name : "";
    if (useEffectSystem()) {
        FmodAudioEngine::playEffect(effectSystemPath(soundName).c_str(), loop, 1.0f, 0.0f, 1.0f);
        // This branch has no id to hand back, so callers cannot use the result to address the
        // sound.
        return -1;
    }
    return static_cast<int>(
        eng::AudioEngine::getInstance().playEffect(soundFile(soundName), loop, 1.0f, 0.0f, 1.0f));
}

void Util::stopAllEffects() {
    if (useEffectSystem())
        FmodAudioEngine::stopAllEffects();
    else
        eng::AudioEngine::getInstance().stopAllEffects();
}

void Util::preloadEffect(const std::string& name) {
    if (useEffectSystem())
        FmodAudioEngine::preloadEffect(effectSystemPath(name).c_str());
    else
        eng::AudioEngine::getInstance().preloadEffect(soundFile(name));
}

void Util::unloadEffect(const std::string& name) {
    if (useEffectSystem())
        FmodAudioEngine::unloadEffect(effectSystemPath(name).c_str());
    else
        eng::AudioEngine::getInstance().unloadEffect(soundFile(name));
}

void Util::loadSound(const std::vector<std::string>& names) {
    for (const std::string& name : names) preloadEffect(name);
}

void Util::unLoadSound(const std::vector<std::string>& names) {
    for (const std::string& name : names) unloadEffect(name);
}
