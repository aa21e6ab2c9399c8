package com.common.camera;

/**
 * The camera as the platform provides it (on the device: the camera API behind a preview
 * view). Installed with {@link CameraInterface#setDevice}.
 */
public interface CameraDevice {
    void open();

    void close();

    /** Switches between the front and the back camera. */
    void switchFacing();

    /** True when a picture can be taken now. */
    boolean isUsable();

    /**
     * Takes a picture and later calls {@link CameraInterface#pictureCaptureNative} with the
     * saved file's path, or with "" when it failed. May answer from any thread.
     */
    void capture();
}
