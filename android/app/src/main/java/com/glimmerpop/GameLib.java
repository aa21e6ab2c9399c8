package com.glimmerpop;

/**
 * The game's native library as the activity drives it. Every call comes from one thread, the
 * GL thread that owns the surface (a GLSurfaceView's renderer): create once the surface exists,
 * then one frame per displayed frame, and the input as it arrives, posted to that thread.
 */
public final class GameLib {
    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_MOVE = 1;
    public static final int TOUCH_UP = 2;
    public static final int TOUCH_CANCEL = 3;

    private GameLib() {}

    /** Loads libglimmerpop; its JNI_OnLoad readies the game's side of the Android layer. */
    public static void load() {
        System.loadLibrary("glimmerpop");
    }

    /**
     * Starts the game on a surface of {@code width} x {@code height} pixels. Content comes from
     * {@code reader} when given (the assets), else from the folder {@code contentDir}; settings
     * and pictures go to {@code dataDir}. {@code offscreen} makes the game draw into a frame of
     * its own instead of the current surface (tests). False when it could not start.
     */
    public static native boolean nativeCreate(int width, int height, String contentDir,
            String dataDir, ContentReader reader, boolean offscreen);

    /** One frame: updates by {@code dt} seconds and draws. */
    public static native void nativeFrame(float dt);

    /** A finger ({@code id}) at surface pixels x, y (origin top-left); phase is TOUCH_*. */
    public static native void nativeTouch(int phase, int id, float x, float y);

    public static native void nativeBack();

    public static native void nativeResize(int width, int height);

    public static native void nativePause();

    public static native void nativeResume();

    /** Ends the game; create may be called again afterwards. */
    public static native void nativeDestroy();

    /** The running screen's name ("" while none has arrived). */
    public static native String nativeScreenName();

    /** Automation: the centre of the running screen's node {@code name} in pixels, or null. */
    public static native float[] nativeNodePixel(String name);

    /** Automation: the string the running screen's text node {@code name} shows, or null. */
    public static native String nativeNodeText(String name);

    /** Automation: replaces the running screen with one made by class name. */
    public static native boolean nativeOpenScreen(String className);
}
