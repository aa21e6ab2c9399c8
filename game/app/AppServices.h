#pragma once
// The service pages of the hosting Android application (more games, rating, news item) and
// the end-of-play notice. Each call only reaches the Android side; what it shows there is
// up to that side. Java methods: com/common/android/Services showMoreGames, showRatingPage,
// showNewsBlast, notifyEndOfPlay, all "()V". The more-games and rating pages leave the game:
// screens open them only through the parental gate (ParentalGate::guard).

namespace AppServices {

void showMoreGames();
void showRatingPage();
void showNewsBlast();
void notifyEndOfPlay();

}  // namespace AppServices
