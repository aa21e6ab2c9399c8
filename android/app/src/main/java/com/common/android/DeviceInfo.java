package com.common.android;

/**
 * Device facts the game asks for by name. The activity installs a {@link Screen} from its
 * display metrics at start; until then the game hears the phone size it assumes anyway.
 */
public final class DeviceInfo {
    /** The physical screen, as the platform measures it. */
    public interface Screen {
        float diagonalInches();
    }

    /** The diagonal the game assumes when it is not told. */
    public static final float DEFAULT_DIAGONAL_INCHES = 4.5f;

    private static volatile Screen screen;

    private DeviceInfo() {}

    public static void setScreen(Screen measured) {
        screen = measured;
    }

    /** Called by the game: "()F". A size that is not a real diagonal counts as no answer. */
    public static float getDiagonal() {
        Screen s = screen;
        float inches = s == null ? DEFAULT_DIAGONAL_INCHES : s.diagonalInches();
        return inches > 0 && inches < 100 ? inches : DEFAULT_DIAGONAL_INCHES;
    }
}
