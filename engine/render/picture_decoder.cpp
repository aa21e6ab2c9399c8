/*
 * Decodes pictures on one background thread and collects the results for a caller to pick up. A
 * job goes from Queued to Running to Done; changes of state and queue happen under the mutex,
 * while decoding runs outside it. Whoever sets Running owns the job's data until Done.
 */
#include "engine/render/picture_decoder.h"

#include <algorithm>
#include <utility>

namespace engine {

PictureDecoder::~PictureDecoder() {
    stop();
}

void PictureDecoder::submit(std::shared_ptr<DecodeJob> job) {
    std::lock_guard lock(mutex_);
    job->state = DecodeJob::State::Queued;
    queue_.push_back(std::move(job));
    // The thread starts with the first job, and again after stop().
    if (!worker_.joinable()) {
        stopping_ = false;
        worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

std::vector<std::shared_ptr<DecodeJob>> PictureDecoder::takeFinished() {
    std::lock_guard lock(mutex_);
    return std::exchange(finished_, {});
}

// A queued job is decoded right here, skipping the queue, and does not appear in takeFinished(). A
// job already running is waited for.
void PictureDecoder::finish(const std::shared_ptr<DecodeJob>& job) {
    std::unique_lock lock(mutex_);
    if (job->state == DecodeJob::State::Queued) {
        std::erase(queue_, job);
        job->state = DecodeJob::State::Running;
        lock.unlock();
        decode(*job);
        lock.lock();
        job->state = DecodeJob::State::Done;
        return;
    }
    done_.wait(lock, [&] { return job->state == DecodeJob::State::Done; });
}

void PictureDecoder::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Queued jobs are dropped undecoded; one being decoded is waited for by the join.
        queue_.clear();
        finished_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PictureDecoder::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::shared_ptr<DecodeJob> job = std::move(queue_.front());
        queue_.pop_front();
        job->state = DecodeJob::State::Running;
        lock.unlock();
        decode(*job);
        lock.lock();
        job->state = DecodeJob::State::Done;
        finished_.push_back(std::move(job));
        done_.notify_all();
    }
}

void PictureDecoder::decode(DecodeJob& job) {
    if (job.image.initWithImageData(job.bytes.data(), job.bytes.size(), job.why))
        job.opaque = premultiply(job.image.getData(), job.image.getDataLen(), job.toBgra);
    // Frees the compressed bytes even if decoding failed.
    job.bytes = {};
}

// One pass over a picture that may hold tens of megabytes: opaque and clear pixels (most of
// any picture) skip the arithmetic.
bool PictureDecoder::premultiply(uint8_t* p, size_t len, bool toBgra) {
    bool opaque = true;
    for (size_t i = 0; i < len; i += 4) {
        const unsigned a = p[i + 3];
        opaque = opaque && a == 255;
        if (a == 0) {
            p[i] = p[i + 1] = p[i + 2] = 0;
            continue;
        }
        if (a != 255) {
            // round(c * a / 255) without a division
            for (size_t k = i; k < i + 3; ++k) {
                // For c = 200 and a = 128, t is 25728 and the result 100, as 100.39 rounds.
                unsigned t = p[k] * a + 128;
                p[k] = uint8_t((t + (t >> 8)) >> 8);
            }
        }
        if (toBgra) std::swap(p[i], p[i + 2]);
    }
    return opaque;
}

}  // namespace engine
