#include "cli/batch_progress.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "i18n/figures.h"

namespace txrv::cli {
namespace {

// A batch of two statements, one saved and one not, as fill --all reports it.
std::string Report(bool terminal) {
    std::ostringstream out;
    BatchProgress progress(out, terminal, 2);
    progress.Starting("WELDAN24", "KPiR");
    progress.Finished("WELDAN24", "KPiR", true, "/praca/KPiR-2024-Weldan.xls");
    progress.Starting("Kowalski-23", "PiR");
    progress.Finished("Kowalski-23", "PiR", false, "brak szablonu");
    progress.Summary(2);
    EXPECT_EQ(progress.Saved(), 1);
    EXPECT_EQ(progress.Failed(), 1);
    return out.str();
}

// The time as the locale the test runs under writes it (the Windows suite runs under two).
const std::regex kSummary(std::string("Zapisano 1, nie zapisano 1 \\(firm: 2\\), czas [0-9]+") +
                          (i18n::UserFigureStyle() == i18n::FigureStyle::kPolish ? "," : "\\.") +
                          "[0-9] s\n$");

TEST(BatchProgress, IntoAFileEachStatementGetsOnePlainLine) {
    const std::string out = Report(false);
    EXPECT_TRUE(
        out.starts_with("WELDAN24  KPiR  zapisano /praca/KPiR-2024-Weldan.xls\n"
                        "Kowalski-23  PiR  BŁĄD: brak szablonu\n"))
        << out;
    EXPECT_TRUE(std::regex_search(out, kSummary)) << out;
    EXPECT_EQ(out.find('\r'), std::string::npos);
}

TEST(BatchProgress, OnATerminalOneLineMovesOnAndFailuresStay) {
    const std::string out = Report(true);
    EXPECT_NE(out.find("\r\x1B[K[1/2] WELDAN24  KPiR  (zostało 2)"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\x1B[K[2/2] Kowalski-23  PiR  (zostało 1)"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\x1B[KKowalski-23  PiR  BŁĄD: brak szablonu\n"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("zapisano /praca"), std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(out, kSummary)) << out;
}

// A saved statement with something to say (records of no column, an empty year) keeps its
// line on a terminal too, the words after the file.
TEST(BatchProgress, ASavedStatementWithNotesKeepsItsLine) {
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal);
        std::ostringstream out;
        BatchProgress progress(out, terminal, 1);
        progress.Starting("WELDAN98", "PiR");
        progress.Finished("WELDAN98", "PiR", true, "/praca/PiR-2098-Weldan.xls",
                          "Poza kolumnami zestawienia: 1 zapis księgi, suma 15,00");
        EXPECT_NE(out.str().find("WELDAN98  PiR  zapisano /praca/PiR-2098-Weldan.xls  (Poza "
                                 "kolumnami zestawienia: 1 zapis księgi, suma 15,00)\n"),
                  std::string::npos)
            << out.str();
        EXPECT_EQ(progress.Saved(), 1);
    }
}

// A statement the firm does not keep is skipped with its reason, on a terminal too, and counts
// as done for the lines that follow.
TEST(BatchProgress, ASkippedStatementKeepsItsLineAndCountsAsDone) {
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal);
        std::ostringstream out;
        BatchProgress progress(out, terminal, 2);
        progress.Skipped("WELDAN24", "PiR", "same zera");
        progress.Starting("Kowalski-23", "KPiR");
        progress.Finished("Kowalski-23", "KPiR", true, "/praca/KPiR-2023-Kowalski.xls");
        progress.Summary(2);
        EXPECT_NE(out.str().find("WELDAN24  PiR  pominięto: same zera\n"), std::string::npos)
            << out.str();
        EXPECT_EQ(out.str().find("[1/2] Kowalski-23"), std::string::npos) << out.str();
        EXPECT_EQ(terminal,
                  out.str().find("[2/2] Kowalski-23  KPiR  (zostało 1)") != std::string::npos)
            << out.str();
        EXPECT_TRUE(std::regex_search(
            out.str(), std::regex("Zapisano 1, nie zapisano 0, pominięto 1 \\(firm: 2\\)")))
            << out.str();
    }
}

}  // namespace
}  // namespace txrv::cli
