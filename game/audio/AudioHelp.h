#pragma once
// The older sound manager with its own stored on/off switches and volumes. Only the
// reward screens and the flower overlay play through it. Made on first use.
// The first launch stores both switches on and both volumes at 1.0.
//
// It also keeps the sound switches every screen obeys (they reach the audio engine, so even
// sounds that do not pass through here are silenced): a parent's three switches, "music",
// "effect" and "voice", and the child's one button for all sound, "sound". All are stored,
// on by default, and take effect at once.

#include <string>

class AudioHelp {
public:
    static AudioHelp* getInstance();

    // The parents' switches; each stores its key and flushes.
    void setMusicOn(bool on);                            // "music"
    void setEffectOn(bool on);                           // "effect"
    void setVoiceOn(bool on);                            // "voice"
    bool isVoiceOn() const { return voiceOn_; }
    // The child's sound button: everything silent, or back as the three switches say.
    // Off also when the host started silent (the desktop's --mute), until set on.
    void setAllSoundOn(bool on);                         // "sound"
    bool isAllSoundOn() const { return allOn_; }
    // Spoken prompts and praise, as opposed to effects: files under "Voice Over/" and the
    // few spoken words beside them.
    static bool isVoiceLine(const std::string& path);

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
    void applySwitches() const;  // hands the switches to the audio engine
    bool effectOn_ = true;
    bool musicOn_ = true;
    bool voiceOn_ = true;
    bool allOn_ = true;
    int loopEffectId_ = 0;
    bool force_ = false;         // plays effects with the switch off; nothing sets it
    float musicVolume_ = 0.8f;
    float effectVolume_ = 1.0f;
};
