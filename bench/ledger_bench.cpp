// txrv-bench-ledger [PATH] [--records N] [--run K] [--rounds R]: times adding a large ledger
// up as the tax book and as the revenue register against a plain read of the file.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "calendar/month_ends.h"
#include "ledger/reader.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"
#include "tools/ledger_writer.h"

namespace {

namespace fs = std::filesystem;

// A year of a busy firm repeated: runs of `run` records of one code drawn at
// random among tax-book and revenue codes, dates at random over the year and a
// little beyond it (no date order to help), some corrections.
void WriteBenchLedger(const fs::path& file, long records, long run) {
    static const char* const kCodes[] = {"-07",
                                         "-07",
                                         "-08",
                                         "-10",
                                         "-11",
                                         "-12",
                                         "-13",
                                         "-14",
                                         "-0 -20",
                                         "-0 -17",
                                         "-0 -8.5",
                                         "-0 -5.5",
                                         "-0 -3",
                                         "-0 -10",
                                         "-17-I",
                                         "19",
                                         "-07 sprzedaz detaliczna"};
    constexpr int kCodeCount = sizeof kCodes / sizeof kCodes[0];
    const txrv::MonthEnds ends = txrv::BuildMonthEnds(2024);
    txrv::LedgerWriter writer(file);
    unsigned state = 12345;
    int code = 0;
    for (long i = 0; i < records; ++i) {
        state = state * 1103515245u + 12345u;
        if (i % run == 0) code = static_cast<int>((state >> 8) % kCodeCount);
        const auto date = static_cast<txrv::DayNumber>(ends[0] - 5 + (state >> 4) % 376);
        const long double amount = static_cast<long double>((state >> 3) % 1000000) / 100.0L;
        writer.Write({kCodes[code], date, static_cast<std::uint8_t>(i % 17 == 0), amount});
    }
    writer.Close();
}

// Reads the file into one block-sized buffer after another, doing nothing else.
long PlainRead(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + file.string());
    const std::unique_ptr<unsigned char[]> block(new unsigned char[txrv::LedgerFile::kBlockSize]);
    long total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, block.get(), txrv::LedgerFile::kBlockSize);
        if (got < 0) {
            ::close(fd);
            throw std::runtime_error("cannot read " + file.string());
        }
        if (got == 0) break;
        total += got;
    }
    ::close(fd);
    return total;
}

struct Timing {
    double wall = 1e30;  // seconds on the clock
    double cpu = 1e30;   // seconds of this thread on a processor, user and system
};

double CpuSeconds() {
    timespec now;
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Runs work once and keeps the better of its times in best.
void Time(const std::function<void()>& work, Timing& best) {
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    best.wall = std::min(best.wall, wall.count());
    best.cpu = std::min(best.cpu, CpuSeconds() - cpuStart);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path file;
    long records = 1000000;
    long run = 4;  // records per run of one code: code changes cost a classification each
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--records" && i + 1 < argc) {
            records = std::max(1L, std::atol(argv[++i]));
        } else if (arg == "--run" && i + 1 < argc) {
            run = std::max(1L, std::atol(argv[++i]));
        } else if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (!arg.starts_with("--") && file.empty()) {
            file = arg;
        } else {
            std::fprintf(stderr,
                         "usage: txrv-bench-ledger [PATH] [--records N] [--run K] [--rounds R]\n");
            return 2;
        }
    }
    fs::path folder;
    try {
        if (file.empty()) {
            folder = fs::temp_directory_path() / ("txrv-bench-" + std::to_string(::getpid()));
            fs::create_directories(folder);
            file = folder / "BENCH.DFX";
        }
        if (!fs::exists(file) || fs::file_size(file) != records * txrv::kLedgerRecordSize) {
            std::printf("writing %ld records in runs of %ld per code to %s\n", records, run,
                        file.c_str());
            WriteBenchLedger(file, records, run);
        }
        const long bytes = PlainRead(file);  // brings the file into the page cache
        const long count = bytes / static_cast<long>(txrv::kLedgerRecordSize);
        const txrv::MonthEnds ends = txrv::BuildMonthEnds(2024);

        long double check = 0;
        long handled = 0;
        // The contenders take turns, so that a busy moment of the machine does not
        // favour one; each keeps its best time.
        const std::function<void()> work[] = {
            [&] { PlainRead(file); },
            [&] {
                const auto totals = txrv::AddUpTaxBook(file, ends, 12);
                check += totals.at[0][0] + totals.Code19Sum;
            },
            [&] {
                const auto totals = txrv::AddUpRevenue(file, ends);
                check += totals.at[0][0];
            },
            [&] {
                txrv::ReadLedger(file, [&](txrv::LedgerRecord&, bool isNew) { handled += isNew; });
            },
        };
        Timing best[4];
        for (int r = 0; r < rounds; ++r) {
            for (int k = 0; k < 4; ++k) Time(work[k], best[k]);
        }

        struct rusage usage;
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("ledger: %ld records, %.1f MB, best of %d rounds, block %zu bytes\n", count,
                    bytes / 1e6, rounds, txrv::LedgerFile::kBlockSize);
        const char* const names[4] = {"(c) plain read", "(a) AddUpTaxBook", "(b) AddUpRevenue",
                                      "(d) ReadLedger alone"};
        const char* const ratios[4] = {"", "(a)/(c)", "(b)/(c)", "(d)/(c)"};
        std::printf("%-22s %22s %22s\n", "", "wall clock", "processor time");
        for (int k : {0, 1, 2, 3}) {
            std::printf("%-22s %7.1f ms %5.1f M rec/s %7.1f ms %5.1f M rec/s", names[k],
                        best[k].wall * 1e3, count / best[k].wall / 1e6, best[k].cpu * 1e3,
                        count / best[k].cpu / 1e6);
            if (k > 0) {
                std::printf("   %s = %.2f wall, %.2f processor", ratios[k],
                            best[k].wall / best[0].wall, best[k].cpu / best[0].cpu);
            }
            std::printf("\n");
        }
        std::printf("peak resident memory: %.1f MB (check %.2Lf %ld)\n", usage.ru_maxrss / 1024.0,
                    check, handled);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "txrv-bench-ledger: %s\n", e.what());
        if (!folder.empty()) fs::remove_all(folder);
        return 1;
    }
    if (!folder.empty()) fs::remove_all(folder);
    return 0;
}
