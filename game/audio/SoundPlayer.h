#pragma once
// The sound player every screen uses: effects, looping effects and the one background
// music, at the player's effect volume (1.0) and music volume (0.8). Asking for the
// music that is already playing leaves it playing. Made on first use, never destroyed.

#include <deque>
#include <string>

#include "engine/base/ref.h"

class SoundPlayer : public engine::Ref {
public:
    static SoundPlayer* getInstance();

    int playEffect(const std::string& path);           // once; returns the effect id
    int playEffectLoop(const std::string& path);       // looping; the caller keeps the id
    void stopEffectLoop(int id);
    // Pause / resume the *effect* with that id.
    void pauseMusic(int id);
    void resumMusic(int id);
    void stopAllEffect();
    // Plays `path` `delay` seconds from now, through the scheduler.
    void playEffect(const std::string& path, float delay);
    void playSchedule(float dt);                        // plays the oldest delayed effect

    void playBackGroundMusic(const std::string& path);
    void pauseBackGroundMusic();
    void resumeBackGroundMusic();
    void stopBackGroundMusic();                         // keeps the music's data

    void setSoundV(float v) { effectVolume_ = v; }      // applies from the next effect
    void setMusicV(float v);
    float getSoundV() const { return effectVolume_; }
    float getMusicV() const { return musicVolume_; }
    void initVolume();                                  // reads "game_sound", "game_music"
    void flushVolume();                                 // writes them and flushes

    const std::string& getCurrentMusic() const { return currentMusic_; }

private:
    SoundPlayer() = default;
    float effectVolume_ = 1.0f;
    float musicVolume_ = 0.8f;
    std::string currentMusic_;
    std::deque<std::string> delayed_;
    unsigned delayedCalls_ = 0;   // makes each delayed call's timer key unique
};
