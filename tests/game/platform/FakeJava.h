#pragma once

#include <jni.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

/// A stand-in Java virtual machine for the host bridge's tests: one host class with the static methods a
/// test declares, a log of every call with its arguments, and bookkeeping of local references, strings
/// and pending exceptions, so that a test can check what the bridge asked of Java and what it left behind.
class FakeJava {
  public:
    FakeJava();
    ~FakeJava();
    FakeJava(const FakeJava&) = delete;
    FakeJava& operator=(const FakeJava&) = delete;

    /// Makes this machine the engine's (and the previous one, null, again on destruction).
    void install();

    /// Declares the host class (none at first).
    void addClass(const std::string& name) { className_ = name; }
    /// Declares a static method of the host class.
    void addMethod(const std::string& name, const std::string& signature);
    /// The next call of this method leaves a Java exception pending.
    void throwFrom(const std::string& name) { throwing_.insert(name); }
    /// What a method returning a string gives; null when not set.
    void returnString(const std::string& name, const std::string& text) { returns_[name] = text; }

    /// "name signature arguments..." for every call made, in order.
    std::vector<std::string> calls;
    /// Local references created and not deleted (classes and strings).
    [[nodiscard]] int liveLocalRefs() const { return static_cast<int>(live_.size()); }
    [[nodiscard]] bool exceptionPending() const { return pending_; }
    /// String characters handed out and not released.
    int heldChars = 0;

    // The JNI functions, reached through the tables.
    struct Object;
    struct Method {
        std::string name, signature;
    };

  private:
    static FakeJava* self(JNIEnv* env);
    static jint GetEnv(JavaVM* vm, void** env, jint version);
    static jint AttachCurrentThread(JavaVM* vm, void** env, void* args);
    static jclass FindClass(JNIEnv* env, const char* name);
    static jmethodID GetStaticMethodID(JNIEnv* env, jclass cls, const char* name, const char* signature);
    static void CallStaticVoidMethodV(JNIEnv* env, jclass cls, jmethodID method, va_list args);
    static jobject CallStaticObjectMethodV(JNIEnv* env, jclass cls, jmethodID method, va_list args);
    static jboolean ExceptionCheck(JNIEnv* env);
    static void ExceptionClear(JNIEnv* env);
    static void DeleteLocalRef(JNIEnv* env, jobject object);
    static jstring NewStringUTF(JNIEnv* env, const char* text);
    static const char* GetStringUTFChars(JNIEnv* env, jstring string, jboolean* isCopy);
    static void ReleaseStringUTFChars(JNIEnv* env, jstring string, const char* chars);

    jobject newRef(const std::string& text);
    std::string describe(const Method& method, va_list args);

    JNINativeInterface_ envTable_{};
    JNIInvokeInterface_ vmTable_{};
    JNIEnv env_{};
    JavaVM vm_{};
    std::string className_;
    std::vector<std::unique_ptr<Method>> methods_;
    std::set<std::string> throwing_;
    std::map<std::string, std::string> returns_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::set<jobject> live_;
    bool pending_ = false;
    bool installed_ = false;
};
