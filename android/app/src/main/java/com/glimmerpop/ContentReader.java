package com.glimmerpop;

/**
 * The game's packaged content (on the device: the APK's assets through the asset manager).
 * Names are relative to the content's top ("studio/HomeLayer.csb"). Called from the game's
 * thread.
 */
public interface ContentReader {
    boolean isFile(String name);

    boolean isFolder(String name);

    /** The whole file, or null when it is missing or unreadable. */
    byte[] read(String name);

    /** Number of files directly inside the folder; 0 when there is none. */
    int countFiles(String name);
}
