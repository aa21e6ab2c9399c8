#pragma once
// AudioComponent: a sound effect named by a layout file, attached to a node as the
// component "Audio". Buttons carry one on a child node named "Audio" to have their own
// click sound.

#include <string>

#include "engine/scene/component.h"

namespace engine {

class AudioComponent : public Component {
public:
    static constexpr const char* kName = "Audio";

    static AudioComponent* create();       // named "Audio", no file
    bool init() override;

    void setFile(const std::string& path) { file_ = path; }
    const std::string& getFile() const { return file_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool isLoop() const { return loop_; }
    void setVolume(float volume);           // 0..1, default 1
    float getVolume() const { return volume_; }

    // Plays the effect through the AudioEngine (pitch 1, pan 0, gain = volume) and returns
    // its id; -1 when no file is set.
    int play();
    void stop();                            // stops the effect this component last started

private:
    AudioComponent() = default;
    std::string file_;
    bool loop_ = false;
    float volume_ = 1.0f;
    int lastId_ = -1;
};

}  // namespace engine
