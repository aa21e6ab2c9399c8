#pragma once
// TextureMaker: one worker thread, current in a WorkerContext, that makes the GPU memory of
// large textures and frees that of every texture let go, so the game thread never spends a
// frame on it (a software rasteriser clears a new texture's memory and takes it page by
// page; a phone driver allocates it). The game thread asks for a texture of a size ahead of
// its use and later takes a finished one of that size, or makes its own when none is ready
// yet: a picture loading in the background waits for its memory, one wanted now never does.
//
// The textures it makes are RGBA8 (BGRA where the GPU prefers it), of undefined pixels,
// clamped at the edges, finished on the worker (glFinish) before they can be taken. One
// maker at a time is installed for Texture2D (see current()); game thread only, except the
// worker itself.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerContext;

class TextureMaker {
public:
    // Starts the worker in `context` (game thread, the game's context current). Null when
    // there is no context or it cannot be made current on the worker.
    static std::unique_ptr<TextureMaker> start(std::unique_ptr<WorkerContext> context);
    ~TextureMaker();  // frees what was made and not taken, then joins the worker
    TextureMaker(const TextureMaker&) = delete;
    TextureMaker& operator=(const TextureMaker&) = delete;

    // The maker Texture2D uses (null: the game thread makes every texture); the installer
    // keeps it alive until it installs null again.
    static TextureMaker* current() { return current_; }
    static void install(TextureMaker* maker) { current_ = maker; }

    // One more width x height texture to make.
    void request(int width, int height);
    // Asked for and not yet taken, made or not.
    size_t countAsked(int width, int height);
    struct Made {
        unsigned name = 0;
        int width = 0, height = 0;
    };
    // Every texture made since the last call, now the game thread's to bind and use.
    std::vector<Made> takeMade();
    // Deletes the texture `name` on the worker; the game thread no longer uses it (a draw
    // still queued with it keeps its memory until the draw is done).
    void free(unsigned name);
    // While the game thread holds the maker, the worker starts no job: the driver lets one
    // thread at a time work on the textures of contexts that share them, so a picture going
    // up on the game thread would wait out a texture being made. False, holding nothing,
    // while the worker is at a job; the worker then starts no other job until the game
    // thread has held the maker once.
    bool hold();
    void letGo();  // after hold() returned true
    // Waits until the worker has done everything asked so far (tests, teardown).
    void finishAll();
    size_t madeCount();  // textures made since the start

private:
    TextureMaker(std::unique_ptr<WorkerContext> context, bool bgra);
    struct Job {
        int width = 0, height = 0;
        unsigned freeName = 0;  // a texture to delete instead
    };
    void run();
    unsigned make(const Job& job);  // the texture made, 0 for none (or one freed)

    static inline TextureMaker* current_ = nullptr;
    std::unique_ptr<WorkerContext> context_;
    const bool bgra_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    std::vector<Made> made_;
    Job working_;              // taken off the queue, not yet done
    bool busy_ = false;        // working_ holds a job
    bool held_ = false;        // the game thread's turn
    bool wanted_ = false;      // the game thread found the worker at a job
    size_t madeCount_ = 0;
    int started_ = 0;          // 1: the context is current on the worker; -1: it was refused
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
