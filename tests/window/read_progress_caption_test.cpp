// A long ledger read in the caption, whatever the toolkit: how far it got, the caption it
// found back afterwards (unless someone else changed it meanwhile), and a stop that ends it.
#include "window/read_progress_caption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "ledger/reader.h"
#include "support/work_dir.h"
#include "tools/ledger_writer.h"

namespace txrv::window {
namespace {

TEST(ReadProgressCaption, ShowsHowFarAndGivesTheCaptionBackOrStops) {
    const struct {
        const char* title;
        bool stop;
        bool captionChangedMeanwhile;
        bool cancelled;
        const char* captionAfter;
    } cases[] = {
        {"read to its end", false, false, false, "before"},
        {"stopped", true, false, true, "before"},
        {"caption changed meanwhile", false, true, false, "changed"},
    };
    WorkDir dir;
    {
        // Three blocks, so a stop after the first still has something to stop.
        LedgerWriter writer("BIG.DFX");
        for (std::size_t i = 0; i < 2 * LedgerFile::kBlockRecords + 1; ++i) {
            writer.Write({"-07", 1, 0, 1});
        }
        writer.Close();
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::string caption = "before";
        std::vector<std::string> shown;
        bool cancelled = false;
        try {
            ReadProgressCaption watch(
                {[&] { return caption; },
                 [&](const std::string& text) {
                     caption = text;
                     shown.push_back(text);
                 },
                 [&] { return c.stop; }},
                "2.2", ProgressPacer(std::chrono::milliseconds(0), std::chrono::milliseconds(0)));
            ReadLedger("BIG.DFX", [](LedgerRecord&, bool) {});
            if (c.captionChangedMeanwhile) caption = "changed";
        } catch (const ReadCancelled&) {
            cancelled = true;
        }
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_EQ(caption, c.captionAfter);
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(shown.front().starts_with("   TXRV 2.2   Czytam")) << shown.front();
        EXPECT_NE(shown.front().find(" BIG.DFX: "), std::string::npos) << shown.front();
        // A stop ends the read at the first block; else it is shown to its end.
        const bool toTheEnd = std::find_if(shown.begin(), shown.end(), [](const std::string& text) {
                                  return text.find("BIG.DFX: 100%") != std::string::npos;
                              }) != shown.end();
        EXPECT_EQ(toTheEnd, !c.stop);
    }
}

}  // namespace
}  // namespace txrv::window
