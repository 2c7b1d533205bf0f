/*
 * Feeds byte counts to the progress line and compares everything written to a string stream,
 * control sequences included: when a line appears, how it is erased, and that a quick read writes
 * nothing.
 */
#include "cli/read_progress_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace txrv::cli {
namespace {

TEST(ReadProgressLine, OneLineRewrittenInPlaceAndGoneAtTheEnd) {
    std::ostringstream out;
    {
        // Zero waits let the line show at once; the inner block ends its life before the last
        // check.
        ReadProgressLine line(
            out, ProgressPacer(std::chrono::milliseconds(0), std::chrono::milliseconds(0)));
        line.Progress("F24/A\x1B[2J.DFX", 0, 1000);
        line.Progress("F24/A\x1B[2J.DFX", 400, 1000);
        line.Progress("F24/A\x1B[2J.DFX", 1000, 1000);
        // The call at 0 wrote nothing, 400 of 1000 gave 40%, and the full count erased the line.
        EXPECT_EQ(out.str(), "\r\x1B[KCzytam ksi\xC4\x99g\xC4\x99 F24/A\\x1B[2J.DFX: 40%\r\x1B[K");
        // A read that fails half-way leaves no line behind.
        line.Progress("B.DFX", 0, 1000);
        line.Progress("B.DFX", 500, 1000);
    }
    EXPECT_EQ(out.str(),
              "\r\x1B[KCzytam ksi\xC4\x99g\xC4\x99 F24/A\\x1B[2J.DFX: 40%\r\x1B[K"
              "\r\x1B[KCzytam ksi\xC4\x99g\xC4\x99 B.DFX: 50%\r\x1B[K");
}

TEST(ReadProgressLine, AShortReadShowsNothing) {
    std::ostringstream out;
    // The default pacer's waits apply here.
    ReadProgressLine line(out);
    line.Progress("A.DFX", 0, 1000);
    line.Progress("A.DFX", 1000, 1000);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace txrv::cli
