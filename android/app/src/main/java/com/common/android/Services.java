package com.common.android;

/**
 * The service pages the game asks for by name. The rating page and the more-games page are
 * store pages, opened only when the activity installed {@link StorePages} (the game puts its
 * parental gate in front of both). The news item and the end-of-play notice belong to
 * cross-promotion and analytics services, which this game does not use: they do nothing and
 * send nothing.
 */
public final class Services {
    private static volatile StorePages store;

    private Services() {}

    public static void setStorePages(StorePages pages) {
        store = pages;
    }

    public static void showRatingPage() {
        StorePages s = store;
        if (s != null) s.openRatingPage();
    }

    public static void showMoreGames() {
        StorePages s = store;
        if (s != null) s.openMoreGames();
    }

    public static void showNewsBlast() {}

    public static void notifyEndOfPlay() {}
}
