#pragma once
// PictureSaver: writes the pictures the game saves (a decorated candy, the packed box) without
// spending a frame on them. The main thread sets the disk space aside at once, so a full or
// read-only disk still answers save() with false; one worker thread encodes the picture and
// writes it over the old file (temp file and rename: a killed program leaves the old picture,
// never half of a new one). Until a save is written its file counts as present, and reading,
// removing or saving the same file again waits for it, so the game sees the files exactly as
// if every save had finished at once. The worker touches no GL, no log and no other singleton.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"

namespace engine {

class Texture2D;

class PictureSaver {
public:
    static PictureSaver& getInstance();
    ~PictureSaver();  // writes what is left, joins the worker
    PictureSaver(const PictureSaver&) = delete;
    PictureSaver& operator=(const PictureSaver&) = delete;

    // Main thread: saves `image` (straight alpha, first row top) at `path`, PNG or JPEG by
    // the name's extension, RGB only when asked. False, with a log line, when the disk has no
    // room or takes no file (FileUtils::lastWriteError says why); the old file then stays.
    bool save(Image image, const std::string& path, bool rgbOnly = false);
    // The same for the picture of `target`, read back on a later frame, when the GPU has drawn
    // it (nothing may draw into `target` after this call). `shownAs`, a texture showing the
    // same picture, gets its drawn box once the pixels are back.
    bool save(RenderTexture* target, const std::string& path, bool rgbOnly = false,
              Texture2D* shownAs = nullptr);
    // Main thread, once a frame: reads back one render target saved before this frame's
    // pump (the first pump after a save leaves it to the GPU), ends the writes the worker
    // has finished; a write that failed after all (the disk went away) leaves the old file
    // and one log line. True when it read back pixels.
    bool pump();
    // Main thread: returns once every save has been written (before the program ends).
    void finishAll();
    size_t getPendingCount() const { return pending_.size(); }

private:
    PictureSaver() = default;
    struct Job;
    bool start(std::shared_ptr<Job> job, const std::string& path, size_t bytes);
    // Main thread: reads the next rows of the job's picture until `budgetMs` is spent (at
    // least one slice); true once it is wholly read.
    static bool readBack(Job& job, double budgetMs);
    static constexpr double kReadBackMs = 2;  // a frame's time for reading back
    static void write(Job& job);  // encode and commit; any thread
    void finish(const std::shared_ptr<Job>& job);  // write here or wait for the worker, then end
    void end(const std::shared_ptr<Job>& job);     // main thread: log, forget
    void queue(const std::shared_ptr<Job>& job);  // hands a read-back job to the worker
    void run();
    std::deque<std::shared_ptr<Job>> pending_;  // main thread: every save not yet ended
    unsigned pumps_ = 0;                        // main thread: calls of pump()
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::shared_ptr<Job>> queue_;  // guarded: not yet taken by the worker
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
