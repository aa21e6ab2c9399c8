#include "engine/render/texture_maker.h"

#include <pthread.h>
#include <sched.h>

#include <utility>

#include "engine/render/gl.h"
#include "engine/render/gl_context.h"

namespace engine {

std::unique_ptr<TextureMaker> TextureMaker::start(std::unique_ptr<WorkerContext> context) {
    if (!context) return nullptr;
    std::unique_ptr<TextureMaker> maker(new TextureMaker(std::move(context), glPrefersBgra()));
    std::unique_lock lock(maker->mutex_);
    maker->idle_.wait(lock, [&] { return maker->started_ != 0; });
    if (maker->started_ > 0) return maker;
    lock.unlock();
    return nullptr;  // the destructor joins the worker, which has ended
}

TextureMaker::TextureMaker(std::unique_ptr<WorkerContext> context, bool bgra)
    : context_(std::move(context)), bgra_(bgra), worker_([this] { run(); }) {}

TextureMaker::~TextureMaker() {
    if (current_ == this) current_ = nullptr;
    {
        std::lock_guard lock(mutex_);
        // What was made and never taken goes with the worker's last jobs.
        for (const Made& m : made_) queue_.push_back({0, 0, m.name});
        made_.clear();
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void TextureMaker::request(int width, int height) {
    if (width <= 0 || height <= 0) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({width, height, 0});
    }
    wake_.notify_one();
}

size_t TextureMaker::countAsked(int width, int height) {
    const auto same = [&](const auto& j) { return j.width == width && j.height == height; };
    std::lock_guard lock(mutex_);
    size_t n = busy_ && same(working_) ? 1 : 0;
    for (const Job& j : queue_) n += same(j) ? 1 : 0;
    for (const Made& m : made_) n += same(m) ? 1 : 0;
    return n;
}

std::vector<TextureMaker::Made> TextureMaker::takeMade() {
    std::lock_guard lock(mutex_);
    return std::exchange(made_, {});
}

void TextureMaker::free(unsigned name) {
    if (!name) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({0, 0, name});
    }
    wake_.notify_one();
}

bool TextureMaker::hold() {
    std::lock_guard lock(mutex_);
    if (busy_) {
        wanted_ = true;
        return false;
    }
    held_ = true;
    wanted_ = false;
    return true;
}

void TextureMaker::letGo() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    wake_.notify_one();
}

void TextureMaker::finishAll() {
    std::unique_lock lock(mutex_);
    wanted_ = held_ = false;  // the game thread waits: the worker's turn
    wake_.notify_one();
    idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

size_t TextureMaker::madeCount() {
    std::lock_guard lock(mutex_);
    return madeCount_;
}

void TextureMaker::run() {
    // The worker runs only where a core would idle: woken in the middle of a frame at the
    // game thread's priority it would take the game thread's core (two-core phones).
    const sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
    const bool current = context_->makeCurrent();
    std::unique_lock lock(mutex_);
    started_ = current ? 1 : -1;
    idle_.notify_all();
    if (!current) return;
    for (;;) {
        wake_.wait(lock, [&] {
            return (stopping_ || !queue_.empty()) && ((!held_ && !wanted_) || stopping_);
        });
        if (queue_.empty()) break;  // stopping, and every texture let go is freed
        working_ = queue_.front();
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        const unsigned name = make(working_);
        lock.lock();
        if (name) {
            made_.push_back({name, working_.width, working_.height});
            ++madeCount_;
        }
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
    lock.unlock();
    context_->release();
}

unsigned TextureMaker::make(const Job& job) {
    if (job.freeName) {
        GLuint name = job.freeName;
        glDeleteTextures(1, &name);
        glFlush();  // the memory goes now, not with the next texture made
        return 0;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name) return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    const GLenum format = bgra_ ? GL_BGRA_EXT : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), job.width, job.height, 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {  // out of memory: the game thread makes its own
        glDeleteTextures(1, &name);
        return 0;
    }
    glFinish();  // the game thread may bind it as soon as it is listed
    return name;
}

}  // namespace engine
