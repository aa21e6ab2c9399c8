package com.common.android.permission;

/**
 * How the platform asks the user for a runtime permission (on the device: the activity's
 * permission request and its result call-back).
 */
public interface PermissionAsker {
    /** The answer to one request, to be given exactly once, from any thread. */
    interface Answer {
        void give(boolean granted);
    }

    /**
     * Asks for the permissions of {@code mask} (the game's bits: 8388608 is the camera and the
     * photo storage); answers through {@code answer}.
     */
    void ask(int requestCode, long mask, Answer answer);
}
