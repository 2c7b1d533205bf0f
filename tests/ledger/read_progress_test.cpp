#include "ledger/read_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "ledger/reader.h"
#include "ledger_fixture.h"

namespace txrv {
namespace {

// Keeps what it heard; may stop the read after so many blocks.
class Listener : public ReadObserver {
  public:
    void Progress(const std::filesystem::path& file, std::uint64_t done,
                  std::uint64_t size) override {
        files.push_back(file);
        heard.push_back({done, size});
        if (stopAfter && heard.size() > *stopAfter) throw ReadCancelled();
    }
    std::vector<std::filesystem::path> files;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> heard;
    std::optional<std::size_t> stopAfter;  // blocks read before the stop
};

using ReadProgressTest = LedgerFixture;

// Two blocks and a bit: three blocks read.
std::filesystem::path ThreeBlocks(const std::filesystem::path& folder) {
    const auto file = folder / "MANY.DFX";
    LedgerWriter writer(file);
    for (std::size_t i = 0; i < 2 * LedgerFile::kBlockRecords + 7; ++i) {
        writer.Write({"-07", static_cast<DayNumber>(i), 0, 1});
    }
    writer.Close();
    return file;
}

TEST_F(ReadProgressTest, TheObserverHearsTheStartAndEveryBlockUpToTheSize) {
    const auto file = ThreeBlocks(folder_);
    const std::uint64_t size = std::filesystem::file_size(file);
    Listener listener;
    {
        ScopedReadObserver watching(listener);
        ReadLedger(file, [](LedgerRecord&, bool) {});
    }
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> expected = {
        {0, size},
        {LedgerFile::kBlockSize, size},
        {2 * LedgerFile::kBlockSize, size},
        {size, size}};
    EXPECT_EQ(listener.heard, expected);
    EXPECT_EQ(listener.files.front(), file);
    // Out of the scope nobody listens.
    ReadLedger(file, [](LedgerRecord&, bool) {});
    EXPECT_EQ(listener.heard.size(), expected.size());
}

TEST_F(ReadProgressTest, AStopEndsTheReadBeforeTheNextBlockIsHandled) {
    const auto file = ThreeBlocks(folder_);
    Listener listener;
    listener.stopAfter = 1;
    std::size_t handled = 0;
    {
        ScopedReadObserver watching(listener);
        EXPECT_THROW(ReadLedger(file, [&](LedgerRecord&, bool) { ++handled; }), ReadCancelled);
    }
    EXPECT_EQ(handled, 0u);  // the first block was read but not handed over
    EXPECT_EQ(listener.heard.size(), 2u);
    // Scopes nest: the inner observer hears, the outer one again once it ends.
    Listener outer, inner;
    ScopedReadObserver outerScope(outer);
    {
        ScopedReadObserver innerScope(inner);
        ReadLedger(file, [](LedgerRecord&, bool) {});
    }
    ReadLedger(file, [](LedgerRecord&, bool) {});
    EXPECT_EQ(inner.heard.size(), 4u);
    EXPECT_EQ(outer.heard.size(), 4u);
}

TEST(ProgressPacer, QuietAtFirstThenEveryIntervalAndAtTheEnd) {
    using std::chrono::milliseconds;
    ProgressPacer pacer(milliseconds(0), milliseconds(60000));
    EXPECT_EQ(pacer.Due(0, 1000), std::nullopt);  // a read begins
    EXPECT_EQ(pacer.Due(250, 1000), 25);
    EXPECT_EQ(pacer.Due(500, 1000), std::nullopt);  // within the interval
    EXPECT_EQ(pacer.Due(1000, 1000), 100);          // the end is always shown
    EXPECT_EQ(pacer.Due(1200, 1000), 100);          // a file that grew meanwhile
    ProgressPacer patient(milliseconds(60000));
    EXPECT_EQ(patient.Due(0, 1000), std::nullopt);
    EXPECT_EQ(patient.Due(1000, 1000), std::nullopt);  // a short read shows nothing
}

}  // namespace
}  // namespace txrv
