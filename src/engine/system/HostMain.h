#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace eng {

class Application;

/// The creation hook. The game library (or a sample library) defines it once; the host's run function calls
/// it on the engine's thread, after the options are applied and the window exists, and before launch. It
/// returns a new application delegate, which lives until the process ends.
Application* createApplication();

/// The engine's side of the desktop host (`com.quenbrook.marvolt.AppActivity`). The Java host loads the
/// library, starts a thread of its own for the engine and calls `nativeRun` on it: that thread is the
/// engine's thread for the rest of the process and is attached to the Java virtual machine. The host answers
/// the game from a second thread of its own, through the library's entry points.
///
/// A library that includes this header needs the JDK's include folders (`JNI_INCLUDE_DIRS`).
namespace host {

/// The options of the host's command line, as `AppActivity` hands them on.
struct Options {
    /// "en", "zh" or empty (the locale's language).
    std::string language;
    /// Empty: the default data folder.
    std::string dataFolder;
    int width = 1136;
    int height = 640;
    /// "local", "off" or the service's URL.
    std::string cloud = "off";
};

/// Reads `--lang en|zh`, `--data DIR`, `--size WxH` and `--cloud local|off|URL`. False, with `error` naming
/// the option, for anything else or a bad value.
[[nodiscard]] bool parseOptions(const std::vector<std::string>& args, Options& options, std::string* error);

/// The options of the running host (the defaults before `nativeRun`).
[[nodiscard]] const Options& options();
/// What `--cloud` gave: "local", "off" or a URL; empty when no host or driver runs the application.
[[nodiscard]] const std::string& cloudMode();
/// Sets what `cloudMode` answers, for the driver, which runs the application without a host.
void setCloudMode(const std::string& mode);

/// The Java virtual machine that loaded the library; the library's `JNI_OnLoad` hands it over first.
void setJavaVM(JavaVM* vm);
/// Null when the library runs outside the Java host (tests, the driver).
[[nodiscard]] JavaVM* javaVM();
/// The calling thread's JNI environment, attaching the thread when it is not yet attached. Null without a
/// virtual machine.
[[nodiscard]] JNIEnv* env();

/// The host's fully qualified class, in JNI form.
inline constexpr const char* kActivityClass = "com/quenbrook/marvolt/AppActivity";

/// Applies the options, checks the data folder, opens the store and the window, creates the application and
/// runs it on the calling thread until the window closes. Returns the process's exit status; every failure
/// has been explained on standard error (`kExit*`).
[[nodiscard]] int run(const Options& options);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDataFolder = 3;
inline constexpr int kExitNoDisplay = 4;
inline constexpr int kExitStore = 5;

/// Asks the player a question over the game's window and waits for the answer: the index of the chosen
/// button, or -1 when the box could not be shown, was closed, or the engine has ended. Any thread but the
/// engine's (which shows the box at the start of its next frame).
[[nodiscard]] int ask(const std::string& title, const std::string& text,
                      const std::vector<std::string>& buttons);

}  // namespace host
}  // namespace eng

// The host's private native methods.
extern "C" {
/// `static native int nativeRun(String[] args)`: `run` with the parsed options; a bad option gives
/// `kExitUsage`.
JNIEXPORT jint JNICALL Java_com_quenbrook_marvolt_AppActivity_nativeRun(JNIEnv* env, jclass cls,
                                                                        jobjectArray args);
/// `static native int nativeAsk(String title, String text, String[] buttons)`: `ask`.
JNIEXPORT jint JNICALL Java_com_quenbrook_marvolt_AppActivity_nativeAsk(JNIEnv* env, jclass cls,
                                                                        jstring title, jstring text,
                                                                        jobjectArray buttons);
}
