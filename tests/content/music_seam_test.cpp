// The built music loops restart without a gap: each piece is played through SDL2_mixer, as
// the game plays it, past its loop point, and the decoded sound is searched for silence. The audio device is SDL's file-writing one, run as fast as it decodes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kSilence = 33;              // -60 dBFS of 16-bit full scale
constexpr double kLongestGapSec = 0.010;  // more than this is heard as a hiccup
constexpr double kAroundSeamSec = 0.5;  // how far past the seam to listen

const std::string kContent = GLIMMER_BINARY_DIR "/content/";
const char* const kLoops[] = {"sound/Kids Fun.mp3", "sound/start page.mp3",
                              "sound/General/bg_minigame.mp3", "sound/General/8.music_bg.mp3"};

struct Capture {
    std::mutex lock;
    std::vector<int> frames;  // louder channel of each stereo frame
};

void capture(void* user, Uint8* stream, int bytes) {
    auto* c = static_cast<Capture*>(user);
    const auto* s = reinterpret_cast<const Sint16*>(stream);
    std::lock_guard<std::mutex> g(c->lock);
    for (int i = 0; i + 1 < bytes / 2; i += 2)
        c->frames.push_back(std::max(std::abs(int(s[i])), std::abs(int(s[i + 1]))));
}

class MusicSeamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        opened = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        if (opened) Mix_CloseAudio();
        SDL_Quit();
    }
    static inline bool opened = false;
};

TEST_F(MusicSeamTest, EveryLoopRunsOnPastItsSeamWithoutSilence) {
    ASSERT_TRUE(opened) << SDL_GetError();
    for (const char* name : kLoops) {
        SCOPED_TRACE(name);
        Mix_Music* music = Mix_LoadMUS((kContent + name).c_str());
        ASSERT_NE(music, nullptr) << Mix_GetError();
        double length = Mix_MusicDuration(music);
        ASSERT_GT(length, 1.0);
        Capture cap;
        Mix_SetPostMix(capture, &cap);
        ASSERT_EQ(Mix_PlayMusic(music, -1), 0) << Mix_GetError();
        const size_t wanted = size_t((length + 2 * kAroundSeamSec + 0.5) * kRate);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            {
                std::lock_guard<std::mutex> g(cap.lock);
                if (cap.frames.size() >= wanted) break;
            }
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the mixer stopped playing";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Mix_HaltMusic();
        Mix_SetPostMix(nullptr, nullptr);
        Mix_FreeMusic(music);

        std::vector<int> f;
        {
            std::lock_guard<std::mutex> g(cap.lock);
            f = cap.frames;
        }
        // Only what played before the halt: a late wake-up of this thread between the halt
        // and taking the capture off leaves the mixer's silence at the end.
        f.resize(std::min(f.size(), wanted));
        // From the piece's first sound on, through its seam and a while past it: a rest in
        // the tune still rings with the other voices, so any silence is a gap.
        auto first = std::find_if(f.begin(), f.end(), [](int v) { return v > kSilence; });
        ASSERT_NE(first, f.end()) << "the music played nothing";
        ASSERT_GT(size_t(f.end() - first), size_t((length + kAroundSeamSec) * kRate));
        size_t run = 0, longest = 0;
        for (auto it = first; it != f.end(); ++it) {
            run = *it <= kSilence ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        double gapMs = 1000.0 * double(longest) / kRate;
        std::printf("%-34s loop %.3f s, longest silence %.1f ms\n", name, length, gapMs);
        EXPECT_LE(gapMs, 1000.0 * kLongestGapSec);
    }
}

}  // namespace
