#include "engine/system/HostMain.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "engine/io/KeyValueStore.h"
#include "engine/render/GLView.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/system/HostDialog.h"
#include "engine/system/HostOptions.h"
#include "engine/system/Paths.h"

namespace eng::host {
namespace {

JavaVM* theJavaVM = nullptr;
/// The JNI version the engine asks for.
constexpr jint kJniVersion = JNI_VERSION_1_4;
constexpr const char* kWindowTitle = "Marvolt";
/// Pictures pass through blocks of megabytes, decoded on several threads and stored by the graphics driver.
constexpr int kLargeBlockBytes = 1 << 20;

/// Blocks this large go back to the system when freed. By default the allocator raises that limit to the
/// largest block freed so far, and then keeps the freed pictures of each thread in that thread's own pool,
/// where they add up to hundreds of megabytes that nothing uses.
void returnLargeBlocksWhenFreed() {
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

Options& currentOptions() {
    // Until a host or the driver says otherwise, no `--cloud` was given: the settings name the service.
    static Options options = [] {
        Options defaults;
        defaults.cloud.clear();
        return defaults;
    }();
    return options;
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

/// A display to open the window on. Without one SDL may still pick a console driver, which would run the
/// game where nobody sees it; an explicit SDL_VIDEODRIVER is taken as meant.
bool hasDisplay() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER");
}

void say(const std::string& message) {
    std::fprintf(stderr, "marvolt: %s\n", message.c_str());
}

/// Tells the Java host of a change of state; it answers from its own thread.
void tellHost(bool background) {
    JNIEnv* jni = env();
    if (!jni)
        return;
    jclass activity = jni->FindClass(kActivityClass);
    if (!activity) {
        jni->ExceptionClear();
        return;
    }
    jmethodID method =
        jni->GetStaticMethodID(activity, background ? "onNativePause" : "onNativeResume", "()V");
    if (method)
        jni->CallStaticVoidMethod(activity, method);
    if (jni->ExceptionCheck()) {
        jni->ExceptionDescribe();
        jni->ExceptionClear();
    }
    jni->DeleteLocalRef(activity);
}

std::string toString(JNIEnv* jni, jstring text) {
    if (!text)
        return {};
    const char* chars = jni->GetStringUTFChars(text, nullptr);
    if (!chars)
        return {};
    std::string out(chars);
    jni->ReleaseStringUTFChars(text, chars);
    return out;
}

std::vector<std::string> toStrings(JNIEnv* jni, jobjectArray array) {
    std::vector<std::string> out;
    jsize count = array ? jni->GetArrayLength(array) : 0;
    for (jsize i = 0; i < count; ++i) {
        auto item = static_cast<jstring>(jni->GetObjectArrayElement(array, i));
        out.push_back(toString(jni, item));
        jni->DeleteLocalRef(item);
    }
    return out;
}

/// Runs the application on its window until the window closes, then takes everything down in order.
int runOnWindow(GLView& view, const Options& options) {
    Director::getInstance()->setOpenGLView(&view, &view.getRenderer());
    Application* app = createApplication();
    if (!app) {
        say("the game library made no application");
        return kExitFailure;
    }
    if (!options.language.empty())
        app->setLanguageOverride(options.language);
    Application::setStateObserver(tellHost);
    detail::openQuestions();
    int status = app->run();
    detail::closeQuestions();
    Application::setStateObserver(nullptr);
    Director::getInstance()->end();
    return status;
}

}  // namespace

const Options& options() {
    return currentOptions();
}

const std::string& cloudMode() {
    return currentOptions().cloud;
}

void setCloudMode(const std::string& mode) {
    currentOptions().cloud = mode;
}

void setJavaVM(JavaVM* vm) {
    theJavaVM = vm;
}

JavaVM* javaVM() {
    return theJavaVM;
}

JNIEnv* env() {
    if (!theJavaVM)
        return nullptr;
    void* jni = nullptr;
    jint got = theJavaVM->GetEnv(&jni, kJniVersion);
    if (got == JNI_EDETACHED && theJavaVM->AttachCurrentThread(&jni, nullptr) != JNI_OK)
        return nullptr;
    if (got != JNI_OK && got != JNI_EDETACHED)
        return nullptr;
    return static_cast<JNIEnv*>(jni);
}

int run(const Options& options) {
    returnLargeBlocksWhenFreed();
    currentOptions() = options;
    if (!options.dataFolder.empty())
        paths::setDataFolder(options.dataFolder);
    const std::string folder = paths::dataFolder();
    if (std::string problem = checkDataFolder(folder); !problem.empty()) {
        say(problem);
        return kExitDataFolder;
    }
    if (auto opened = KeyValueStore::open(folder); !opened) {
        say(opened.message);
        return kExitStore;
    }
    auto view = hasDisplay() ? GLView::createWindow(kWindowTitle, options.width, options.height) : nullptr;
    if (!view) {
        say("no display to open the game's window on; start it from a desktop session (DISPLAY or "
            "WAYLAND_DISPLAY set), or under Xvfb (xvfb-run -a ./play)");
        KeyValueStore::close();
        return kExitNoDisplay;
    }
    int status = runOnWindow(*view, options);
    KeyValueStore::close();
    view.reset();
    return status;
}

}  // namespace eng::host

extern "C" {

JNIEXPORT jint JNICALL Java_com_quenbrook_marvolt_AppActivity_nativeRun(JNIEnv* env, jclass,
                                                                        jobjectArray args) {
    using namespace eng::host;
    if (!javaVM()) {
        JavaVM* vm = nullptr;
        if (env->GetJavaVM(&vm) == JNI_OK)
            setJavaVM(vm);
    }
    Options options;
    std::string error;
    if (!parseOptions(toStrings(env, args), options, &error)) {
        say(error);
        return kExitUsage;
    }
    return run(options);
}

JNIEXPORT jint JNICALL Java_com_quenbrook_marvolt_AppActivity_nativeAsk(JNIEnv* env, jclass, jstring title,
                                                                        jstring text, jobjectArray buttons) {
    using namespace eng::host;
    return ask(toString(env, title), toString(env, text), toStrings(env, buttons));
}
}
