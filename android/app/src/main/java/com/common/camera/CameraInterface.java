package com.common.camera;

/**
 * The camera as the game calls it: static methods by name, answered by the installed
 * {@link CameraDevice}. Without a device there is no camera: it is never usable and a capture
 * fails at once, so the game never waits for a picture that cannot come.
 */
public final class CameraInterface {
    private static volatile CameraDevice device;

    private CameraInterface() {}

    public static void setDevice(CameraDevice camera) {
        device = camera;
    }

    public static void openCamera() {
        CameraDevice d = device;
        if (d != null) d.open();
    }

    public static void closeCamera() {
        CameraDevice d = device;
        if (d != null) d.close();
    }

    public static void switchCamera() {
        CameraDevice d = device;
        if (d != null) d.switchFacing();
    }

    public static boolean isCameraEnable() {
        CameraDevice d = device;
        return d != null && d.isUsable();
    }

    public static void capture() {
        CameraDevice d = device;
        if (d == null) {
            pictureCaptureNative("");
            return;
        }
        d.capture();
    }

    /** The picture taken: the saved file's path, "" on failure. Any thread. */
    public static native void pictureCaptureNative(String path);
}
