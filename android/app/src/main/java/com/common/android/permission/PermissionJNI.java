package com.common.android.permission;

/**
 * Runtime permissions for the game. The activity makes one and calls {@link #init()}, which
 * hands this object to the game; the game then calls {@link #requestRuntimePermissions} on it
 * and hears the answer through {@link #nativeNotifyGranted}. Without an asker every request is
 * refused, which the game answers with its own message.
 */
public class PermissionJNI {
    private final PermissionAsker asker;

    public PermissionJNI(PermissionAsker asker) {
        this.asker = asker;
    }

    /** Hands this object to the game; call once the native library is loaded. */
    public void init() {
        nativeInit();
    }

    /** Called by the game: "(IJ)V". */
    public void requestRuntimePermissions(int requestCode, long mask) {
        if (asker == null) {
            nativeNotifyGranted(requestCode, false);
            return;
        }
        asker.ask(requestCode, mask, granted -> nativeNotifyGranted(requestCode, granted));
    }

    // Instance methods on purpose: the game keeps `this` from nativeInit to call back on.
    private native void nativeInit();

    private native void nativeNotifyGranted(int requestCode, boolean granted);
}
