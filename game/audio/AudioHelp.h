#pragma once
// The older sound manager with its own stored on/off switches and volumes. Only the
// reward screens and the flower overlay play through it. Made on first use.
// The first launch stores both switches on and both volumes at 1.0.

#include <string>

class AudioHelp {
public:
    static AudioHelp* getInstance();

    void playEffect(const std::string& path);            // only with the effect switch on
    void playLoofEffect(const std::string& path);        // one loop at a time
    void playLoofEffectOnce(const std::string& path);    // the same, at the effect volume
    void stopLoofEffect();
    void pauseLoofEffect();
    void resumeLoofEffect();
    void switchEffect();                                 // flips and stores "effect"
    void switchSound();                                  // flips and stores "music"
    void setEffectVolume(float v);
    void setSoundVolume(float v);
    float getEffectVolume() const { return effectVolume_; }
    float getSoundVolume() const { return musicVolume_; }
    bool isEffectOn() const { return effectOn_; }
    bool isMusicOn() const { return musicOn_; }

    void playBackgroundMusic(const std::string& path);
    void StopBackgroundMusic();
    void PauseBackgroundMusic();
    void ResumeBackgroundMusic();
    void playWaterLoopEffect();                          // "add water.mp3", no switch check
    void stopWaterEffect();

    // Named shortcuts: each plays a bare file name.
    void playStartEffect() { playEffect("play.mp3"); }
    void playNextEffect() { playEffect("next page.mp3"); }
    void playPreEffect() { playEffect("previous page.mp3"); }
    void playResetEffect() { playEffect("reset.mp3"); }
    void playSelectEffect() { playEffect("all button_sound.mp3"); }
    void playCameraEffect() { playEffect("button_camera.mp3"); }
    void playDeleteEffect() { playEffect("delete.mp3"); }
    void playWaxEffect() { playEffect("wax.mp3"); }
    void playJumpEffect() { playEffect("bounce.mp3"); }
    void playPumpEffect() { playEffect("pump.mp3"); }
    void playHonkEffect() { playEffect("honk.mp3"); }
    void playChooseTruckEffect() { playEffect("choose a truck.mp3"); }
    void playCongratulationEffect() { playEffect("congratulation.mp3"); }
    void playRightEffect() { playEffect("right.mp3"); }
    void playWrongEffect() { playEffect("wrong.mp3"); }
    void playBrushLoopEffect() { playLoofEffect("brush.mp3"); }
    void playBigBrushLoopEffect() { playLoofEffect("big brush.mp3"); }
    void playSpongeLoopEffect() { playLoofEffect("sponge.mp3"); }
    void playTowelLoopEffect() { playLoofEffect("towel.mp3"); }
    void playShowerLoopEffect() { playLoofEffect("shower.mp3"); }
    void playCarRunLoopEffect() { playLoofEffect("car run.mp3"); }
    void playCraneLoopEffect() { playLoofEffect("animation_crane.mp3"); }

    static int waterEffectId;    // the running "add water.mp3" loop; 0 = none

private:
    AudioHelp();
    bool effectOn_ = true;
    bool musicOn_ = true;
    int loopEffectId_ = 0;
    bool force_ = false;         // plays effects with the switch off; nothing sets it
    float musicVolume_ = 0.8f;
    float effectVolume_ = 1.0f;
};
