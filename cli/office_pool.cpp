/*
 * Runs work on numbered items over several threads and reports the items in ascending order on the
 * calling thread. With more than one office, DealOut starts a Serve thread for each; these take
 * chains from the shared Dealing, run them and mark items done, while the calling thread waits for
 * item after item. Dealing's mutex guards what the threads share, and each change that can end a
 * wait notifies. A stop request or the first exception ends the dealing, and the threads are
 * joined before that exception is rethrown.
 */
#include "cli/office_pool.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "i18n/tr.h"
#include "office/office_number.h"
#include "office/system_source.h"
#include "platform/terminal.h"

namespace txrv::cli {
namespace {

constexpr int kMostOffices = 64;

// The setting counts only when it holds text: unset and empty both give one office per processor
// core, and hardware_concurrency may answer 0, hence at least 1.
int OfficesSetting() {
    const char* text = std::getenv("TXRV_OFFICES");
    if (!text || !*text) {
        return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    }
    const std::string value = text;
    int offices = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), offices);
    if (error != std::errc() || end != value.data() + value.size() || offices < 1 ||
        offices > kMostOffices) {
        throw std::runtime_error(i18n::TrUtf8(
            "TXRV_OFFICES must be a whole number from 1 to {1}, not \"{2}\"", kMostOffices, value));
    }
    return offices;
}

// What the offices share: the chains not yet dealt, the items done, the first failure.
class Dealing {
  public:
    // chains is kept by reference and must outlive the Dealing; DealOut joins its threads before
    // either goes away.
    Dealing(std::size_t items, const std::vector<std::vector<std::size_t>>& chains)
        : chains_(chains), done_(items, false) {}

    // The next chain for a free office; none once all are dealt or the dealing stopped.
    const std::vector<std::size_t>* Next() {
        const std::lock_guard lock(mutex_);
        if (failure_ || StopRequested() || next_ == chains_.size()) return nullptr;
        return &chains_[next_++];
    }

    // Asked between two items of a chain, since Next is asked only between chains.
    bool Stopped() {
        const std::lock_guard lock(mutex_);
        return failure_ || StopRequested();
    }

    void Done(std::size_t item) {
        const std::lock_guard lock(mutex_);
        // vector<bool> packs items into shared words, so even different items need the lock here.
        done_[item] = true;
        changed_.notify_all();
    }

    void Failed(std::exception_ptr failure) {
        const std::lock_guard lock(mutex_);
        // Only the first failure is kept, and later ones are dropped.
        if (!failure_) failure_ = failure;
        changed_.notify_all();
    }

    void OfficeEnded() {
        const std::lock_guard lock(mutex_);
        ++ended_;
        changed_.notify_all();
    }

    // Waits until the item is done (true) or every office has ended without it (false).
    bool WaitFor(std::size_t item, int offices) {
        std::unique_lock lock(mutex_);
        // The second condition keeps the wait from lasting forever once no thread is left to
        // finish the item; a done item still counts then.
        changed_.wait(lock, [&] { return done_[item] || ended_ == offices; });
        return done_[item];
    }

    bool IsDone(std::size_t item) {
        const std::lock_guard lock(mutex_);
        return done_[item];
    }

    std::exception_ptr Failure() {
        const std::lock_guard lock(mutex_);
        return failure_;
    }

  private:
    const std::vector<std::vector<std::size_t>>& chains_;
    std::size_t next_ = 0;
    std::vector<bool> done_;
    int ended_ = 0;
    std::exception_ptr failure_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

// One office's thread: chain after chain until none is left.
void Serve(Dealing& dealing, int office,
           const std::function<void(std::size_t item, int office)>& work) {
    const office::OfficeNumberScope number(office);
    try {
        while (const std::vector<std::size_t>* chain = dealing.Next()) {
            for (std::size_t item : *chain) {
                // Leaves only this chain; the outer loop ends when Next sees the failure or the
                // stop.
                if (dealing.Stopped()) break;
                work(item, office);
                dealing.Done(item);
            }
        }
    } catch (...) {
        dealing.Failed(std::current_exception());
    }
    // Reached after an exception too: WaitFor counts on every thread reporting its end.
    dealing.OfficeEnded();
}

}  // namespace

void AddOfficesOption(CLI::App& command, int& offices) {
    command
        .add_option("--offices", offices,
                    i18n::TrUtf8("how many offices work side by side, each on a firm of its own "
                                 "(default: $TXRV_OFFICES, else one per processor core; 1: one "
                                 "firm after another in one office)"))
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                int number = 0;
                const auto [end, error] =
                    std::from_chars(text.data(), text.data() + text.size(), number);
                if (error != std::errc() || end != text.data() + text.size() || number < 1 ||
                    number > kMostOffices) {
                    return i18n::TrUtf8("\"{1}\" is not a number of offices: give one from 1 to {2}",
                                        text, kMostOffices);
                }
                return {};
            },
            ""))
        ->type_name("N 1–" + std::to_string(kMostOffices));
}

int OfficesToUse(int option, std::size_t items) {
    int offices = option > 0 ? option : OfficesSetting();
    offices = std::min(offices, office::SystemOfficeLimit());
    // Three firms and --offices 8 give 3, if the system allows that many; no firms still give 1.
    return std::max(1, std::min<int>(offices, static_cast<int>(items)));
}

std::vector<std::vector<std::size_t>> SeparateChains(std::size_t items) {
    std::vector<std::vector<std::size_t>> chains;
    for (std::size_t item = 0; item < items; ++item) chains.push_back({item});
    return chains;
}

void DealOut(int offices, std::size_t items, const std::vector<std::vector<std::size_t>>& chains,
             const std::function<void(std::size_t item, int office)>& work,
             const std::function<void(std::size_t item)>& inOrder) {
    if (offices <= 1) {
        // As one office always did: on this thread in the items' order, each told as it ends;
        // one office never races itself for a name, whatever the chains.
        for (std::size_t item = 0; item < items && !StopRequested(); ++item) {
            work(item, 0);
            inOrder(item);
        }
        return;
    }
    Dealing dealing(items, chains);
    std::vector<std::thread> threads;
    for (int office = 0; office < offices; ++office) {
        threads.emplace_back(Serve, std::ref(dealing), office, std::cref(work));
    }
    try {
        std::size_t item = 0;
        for (; item < items && dealing.WaitFor(item, offices); ++item) inOrder(item);
        // Stopped: the offices have ended; what they finished after a gap is told too.
        for (; item < items; ++item) {
            // With items 0, 1 and 3 done and 2 never begun, the loop above tells 0 and 1 and this
            // one tells 3.
            if (dealing.IsDone(item)) inOrder(item);
        }
    } catch (...) {
        // A throw from inOrder is recorded like one from work, so the offices stop instead of
        // working through the remaining chains.
        dealing.Failed(std::current_exception());
    }
    // Joined whether or not the try block threw: destroying a joinable std::thread ends the
    // program.
    for (std::thread& thread : threads) thread.join();
    if (const std::exception_ptr failure = dealing.Failure()) std::rethrow_exception(failure);
}

}  // namespace txrv::cli
