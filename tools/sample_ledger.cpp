#include "tools/sample_ledger.h"

#include <random>
#include <string>

#include "calendar/month_ends.h"

namespace txrv {
namespace {

// std::minstd_rand is specified exactly, so every platform writes the same file.
class Amounts {
  public:
    // An amount in whole grosze from lowZloty to highZloty.
    long double Next(int lowZloty, int highZloty) {
        const std::uint32_t span = static_cast<std::uint32_t>(highZloty - lowZloty) * 100;
        const std::uint32_t grosze = static_cast<std::uint32_t>(random_() % (span + 1));
        return lowZloty + grosze / 100.0L;
    }
    // A number from 0 to n - 1.
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

  private:
    std::minstd_rand random_{20240101};
};

}  // namespace

std::vector<LedgerEntry> SampleLedgerEntries(std::uint16_t year) {
    const MonthEnds ends = BuildMonthEnds(year);
    const MonthEnds previousEnds = BuildMonthEnds(static_cast<std::uint16_t>(year - 1));
    Amounts amounts;
    std::vector<LedgerEntry> entries;
    auto add = [&](const std::string& code, DayNumber date, long double amount,
                   bool negative = false) {
        entries.push_back({code, date, static_cast<std::uint8_t>(negative ? 1 : 0), amount});
    };
    // Money paid out is stored negative; the book subtracts its cost columns, so the
    // statement shows costs as positive sums.
    auto cost = [&](const std::string& code, DayNumber date, long double amount,
                    bool negative = false) { add(code, date, -amount, negative); };

    // Carried over from the previous year: December records and the opening inventory.
    add("-07", static_cast<DayNumber>(previousEnds[12] - 3), amounts.Next(800, 5000));
    cost("-13", previousEnds[12], amounts.Next(50, 400));
    add("-17-I", ends[0], 18250.40L);
    add("-17-I", static_cast<DayNumber>(ends[0] - 1), 1200.00L);

    static const char* const kRates[] = {"-0 -20",  "-0 -17", "-0 -8.5",
                                         "-0 -5.5", "-0 -3",  "-0 -10"};
    for (int month = 1; month <= 12; ++month) {
        const DayNumber first = static_cast<DayNumber>(ends[month - 1] + 1);
        const DayNumber last = ends[month];
        const int days = last - first + 1;
        auto day = [&] { return static_cast<DayNumber>(first + amounts.Below(days)); };

        for (int i = 0; i < 6 + amounts.Below(5); ++i) add("-07", day(), amounts.Next(150, 9000));
        if (month % 3 == 0) add("-07", day(), amounts.Next(100, 600), true);  // a correction
        add("-08", day(), amounts.Next(20, 300));
        for (int i = 0; i < 3 + amounts.Below(3); ++i) cost("-10", day(), amounts.Next(300, 6000));
        if (month == 5) cost("-10", day(), amounts.Next(100, 400), true);  // a returned delivery
        cost("-11", day(), amounts.Next(40, 250));
        cost("-12", last, 4242.00L);  // wages, at the month's end
        for (int i = 0; i < 2 + amounts.Below(4); ++i) cost("-13", day(), amounts.Next(30, 900));
        if (month % 4 == 0) cost("-14", day(), amounts.Next(500, 2500));
        for (const char* rate : kRates) {
            for (int i = 0; i < 1 + amounts.Below(3); ++i)
                add(rate, day(), amounts.Next(100, 4000));
        }
        if (month == 8) add("-0 -8.5", day(), amounts.Next(50, 200), true);
        if (month % 3 == 0) add("-17-I", last, amounts.Next(15000, 25000));  // quarter's inventory
    }
    add("19", static_cast<DayNumber>(ends[6] + 15), 2500.00L);

    // Entered early for the next year.
    add("-07", static_cast<DayNumber>(ends[12] + 2), amounts.Next(500, 3000));
    add("-0 -20", static_cast<DayNumber>(ends[12] + 5), amounts.Next(100, 900));
    return entries;
}

}  // namespace txrv
