/*
 * Forwards each function to the static Java method of the same name through AndroidBridge, without
 * arguments or a result, so callers get no answer back.
 */
#include "game/app/AppServices.h"

#include "game/platform/android/AndroidBridge.h"

namespace {
void call(const char* method) {
    AndroidBridge::get().callStaticVoid(android_names::kServicesClass, method, "()V");
}
}  // namespace

namespace AppServices {

void showMoreGames() {
    call("showMoreGames");
}
void showRatingPage() {
    call("showRatingPage");
}
void showNewsBlast() {
    call("showNewsBlast");
}
void notifyEndOfPlay() {
    call("notifyEndOfPlay");
}

}  // namespace AppServices
