package com.common.android;

/** The store's own pages (on the device: an intent to the store app). */
public interface StorePages {
    void openRatingPage();

    void openMoreGames();
}
