package com.common.alumn;

/**
 * The album picker as the game calls it. Without a picker the choice comes back empty at once.
 */
public final class AlumnAdapter {
    private static volatile AlbumPicker picker;

    private AlumnAdapter() {}

    public static void setPicker(AlbumPicker albumPicker) {
        picker = albumPicker;
    }

    public static void openAlumn() {
        AlbumPicker p = picker;
        if (p == null) {
            resultPath("");
            return;
        }
        p.pick();
    }

    /** The chosen file's path ("" when nothing was chosen). Any thread. */
    public static native void resultPath(String path);
}
