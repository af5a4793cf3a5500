// The library's exported entry points: the loader's hook and the host activity's native methods. Each
// entry point only records what the host said and leaves the work to the engine's thread (JniUtil).
#include <jni.h>

#include "engine/system/HostMain.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::host::setJavaVM(vm);
    return JNI_VERSION_1_4;
}
}
