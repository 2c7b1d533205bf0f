// When `watch` fills a firm again, on a clock of the test's own.
#include "cli/fill_schedule.h"

#include <gtest/gtest.h>

namespace txrv::cli {
namespace {

using namespace std::chrono_literals;
using Clock = FillSchedule::Clock;

const Clock::time_point kStart{};

// A ledger written in bursts is filled once, after the last burst went quiet.
TEST(FillSchedule, BurstsGiveOneFillOnceQuiet) {
    FillSchedule schedule(3s);
    EXPECT_FALSE(schedule.NextDue());
    schedule.Changed("Alfa", kStart);
    schedule.Changed("Alfa", kStart + 1s);
    EXPECT_FALSE(schedule.TakeDue(kStart + 3s));  // quiet for 2 s only
    schedule.Changed("Alfa", kStart + 3s);        // the second burst
    EXPECT_EQ(schedule.NextDue(), kStart + 6s);
    EXPECT_FALSE(schedule.TakeDue(kStart + 5999ms));
    EXPECT_EQ(schedule.TakeDue(kStart + 6s), "Alfa");
    EXPECT_FALSE(schedule.TakeDue(kStart + 60s));  // filled: nothing until it changes again
    EXPECT_FALSE(schedule.NextDue());
}

// Firms are filled one at a time, the one quiet longest first; a firm whose ledger changes
// while another is filled waits for its own quiet.
TEST(FillSchedule, FirmsOneAfterAnotherQuietestFirst) {
    FillSchedule schedule(3s);
    schedule.Changed("Beta", kStart + 1s);
    schedule.Changed("Alfa", kStart + 2s);
    schedule.Changed("Gamma", kStart + 4s);
    EXPECT_EQ(schedule.NextDue(), kStart + 4s);
    EXPECT_EQ(schedule.TakeDue(kStart + 10s), "Beta");
    schedule.Changed("Gamma", kStart + 10s);  // written again during Beta's fill
    EXPECT_EQ(schedule.TakeDue(kStart + 10s), "Alfa");
    EXPECT_FALSE(schedule.TakeDue(kStart + 12s));
    EXPECT_EQ(schedule.TakeDue(kStart + 13s), "Gamma");
    EXPECT_FALSE(schedule.TakeDue(kStart + 13s));
}

}  // namespace
}  // namespace txrv::cli
