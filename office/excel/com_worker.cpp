#include "office/excel/com_worker.h"

#include <windows.h>
// (the other Windows headers need windows.h first)
#include <objbase.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "office/office_timeout.h"

namespace txrv::office::excel {

struct ComWorker::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;
    std::thread::id thread;
    bool running = false;  // a job is under way
    bool stop = false;
    bool abandoned = false;
};

namespace {

void Serve(std::shared_ptr<ComWorker::State> state) {
    // Never uninitialised: the apartment must outlive this thread for the objects the next
    // worker goes on with, and it ends with the process.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::unique_lock lock(state->mutex);
    state->thread = std::this_thread::get_id();
    for (;;) {
        state->changed.wait(
            lock, [&] { return state->stop || state->abandoned || !state->jobs.empty(); });
        if (state->abandoned || state->jobs.empty()) return;
        std::function<void()> job = std::move(state->jobs.front());
        state->jobs.pop_front();
        state->running = true;
        lock.unlock();
        job();
        job = nullptr;  // what it held goes here, in the apartment
        lock.lock();
        state->running = false;
        state->changed.notify_all();
    }
}

}  // namespace

ComWorker::ComWorker() : state_(std::make_shared<State>()) { std::thread(Serve, state_).detach(); }

ComWorker::~ComWorker() {
    std::unique_lock lock(state_->mutex);
    // The last holder of the worker may be a job's own capture, let go on the worker itself,
    // which must not wait for itself.
    if (!state_->abandoned && std::this_thread::get_id() != state_->thread) {
        // Releases still queued are made, unless the component stopped answering meanwhile.
        std::chrono::seconds drainWait{30};
        try {
            drainWait = OfficeTimeout();
        } catch (...) {
        }
        state_->changed.wait_for(lock, drainWait,
                                 [&] { return state_->jobs.empty() && !state_->running; });
    }
    state_->stop = true;
    state_->changed.notify_all();
}

ComWorker::Ending ComWorker::Run(std::function<void()> job,
                                 std::chrono::steady_clock::time_point deadline,
                                 const std::function<bool()>& meanwhile) {
    // Short enough for a window that answers its messages meanwhile.
    constexpr auto kSlice = std::chrono::milliseconds(40);
    auto done = std::make_shared<bool>(false);
    std::unique_lock lock(state_->mutex);
    if (state_->abandoned) return Ending::Overran;
    state_->jobs.push_back([job = std::move(job), done, state = state_.get()]() mutable {
        job();
        std::lock_guard finished(state->mutex);
        *done = true;
    });
    state_->changed.notify_all();
    Ending ending = Ending::Overran;
    for (;;) {
        const auto until =
            meanwhile ? std::min(deadline, std::chrono::steady_clock::now() + kSlice) : deadline;
        if (state_->changed.wait_until(lock, until, [&] { return *done; })) return Ending::Done;
        if (std::chrono::steady_clock::now() >= deadline) break;
        lock.unlock();
        const bool goOn = meanwhile();
        lock.lock();
        if (*done) return Ending::Done;
        if (!goOn) {
            ending = Ending::GivenUp;
            break;
        }
    }
    state_->abandoned = true;
    state_->jobs.clear();
    state_->changed.notify_all();
    return ending;
}

void ComWorker::Post(std::function<void()> job) {
    std::lock_guard lock(state_->mutex);
    if (state_->abandoned || state_->stop) return;
    state_->jobs.push_back(std::move(job));
    state_->changed.notify_all();
}

bool ComWorker::Abandoned() const {
    std::lock_guard lock(state_->mutex);
    return state_->abandoned;
}

}  // namespace txrv::office::excel
