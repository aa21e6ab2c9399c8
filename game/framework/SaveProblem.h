#pragma once
// What the player is told when a picture of theirs could not be saved: an OK dialog that names
// the real cause, read from the errno of the failed write (FileUtils::lastWriteError).

#include <string>

// The dialog text for a failed save: no space left, or the folder cannot be written.
std::string saveProblemText(int error);
// Shows that text in an OK dialog over the running scene; nothing when there is no scene.
void showSaveProblem(int error);
