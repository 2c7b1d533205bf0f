// A ledger read ended by a stop the user asked for.
#include "cli/read_stop.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "ledger/reader.h"
#include "support/temp_folder.h"
#include "tools/ledger_writer.h"

namespace txrv::cli {
namespace {

namespace fs = std::filesystem;

// Counts the progress it hears.
struct Heard : ReadObserver {
    void Progress(const fs::path&, std::uint64_t, std::uint64_t) override { ++reports; }
    int reports = 0;
};

TEST(ReadStop, AStopEndsTheReadAtTheNextBlockAndNoneGoesOnAsBefore) {
    const fs::path folder = MakeTempFolder("txrv-read-stop-");
    const fs::path ledger = folder / "MANY.DFX";
    // Three blocks: the start and three reports of progress.
    WriteLedger(ledger, std::vector<LedgerEntry>(2 * LedgerFile::kBlockRecords + 7,
                                                 EntryOn("-07", "150124", 1)));
    const struct {
        const char* name;
        std::optional<int> stopAt;  // the report at which the stop is asked; none: never
        std::size_t handled;        // records handed over before the read ended
        int reportsOnward;          // reports heard by the observer after the stop's check
    } cases[] = {
        {"no stop asked", std::nullopt, 2 * LedgerFile::kBlockRecords + 7, 4},
        {"asked before the read", 0, 0, 0},
        {"asked after the first block", 2, LedgerFile::kBlockRecords, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int report = 0;
        Heard onward;
        ReadStop stop([&] { return c.stopAt && report++ >= *c.stopAt; }, &onward);
        std::size_t handled = 0;
        const auto read = [&] {
            ScopedReadObserver watching(stop);
            ReadLedger(ledger, [&](LedgerRecord&, bool) { ++handled; });
        };
        if (c.stopAt) {
            EXPECT_THROW(read(), ReadCancelled);
        } else {
            EXPECT_NO_THROW(read());
        }
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(onward.reports, c.reportsOnward);
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace txrv::cli
