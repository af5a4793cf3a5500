// The sample application and its bridge to the desktop host. The host's window test relies on what it does
// (see SampleScenes.h for the scenes' part):
//  - Enter asks for product 3, Space plays a video, Tab opens the offer wall;
//  - every entry point the host calls is echoed from the engine's thread as "SAMPLE_ENTRY <name> <argument>";
//  - going to the background and back is logged as "SAMPLE_STATE STATE background|foreground";
//  - at launch it logs "SAMPLE_LAUNCH LANG <code>" and "SAMPLE_VERSION VERSION <host version>";
//  - after the host's `androidLollipop` it starts the effect system, as the game does.
// It lacks the `setMusic` entry, which the desktop host never calls.
#include <jni.h>

#include <atomic>
#include <string>

#include "SampleScenes.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/LowLevel.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/system/Analytics.h"
#include "engine/system/HostMain.h"
#include "engine/system/MainThreadQueue.h"

namespace {

constexpr float kDesignWidth = 1136;
constexpr float kDesignHeight = 640;
constexpr int kSampleProduct = 3;
// The sample reports to the analytics log like the game; the key is no secret (only a digest is written).
constexpr const char* kAnalyticsKey = "marvolt-sample";
constexpr const char* kAnalyticsChannel = "sample";
constexpr int kEffectChannels = 32;

/// Set by the host's `androidLollipop` entry before the application is made.
std::atomic<bool> platformReported{false};

/// Calls a static method of the host, as the game's bridge does; nothing when the host lacks it.
template <typename... Args>
void callHost(const char* name, const char* signature, Args... args) {
    JNIEnv* env = eng::host::env();
    if (!env)
        return;
    jclass activity = env->FindClass(eng::host::kActivityClass);
    if (!activity) {
        env->ExceptionClear();
        return;
    }
    if (jmethodID method = env->GetStaticMethodID(activity, name, signature))
        env->CallStaticVoidMethod(activity, method, args...);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
    env->DeleteLocalRef(activity);
}

std::string hostVersion() {
    JNIEnv* env = eng::host::env();
    if (!env)
        return {};
    std::string version;
    jclass activity = env->FindClass(eng::host::kActivityClass);
    if (!activity) {
        env->ExceptionClear();
        return {};
    }
    jmethodID method = env->GetStaticMethodID(activity, "getAppVersion2", "()Ljava/lang/String;");
    auto text = method ? static_cast<jstring>(env->CallStaticObjectMethod(activity, method)) : nullptr;
    if (env->ExceptionCheck())
        env->ExceptionClear();
    if (text) {
        const char* chars = env->GetStringUTFChars(text, nullptr);
        version = chars ? chars : "";
        if (chars)
            env->ReleaseStringUTFChars(text, chars);
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(activity);
    return version;
}

/// Entry points may come on any of the host's threads: echo them from the engine's.
void echoEntry(std::string name, std::string argument) {
    eng::runOnEngineThread([name, argument] { sample::logEvent("SAMPLE_ENTRY", name, argument); });
}

class SampleApp : public eng::Application {
  public:
    /// Like the game, starts the effect system when the host reported the platform first; without an
    /// audio device it runs silently.
    SampleApp() {
        if (platformReported && eng::lowaudio::System::create(&effects_) == eng::lowaudio::Result::Ok)
            (void)effects_->init(kEffectChannels);
    }

    bool applicationDidFinishLaunching() override {
        eng::FileUtils::getInstance().addSearchPath(sample::assetFolder(), true);
        eng::Director* director = eng::Director::getInstance();
        director->setAnimationInterval(1.0 / 60);
        director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::FixedHeight);
        eng::Analytics::start(kAnalyticsKey, kAnalyticsChannel);
        director->runWithScene(sample::MainScene::create());
        eng::AudioEngine::getInstance().playBackgroundMusic(sample::MainScene::kMusic);
        sample::logEvent("SAMPLE_LAUNCH", "LANG", getCurrentLanguageCode());
        sample::logEvent("SAMPLE_VERSION", "VERSION", hostVersion());
        callHost("checkVideo", "()V");
        return true;
    }

    void applicationDidEnterBackground() override {
        eng::Director::getInstance()->stopAnimation();
        eng::AudioEngine::getInstance().pauseBackgroundMusic();
        sample::logEvent("SAMPLE_STATE", "STATE", "background");
    }

    void applicationWillEnterForeground() override {
        eng::Director::getInstance()->startAnimation();
        eng::AudioEngine::getInstance().resumeBackgroundMusic();
        sample::logEvent("SAMPLE_STATE", "STATE", "foreground");
    }

  private:
    eng::lowaudio::System* effects_ = nullptr;
};

}  // namespace

void sample::logEvent(const std::string& event, const std::string& key, const std::string& value) {
    JNIEnv* env = eng::host::env();
    if (!env)
        return;
    jstring e = env->NewStringUTF(event.c_str());
    jstring k = env->NewStringUTF(key.c_str());
    jstring v = env->NewStringUTF(value.c_str());
    callHost("eventLog", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", e, k, v);
    env->DeleteLocalRef(e);
    env->DeleteLocalRef(k);
    env->DeleteLocalRef(v);
}

void sample::hostKey(eng::KeyCode key) {
    switch (key) {
        case eng::KeyCode::Enter:
            callHost("payment", "(I)V", static_cast<jint>(kSampleProduct));
            break;
        case eng::KeyCode::Space:
            callHost("playVideo", "()V");
            break;
        case eng::KeyCode::Tab:
            callHost("showOfferwall", "()V");
            break;
        default:
            break;
    }
}

eng::Application* eng::createApplication() {
    return new SampleApp();
}

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::host::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_addPayment(JNIEnv*, jclass, jint index) {
    echoEntry("addPayment", std::to_string(index));
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_addCrystal(JNIEnv*, jclass, jint amount) {
    echoEntry("addCrystal", std::to_string(amount));
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_addCoin(JNIEnv*, jclass, jint amount) {
    echoEntry("addCoin", std::to_string(amount));
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_addVideoReward(JNIEnv*, jclass) {
    echoEntry("addVideoReward", "");
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_setVideoState(JNIEnv*, jclass, jboolean ready) {
    echoEntry("setVideoState", ready ? "true" : "false");
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_androidLollipop(JNIEnv*, jclass) {
    platformReported = true;
    echoEntry("androidLollipop", "");
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_setStateStart(JNIEnv*, jclass) {
    echoEntry("setStateStart", "");
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_setStateStop(JNIEnv*, jclass) {
    echoEntry("setStateStop", "");
}
}
