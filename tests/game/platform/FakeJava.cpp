/*
 * Answers the JNI calls the host bridge makes, using plain C++ data instead of a running Java. The
 * constructor fills two function tables with static functions, and install hands the machine to
 * the engine. From then on each table entry finds the installed object through one global pointer,
 * so only one machine can be current at a time. Look-ups hand out addresses of stored methods and
 * objects as JNI handles, and later calls cast those handles back. Failures are reported as JNI
 * reports them, by a null result together with a pending exception.
 */
#include "FakeJava.h"

#include <cstdarg>

#include "engine/system/HostMain.h"

// Backs class and string references alike: the text is the class name or the string's characters,
// and the object's address serves as the jobject.
struct FakeJava::Object {
    std::string text;
};

namespace {
// JNI entries are plain functions without a this pointer, so they reach their machine here; it
// must be set before the first call through the tables.
FakeJava* g_fake = nullptr;
}

FakeJava::FakeJava() {
    vmTable_.GetEnv = &FakeJava::GetEnv;
    vmTable_.AttachCurrentThread = &FakeJava::AttachCurrentThread;
    envTable_.FindClass = &FakeJava::FindClass;
    envTable_.GetStaticMethodID = &FakeJava::GetStaticMethodID;
    envTable_.CallStaticVoidMethodV = &FakeJava::CallStaticVoidMethodV;
    envTable_.CallStaticObjectMethodV = &FakeJava::CallStaticObjectMethodV;
    envTable_.ExceptionCheck = &FakeJava::ExceptionCheck;
    envTable_.ExceptionClear = &FakeJava::ExceptionClear;
    envTable_.DeleteLocalRef = &FakeJava::DeleteLocalRef;
    envTable_.NewStringUTF = &FakeJava::NewStringUTF;
    envTable_.GetStringUTFChars = &FakeJava::GetStringUTFChars;
    envTable_.ReleaseStringUTFChars = &FakeJava::ReleaseStringUTFChars;
    env_.functions = &envTable_;
    vm_.functions = &vmTable_;
}

FakeJava::~FakeJava() {
    // A machine that was never installed must not unhook another one that is in use.
    if (installed_) {
        eng::host::setJavaVM(nullptr);
        g_fake = nullptr;
    }
}

void FakeJava::install() {
    g_fake = this;
    installed_ = true;
    eng::host::setJavaVM(&vm_);
}

void FakeJava::addMethod(const std::string& name, const std::string& signature) {
    // Each method has its own allocation because its address becomes the jmethodID, which must
    // stay valid while the vector grows.
    methods_.push_back(std::make_unique<Method>(Method{name, signature}));
}

FakeJava* FakeJava::self(JNIEnv*) {
    return g_fake;
}

jint FakeJava::GetEnv(JavaVM*, void** env, jint) {
    *env = &g_fake->env_;
    return JNI_OK;
}

jint FakeJava::AttachCurrentThread(JavaVM*, void** env, void*) {
    *env = &g_fake->env_;
    return JNI_OK;
}

jobject FakeJava::newRef(const std::string& text) {
    // The object stays here until the machine is destroyed, even after its reference is deleted,
    // so addresses are not reused and live_ counts each reference separately.
    objects_.push_back(std::make_unique<Object>(Object{text}));
    auto ref = reinterpret_cast<jobject>(objects_.back().get());
    live_.insert(ref);
    return ref;
}

jclass FakeJava::FindClass(JNIEnv* env, const char* name) {
    FakeJava* fake = self(env);
    if (fake->className_.empty() || fake->className_ != name) {
        fake->pending_ = true;  // NoClassDefFoundError
        return nullptr;
    }
    return static_cast<jclass>(fake->newRef(name));
}

jmethodID FakeJava::GetStaticMethodID(JNIEnv* env, jclass, const char* name, const char* signature) {
    FakeJava* fake = self(env);
    for (const auto& method : fake->methods_) {
        if (method->name == name && method->signature == signature)
            return reinterpret_cast<jmethodID>(method.get());
    }
    fake->pending_ = true;  // NoSuchMethodError
    return nullptr;
}

std::string FakeJava::describe(const Method& method, va_list args) {
    std::string line = method.name + " " + method.signature;
    // Walks the parameter part of the signature, starting after the opening bracket. For
    // "(ILjava/lang/String;)V" it reads a jint, then an object, jumps to the semicolon and stops
    // at the closing bracket.
    for (std::size_t i = 1; i < method.signature.size() && method.signature[i] != ')'; ++i) {
        char kind = method.signature[i];
        if (kind == 'I') {
            line += " " + std::to_string(va_arg(args, jint));
        } else if (kind == 'L') {
            auto* object = reinterpret_cast<Object*>(va_arg(args, jobject));
            line += " \"" + (object ? object->text : std::string("null")) + "\"";
            // Without this jump the letters of the class name would be taken for further parameter
            // kinds.
            i = method.signature.find(';', i);
        }
    }
    // Erasing gives 1 only when a throw was requested, so one request affects one call. The call
    // is logged either way.
    if (throwing_.erase(method.name))
        pending_ = true;
    return line;
}

void FakeJava::CallStaticVoidMethodV(JNIEnv* env, jclass, jmethodID method, va_list args) {
    FakeJava* fake = self(env);
    fake->calls.push_back(fake->describe(*reinterpret_cast<Method*>(method), args));
}

jobject FakeJava::CallStaticObjectMethodV(JNIEnv* env, jclass, jmethodID method, va_list args) {
    FakeJava* fake = self(env);
    auto* called = reinterpret_cast<Method*>(method);
    fake->calls.push_back(fake->describe(*called, args));
    auto found = fake->returns_.find(called->name);
    // A set text is returned even when the call has just left an exception pending, so the caller
    // then has both to deal with.
    return found == fake->returns_.end() ? nullptr : fake->newRef(found->second);
}

jboolean FakeJava::ExceptionCheck(JNIEnv* env) {
    return self(env)->pending_ ? JNI_TRUE : JNI_FALSE;
}

void FakeJava::ExceptionClear(JNIEnv* env) {
    self(env)->pending_ = false;
}

void FakeJava::DeleteLocalRef(JNIEnv* env, jobject object) {
    self(env)->live_.erase(object);
}

jstring FakeJava::NewStringUTF(JNIEnv* env, const char* text) {
    return static_cast<jstring>(self(env)->newRef(text));
}

const char* FakeJava::GetStringUTFChars(JNIEnv* env, jstring string, jboolean* isCopy) {
    if (isCopy)
        *isCopy = JNI_FALSE;
    ++self(env)->heldChars;
    return reinterpret_cast<Object*>(string)->text.c_str();
}

void FakeJava::ReleaseStringUTFChars(JNIEnv* env, jstring, const char*) {
    --self(env)->heldChars;
}
