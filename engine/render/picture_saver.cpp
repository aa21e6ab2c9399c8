#include "engine/render/picture_saver.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/frame_trace.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/picture_margins.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"

namespace engine {

namespace {
bool endsWithNoCase(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

// The most an encoded picture can take: PNG stores what it cannot compress, plus a filter
// byte a row and its chunk headers; a JPEG of photos stays far below the raw pixels.
size_t largestFile(int width, int height, bool rgbOnly) {
    const size_t raw = size_t(height) * (size_t(width) * (rgbOnly ? 3 : 4) + 1);
    return raw + raw / 64 + 4096;
}
}  // namespace

struct PictureSaver::Job {
    RefPtr<RenderTexture> unread;  // main thread: the picture not yet read back
    unsigned savedAt = 0;          // main thread: the saver's pumps before the save
    std::vector<uint8_t> drawn;    // its pixels as the GPU held them (Renderer::readPixelsAsDrawn)
    int rowsRead = 0;              // of `drawn`, from the bottom
    int drawnWidth = 0, drawnHeight = 0;
    bool bgra = false;
    RefPtr<Texture2D> shownAs;     // main thread: gets `box` when the job ends
    Rect box;                      // the picture's drawn box, measured with the encoding
    Image image;
    bool rgbOnly = false;
    bool jpeg = false;
    FileUtils::ReservedFile file;
    int error = 0;  // of the write; -1 when the picture could not be encoded
    enum class State { Queued, Running, Done };
    State state = State::Queued;  // guarded by the saver's lock
};

PictureSaver& PictureSaver::getInstance() {
    static PictureSaver saver;
    return saver;
}

// The worker writes what is still queued before it stops, so no save is lost at exit.
PictureSaver::~PictureSaver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

namespace {
bool knownKind(const std::string& path, bool& png) {
    png = endsWithNoCase(path, ".png");
    if (png || endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg")) return true;
    logWarn("image: \"%s\" is neither .png nor .jpg", path.c_str());
    return false;
}
}  // namespace

bool PictureSaver::save(Image image, const std::string& path, bool rgbOnly) {
    bool png = false;
    if (!knownKind(path, png)) return false;
    if (image.empty()) {
        logWarn("image: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    auto job = std::make_shared<Job>();
    job->rgbOnly = rgbOnly;
    job->jpeg = !png;
    const size_t bytes = largestFile(image.getWidth(), image.getHeight(), rgbOnly || !png);
    job->image = std::move(image);
    return start(std::move(job), path, bytes);
}

bool PictureSaver::save(RenderTexture* target, const std::string& path, bool rgbOnly,
                        Texture2D* shownAs) {
    bool png = false;
    if (!knownKind(path, png)) return false;
    if (!target || target->getPixelsWide() <= 0 || target->getPixelsHigh() <= 0) {
        logWarn("image: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    auto job = std::make_shared<Job>();
    job->rgbOnly = rgbOnly;
    job->jpeg = !png;
    job->unread = RefPtr<RenderTexture>(target);
    job->savedAt = pumps_;
    job->shownAs = RefPtr<Texture2D>(shownAs);
    return start(std::move(job), path,
                 largestFile(target->getPixelsWide(), target->getPixelsHigh(), rgbOnly || !png));
}

bool PictureSaver::start(std::shared_ptr<Job> job, const std::string& path, size_t bytes) {
    FrameTrace::Zone zone("save started", path);
    FileUtils& files = FileUtils::getInstance();
    if (!files.reserveFile(path, bytes, job->file)) return false;
    pending_.push_back(job);
    std::weak_ptr<Job> weak = job;
    files.beginPendingWrite(path, [this, weak] {
        if (auto j = weak.lock()) finish(j);
    });
    if (!job->unread) queue(job);
    return true;
}

void PictureSaver::queue(const std::shared_ptr<Job>& job) {
    std::lock_guard lock(mutex_);
    queue_.push_back(job);
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_one();
}

bool PictureSaver::readBack(Job& job, double budgetMs) {
    FrameTrace::Zone zone("saved picture read back");
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    RenderTexture& target = *job.unread;
    const int width = target.getPixelsWide(), height = target.getPixelsHigh();
    if (job.drawn.empty()) {
        job.drawn.resize(size_t(width) * height * 4);
        job.drawnWidth = width;
        job.drawnHeight = height;
        job.bgra = Renderer::readsBgra();
    }
    // A quarter of a megabyte a slice: the driver's copy of it takes well under a millisecond.
    const int slice = std::max(1, (1 << 18) / (width * 4));
    do {
        const int rows = std::min(slice, height - job.rowsRead);
        target.readRowsAsDrawn(job.rowsRead, rows, job.drawn.data() + size_t(job.rowsRead) * width * 4);
        job.rowsRead += rows;
    } while (job.rowsRead < height &&
             std::chrono::duration<double, std::milli>(Clock::now() - start).count() < budgetMs);
    if (job.rowsRead < height) return false;
    job.unread.reset();
    return true;
}

void PictureSaver::write(Job& job) {
    if (!job.drawn.empty()) {  // un-premultiplied here, off the game thread
        job.image = straightImage(job.drawn.data(), job.drawnWidth, job.drawnHeight, job.bgra);
        job.drawn = {};
    }
    if (job.shownAs) job.box = picture_margins::measureDrawnBox(job.image);
    std::vector<uint8_t> bytes = job.jpeg ? job.image.encodeJPEG() : job.image.encodePNG(job.rgbOnly);
    job.image = Image();
    if (bytes.empty()) {
        FileUtils::abandonFile(job.file);
        job.error = -1;
        return;
    }
    job.error = FileUtils::commitFile(job.file, bytes);
}

void PictureSaver::run() {
    // A saved picture may take a few frames; the frame itself may not wait for it. On two
    // cores the woken worker would otherwise take the game thread's core in the middle of a
    // frame. (Linux and Android give each thread its own nice value.)
    ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 10);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with nothing left to write
        std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        job->state = Job::State::Running;
        lock.unlock();
        write(*job);
        lock.lock();
        job->state = Job::State::Done;
        done_.notify_all();
    }
}

void PictureSaver::finish(const std::shared_ptr<Job>& job) {
    if (job->unread) {
        readBack(*job, INFINITY);
        write(*job);
        end(job);
        return;
    }
    {
        std::unique_lock lock(mutex_);
        if (job->state == Job::State::Queued) {
            std::erase(queue_, job);
            job->state = Job::State::Running;
            lock.unlock();
            write(*job);
            lock.lock();
            job->state = Job::State::Done;
        }
        done_.wait(lock, [&] { return job->state == Job::State::Done; });
    }
    end(job);
}

void PictureSaver::end(const std::shared_ptr<Job>& ending) {
    const std::shared_ptr<Job> job = ending;  // may be the entry erased here
    auto it = std::find(pending_.begin(), pending_.end(), job);
    if (it == pending_.end()) return;  // ended already
    pending_.erase(it);
    FileUtils::getInstance().endPendingWrite(job->file.path);
    if (job->shownAs) job->shownAs->setMeasuredBox(job->box);
    job->shownAs.reset();  // released here, on the main thread, never on the worker
    if (job->error == -1)
        logWarn("image: cannot encode \"%s\"; the previous picture stays", job->file.path.c_str());
    else if (job->error != 0)
        logError("image: cannot write \"%s\": %s; the previous picture stays",
                 job->file.path.c_str(), std::strerror(job->error));
}

bool PictureSaver::pump() {
    FrameTrace::Zone zone("saved pictures");
    // One read-back a frame: each is a copy of the whole picture. Only of a picture saved in
    // an earlier frame: that frame's draw has let the GPU finish it, while reading one saved
    // in this frame would wait for the GPU to draw it.
    bool read = false;
    for (const auto& job : pending_)
        if (job->unread && job->savedAt < pumps_) {
            if (readBack(*job, kReadBackMs)) queue(job);
            read = true;
            break;
        }
    ++pumps_;
    while (!pending_.empty()) {
        std::shared_ptr<Job> job = pending_.front();
        {
            std::lock_guard lock(mutex_);
            if (job->state != Job::State::Done) return read;  // saves end in the order made
        }
        end(job);
    }
    return read;
}

void PictureSaver::finishAll() {
    while (!pending_.empty()) finish(std::shared_ptr<Job>(pending_.front()));
}

}  // namespace engine
