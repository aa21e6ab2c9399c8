package com.common.android.system;

/**
 * Storage and sharing for the game. The activity makes one and calls {@link #init()}, which
 * hands this object to the game; the game calls the three methods below on it by name.
 */
public class SystemFunction {
    private final SystemServices services;

    public SystemFunction(SystemServices services) {
        this.services = services;
    }

    /** Hands this object to the game; call once the native library is loaded. */
    public void init() {
        nativeInit();
    }

    /** Called by the game: "()Ljava/lang/String;". Never null. */
    public String getSdCardPath() {
        String root = services == null ? null : services.picturesRoot();
        return root == null ? "" : root;
    }

    /** Called by the game: "(Ljava/lang/String;)V". */
    public void refreshDCIM(String path) {
        if (services != null && path != null && !path.isEmpty()) services.addToGallery(path);
    }

    /** Called by the game: "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V". */
    public void sendEmailAndFilePic(String title, String text, String path) {
        if (services != null) services.share(title, text, path);
    }

    // An instance method on purpose: the game keeps `this` to call back on.
    private native void nativeInit();
}
