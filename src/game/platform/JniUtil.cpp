/*
 * Gives the game plain C++ functions that end in static Java calls on one activity class. Void
 * calls share one path: callVoidMethod looks the method up with getStaticMethodInfo, calls it,
 * clears an exception it left and deletes the class reference. getAppVersion walks the same steps
 * itself because it needs a result back. Each outward call first asks whether the driver is
 * running the game, and if so records the call and never touches JNI.
 */
#include "platform/JniUtil.h"

#include <string>

#include "Driver.h"
#include "engine/system/HostMain.h"

// FindClass takes the name with slashes between packages, not dots.
const std::string JniUtil::ACTIVITY_CLASS_NAME = "com/quenbrook/marvolt/AppActivity";
const std::string JniUtil::PAYMENT_METHOD_NAME = "payment";
// One Java int in, nothing back. A signature that does not match the Java declaration makes the
// lookup fail, and the call is then skipped.
const std::string JniUtil::PAYMENT_METHOD_SIGNATURE = "(I)V";
const std::string JniUtil::STAMINA_METHOD_NAME = "broadcastStamina";
const std::string JniUtil::STAMINA_METHOD_SIGNATURE = "(I)V";
const std::string JniUtil::RATE_GAME_METHOD_NAME = "rateGame";
const std::string JniUtil::RATE_GAME_METHOD_SIGNATURE = "()V";
const std::string JniUtil::FEEDBACK_METHOD_NAME = "feedback";
const std::string JniUtil::FEEDBACK_METHOD_SIGNATURE = "()V";
const std::string JniUtil::SHARE_METHOD_NAME = "share";
const std::string JniUtil::SHARE_METHOD_SIGNATURE = "()V";
const std::string JniUtil::AWARD_CLAIMED_METHOD_NAME = "awardClaimed";
const std::string JniUtil::AWARD_CLAIMED_METHOD_SIGNATURE = "(I)V";
// The lookup goes by this text, which differs from the C++ method's name; the driver's record
// carries it too.
const std::string JniUtil::GET_APP_VERSION_METHOD_NAME = "getAppVersion2";
const std::string JniUtil::GET_APP_VERSION_METHOD_SIGNATURE = "()Ljava/lang/String;";
const std::string JniUtil::SHOW_PROMOTION_METHOD_NAME = "showPromotion";
const std::string JniUtil::SHOW_PROMOTION_METHOD_SIGNATURE = "()V";
const std::string JniUtil::SHOW_OFFERWALL_METHOD_NAME = "showOfferwall";
const std::string JniUtil::SHOW_OFFERWALL_METHOD_SIGNATURE = "()V";
const std::string JniUtil::PLAY_VIDEO_METHOD_NAME = "playVideo";
const std::string JniUtil::PLAY_VIDEO_METHOD_SIGNATURE = "()V";
const std::string JniUtil::CHECK_VIDEO_METHOD_NAME = "checkVideo";
const std::string JniUtil::CHECK_VIDEO_METHOD_SIGNATURE = "()V";
const std::string JniUtil::EVENT_LOG_METHOD_NAME = "eventLog";
const std::string JniUtil::EVENT_LOG_METHOD_SIGNATURE =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

std::atomic<bool> JniUtil::s_bPaymentOngoing{false};
std::atomic<bool> JniUtil::s_bAndroidLollipop{false};

namespace {

// With an exception pending, most JNI functions must not be called, so this runs after each step
// that may throw.
void clearPendingException(JNIEnv* env) {
    if (env->ExceptionCheck())
        env->ExceptionClear();
}

/// A Java string of the text, deleted when the call is over.
class JavaString {
  public:
    // The reference is null if the string could not be made; the exception that leaves is cleared,
    // and get() then returns null.
    JavaString(JNIEnv* env, const std::string& text) : env_(env), string_(env->NewStringUTF(text.c_str())) {
        clearPendingException(env_);
    }
    // Frees the reference at scope end; otherwise local references pile up until the thread
    // returns to Java.
    ~JavaString() {
        if (string_)
            env_->DeleteLocalRef(string_);
    }
    // A copy would delete the same local reference twice.
    JavaString(const JavaString&) = delete;
    JavaString& operator=(const JavaString&) = delete;
    [[nodiscard]] jstring get() const { return string_; }

  private:
    JNIEnv* env_;
    jstring string_;
};

/// Calls a static void method of the host activity. While the driver runs the game, records the call
/// (with `argument`, its arguments as text) in place of calling Java.
template <class... Args>
void callVoidMethod(const std::string& name, const std::string& signature, const std::string& argument,
                    Args... args) {
    // Tested before any JNI use, so a driven game needs no Java environment here.
    if (drive::isDriving()) {
        drive::recordHostCall(name, argument);
        return;
    }
    JniUtil::JniMethodInfo info;
    if (!JniUtil::getStaticMethodInfo(info, JniUtil::ACTIVITY_CLASS_NAME.c_str(), name.c_str(),
                                      signature.c_str()))
        return;
    // The arguments pass through C varargs without conversion, so callers must hand over JNI types
    // that match the signature: a jint for I, a jstring for a string.
    info.env->CallStaticVoidMethod(info.classID, info.methodID, args...);
    clearPendingException(info.env);
    info.env->DeleteLocalRef(info.classID);
}

}  // namespace

