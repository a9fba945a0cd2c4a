#pragma once
// Work that takes longer than a frame can spare (a search of every board a level reaches, the
// daily puzzle's climb) done on a worker thread of its own, its result handed back on the
// game's thread when the game asks for it. Only the latest job matters: a job posted replaces
// one not yet started, and the result of a job overtaken by a newer one is dropped.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace gt {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

template <class Result>
class Background {
  public:
    Background() = default;
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    // Waits for the job in hand; one not started is dropped.
    ~Background() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            next_ = nullptr;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    // The thread starts with the first job, so a game that never asks for one has none.
    void post(std::function<Result()> job) {
        if constexpr (!kThreads) {
            // A browser build without threads does the job at once, on the game's thread.
            std::optional<Result> made = job();
            std::lock_guard lock(mutex_);
            result_ = std::move(made);
            finished_ = ++posted_;
            return;
        }
        {
            std::lock_guard lock(mutex_);
            next_ = std::move(job);
            ++posted_;
            result_.reset();
            if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    // The latest job's result once it is done, taken once.
    std::optional<Result> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(result_, std::nullopt);
    }

    // Blocks until the latest job is done: for a result needed at once, tests and pictures.
    void wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return finished_ == posted_; });
    }

    // A job waits or runs.
    bool busy() const {
        std::lock_guard lock(mutex_);
        return finished_ != posted_;
    }
    // A job waits or runs, or its result waits to be taken.
    bool pending() const {
        std::lock_guard lock(mutex_);
        return finished_ != posted_ || result_.has_value();
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || next_; });
            if (quit_) return;
            std::function<Result()> job = std::exchange(next_, nullptr);
            const unsigned long long ticket = posted_;
            lock.unlock();
            std::optional<Result> made = job();
            lock.lock();
            // Overtaken: a newer job's result is what the game wants.
            if (ticket == posted_) {
                result_ = std::move(made);
                finished_ = ticket;
                done_.notify_all();
            }
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::function<Result()> next_;
    std::optional<Result> result_;
    unsigned long long posted_ = 0, finished_ = 0;
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace gt
