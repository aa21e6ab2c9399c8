package com.common.alumn;

/**
 * The platform's picture chooser (on the device: the system photo picker). Installed with
 * {@link AlumnAdapter#setPicker}.
 */
public interface AlbumPicker {
    /** Lets the user choose a picture, then calls {@link AlumnAdapter#resultPath} with its path. */
    void pick();
}
