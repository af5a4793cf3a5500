// The library's exported entry points: the loader's hook and the host activity's native methods. Each
// native method hands what the host said to JniUtil, which records it for the engine's thread.
#include <jni.h>

#include "engine/system/HostMain.h"
#include "platform/JniUtil.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    // Every call into the host goes through the engine's hold on this machine.
    eng::host::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_addPayment(JNIEnv*, jclass, jint doneIndex) {
    JniUtil::onAddPayment(doneIndex);
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_addCrystal(JNIEnv*, jclass, jint amount) {
    JniUtil::onAddCrystal(amount);
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_addCoin(JNIEnv*, jclass, jint amount) {
    JniUtil::onAddCoin(amount);
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_addVideoReward(JNIEnv*, jclass) {
    JniUtil::onAddVideoReward();
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_setVideoState(JNIEnv*, jclass, jboolean ready) {
    JniUtil::onSetVideoState(ready == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_androidLollipop(JNIEnv*, jclass) {
    JniUtil::onAndroidLollipop();
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_setStateStart(JNIEnv*, jclass) {
    JniUtil::onSetStateStart();
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_setStateStop(JNIEnv*, jclass) {
    JniUtil::onSetStateStop();
}

JNIEXPORT void JNICALL Java_com_quenbrook_marvolt_AppActivity_setMusic(JNIEnv*, jclass, jboolean) {
    JniUtil::onSetMusic();
}
}
