#pragma once

#include <jni.h>

#include <atomic>
#include <cstdint>
#include <string>

/// The bridge to the host activity, both ways. Outward, static methods of the host class are called
/// through JNI on the engine's thread (a missing class or method is skipped silently, and a Java exception
/// left by a call is cleared); while the driver runs the game, each call is recorded for it instead, under
/// the host method's name with its arguments as text (the three of `eventLog` joined by spaces). Inward, the
/// host's nine entry points (exported in JniExports.cpp) land in the `on...` handlers below, which may run on
/// any host thread: they only record what the host said, in atomics or as work queued for the engine's
/// thread. A class without instances.
class JniUtil {
  public:
    JniUtil() = delete;

    /// A looked-up static method: the thread's environment, the class (a local reference the caller
    /// deletes) and the method.
    struct JniMethodInfo {
        JNIEnv* env = nullptr;
        jclass classID = nullptr;
        jmethodID methodID = nullptr;
    };

    static const std::string ACTIVITY_CLASS_NAME;
    static const std::string PAYMENT_METHOD_NAME, PAYMENT_METHOD_SIGNATURE;
    static const std::string STAMINA_METHOD_NAME, STAMINA_METHOD_SIGNATURE;
    static const std::string RATE_GAME_METHOD_NAME, RATE_GAME_METHOD_SIGNATURE;
    static const std::string FEEDBACK_METHOD_NAME, FEEDBACK_METHOD_SIGNATURE;
    static const std::string SHARE_METHOD_NAME, SHARE_METHOD_SIGNATURE;
    static const std::string AWARD_CLAIMED_METHOD_NAME, AWARD_CLAIMED_METHOD_SIGNATURE;
    static const std::string GET_APP_VERSION_METHOD_NAME, GET_APP_VERSION_METHOD_SIGNATURE;
    static const std::string SHOW_PROMOTION_METHOD_NAME, SHOW_PROMOTION_METHOD_SIGNATURE;
    static const std::string SHOW_OFFERWALL_METHOD_NAME, SHOW_OFFERWALL_METHOD_SIGNATURE;
    static const std::string PLAY_VIDEO_METHOD_NAME, PLAY_VIDEO_METHOD_SIGNATURE;
    static const std::string CHECK_VIDEO_METHOD_NAME, CHECK_VIDEO_METHOD_SIGNATURE;
    static const std::string EVENT_LOG_METHOD_NAME, EVENT_LOG_METHOD_SIGNATURE;

    /// True from a purchase request until the host reports its end; requests meanwhile are ignored.
    static std::atomic<bool> s_bPaymentOngoing;
    /// Set by the host, before the renderer starts, on Android 5 or later: effects then use the effect
    /// system (FmodAudioEngine).
    static std::atomic<bool> s_bAndroidLollipop;

    /// Finds the host class's static method. False, with any pending Java exception cleared and nothing
    /// to delete, when there is no environment, class or method.
    [[nodiscard]] static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                                  const char* methodName, const char* signature);

    // ----- Calls into the host (engine thread) -----
    /// Asks for a paid product; ignored while a purchase is in flight.
    static void payment(int productIndex);
    static void broadcastStamina(int milliseconds);
    static void rateGame();
    static void feedback();
    static void share();
    static void awardClaimed(int day);
    /// The host application's version text; empty when the host has none.
    [[nodiscard]] static std::string getAppVersion();
    static void showPromotion();
    static void showOfferwall();
    static void playVideo();
    static void checkVideo();
    static void eventLog(const std::string& event, const std::string& key, const std::string& value);

    // ----- The host's entry points (any thread) -----
    static void onAddPayment(int doneIndex);
    static void onAddCrystal(int amount);
    static void onAddCoin(int amount);
    static void onAddVideoReward();
    static void onSetVideoState(bool ready);
    static void onAndroidLollipop();
    static void onSetStateStart();
    static void onSetStateStop();
    static void onSetMusic();

    /// Runs one entry point by its name ("addPayment", "setVideoState"...) with its argument as text, as
    /// the driver's `host ENTRY [ARGUMENT]` asks. The empty text on success, else what went wrong.
    [[nodiscard]] static std::string runEntry(const std::string& name, const std::string& argument);
};
