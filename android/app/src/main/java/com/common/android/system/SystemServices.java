package com.common.android.system;

/**
 * The platform services behind {@link SystemFunction} (on the device: the app's picture
 * folder, the media scanner and a share intent).
 */
public interface SystemServices {
    /** A writable folder for the album files, or "" when there is none. */
    String picturesRoot();

    /** Lists the new file in the gallery. */
    void addToGallery(String path);

    /** Opens the share screen with a title, a text and the file attached. */
    void share(String title, String text, String path);
}