// Writes to info only after both lookups succeed, so on false it is left as the caller passed it.
bool JniUtil::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                  const char* signature) {
    JNIEnv* env = eng::host::env();
    if (!env)
        return false;
    jclass activity = env->FindClass(className);
    if (!activity) {
        clearPendingException(env);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(activity, methodName, signature);
    if (!method) {
        clearPendingException(env);
        // The caller deletes the class reference only on success, so the failure path must do it
        // here.
        env->DeleteLocalRef(activity);
        return false;
    }
    info.env = env;
    info.classID = activity;
    info.methodID = method;
    return true;
}

void JniUtil::payment(int productIndex) {
    // Reads and sets the flag in one step: the first request gets false and goes on, a second gets
    // true and returns, even if both arrive together.
    if (s_bPaymentOngoing.exchange(true))
        return;
    callVoidMethod(PAYMENT_METHOD_NAME, PAYMENT_METHOD_SIGNATURE, std::to_string(productIndex),
                   static_cast<jint>(productIndex));
}

void JniUtil::broadcastStamina(int milliseconds) {
    callVoidMethod(STAMINA_METHOD_NAME, STAMINA_METHOD_SIGNATURE, std::to_string(milliseconds),
                   static_cast<jint>(milliseconds));
}

void JniUtil::rateGame() {
    callVoidMethod(RATE_GAME_METHOD_NAME, RATE_GAME_METHOD_SIGNATURE, {});
}

void JniUtil::feedback() {
    callVoidMethod(FEEDBACK_METHOD_NAME, FEEDBACK_METHOD_SIGNATURE, {});
}

void JniUtil::share() {
    callVoidMethod(SHARE_METHOD_NAME, SHARE_METHOD_SIGNATURE, {});
}

void JniUtil::awardClaimed(int day) {
    callVoidMethod(AWARD_CLAIMED_METHOD_NAME, AWARD_CLAIMED_METHOD_SIGNATURE, std::to_string(day),
                   static_cast<jint>(day));
}

std::string JniUtil::getAppVersion() {
    if (drive::isDriving()) {
        drive::recordHostCall(GET_APP_VERSION_METHOD_NAME);
        return {};
    }
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, ACTIVITY_CLASS_NAME.c_str(), GET_APP_VERSION_METHOD_NAME.c_str(),
                             GET_APP_VERSION_METHOD_SIGNATURE.c_str()))
        return {};
    auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    // A call that threw has no usable result, and the exception must go before the string
    // functions below are used.
    clearPendingException(info.env);
    std::string version;
    if (text) {
        if (const char* chars = info.env->GetStringUTFChars(text, nullptr)) {
            // Copies the characters, since the pointer is invalid after the release.
            version = chars;
            info.env->ReleaseStringUTFChars(text, chars);
        }
        // GetStringUTFChars returns null with an exception pending when memory runs out; the
        // version then stays empty.
        clearPendingException(info.env);
        info.env->DeleteLocalRef(text);
    }
    info.env->DeleteLocalRef(info.classID);
    return version;
}

void JniUtil::showPromotion() {
    callVoidMethod(SHOW_PROMOTION_METHOD_NAME, SHOW_PROMOTION_METHOD_SIGNATURE, {});
}

void JniUtil::showOfferwall() {
    callVoidMethod(SHOW_OFFERWALL_METHOD_NAME, SHOW_OFFERWALL_METHOD_SIGNATURE, {});
}

void JniUtil::playVideo() {
    callVoidMethod(PLAY_VIDEO_METHOD_NAME, PLAY_VIDEO_METHOD_SIGNATURE, {});
}

void JniUtil::checkVideo() {
    callVoidMethod(CHECK_VIDEO_METHOD_NAME, CHECK_VIDEO_METHOD_SIGNATURE, {});
}

void JniUtil::eventLog(const std::string& event, const std::string& key, const std::string& value) {
    // Checked here as well as in callVoidMethod, because the Java strings below need an
    // environment.
    if (drive::isDriving()) {
        drive::recordHostCall(EVENT_LOG_METHOD_NAME, event + " " + key + " " + value);
        return;
    }
    JNIEnv* env = eng::host::env();
    if (!env)
        return;
    // These live until the method returns, so the references stay valid throughout the call.
    JavaString eventText(env, event), keyText(env, key), valueText(env, value);
    callVoidMethod(EVENT_LOG_METHOD_NAME, EVENT_LOG_METHOD_SIGNATURE, {}, eventText.get(), keyText.get(),
                   valueText.get());
}
