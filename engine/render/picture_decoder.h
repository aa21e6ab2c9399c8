#pragma once
// PictureDecoder: one worker thread that turns the bytes of picture files into premultiplied
// pixels ready for the GPU, so the game thread never spends a frame decoding. The game
// thread reads the files and hands them over (FileUtils is game-thread only); the worker
// touches no GL, no log and no other singleton. Jobs come back in the order they finish.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/image.h"

namespace engine {

struct DecodeJob {
    std::string key;             // what the caller knows the picture by
    std::vector<uint8_t> bytes;  // the file; released once decoded
    bool toBgra = false;         // the GPU's channel order
    // Results, written by whoever decodes and read only after finish() or takeFinished().
    Image image;                 // premultiplied, empty when the bytes are no picture
    bool opaque = false;
    std::string why;             // the decoder's refusal, if any

    enum class State { Queued, Running, Done };
    State state = State::Queued;  // guarded by the decoder's lock
};

class PictureDecoder {
public:
    PictureDecoder() = default;
    ~PictureDecoder();  // stop()
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Queues `job`; the worker starts on first use (and again after stop()).
    void submit(std::shared_ptr<DecodeJob> job);
    // The jobs decoded since the last call (finish()ed ones included).
    std::vector<std::shared_ptr<DecodeJob>> takeFinished();
    // Returns once `job` is decoded: a queued job is decoded here and now, a running one
    // waited for, so no picture is ever decoded twice.
    void finish(const std::shared_ptr<DecodeJob>& job);
    // Drops the queued jobs, waits for the running one and joins the worker.
    void stop();

    // Straight RGBA to premultiplied, in BGRA order when asked; true when all opaque.
    static bool premultiply(uint8_t* pixels, size_t len, bool toBgra);

private:
    static void decode(DecodeJob& job);
    void run();
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::shared_ptr<DecodeJob>> queue_;
    std::vector<std::shared_ptr<DecodeJob>> finished_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
