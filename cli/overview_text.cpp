/*
 * Renders firms' overviews as aligned text. The constructor fixes the column widths once, from the
 * terminal's width, the folders, the kinds and the translated words, and Line lays out both the
 * headings and the rows by them, so Header and Rows align when they come from the same object.
 * Rows turns one FirmOverview into its row, followed either by short notes or by the block Details
 * builds. Text taken from the firm goes through TerminalText or TerminalUtf8 before it is joined
 * to a line.
 */
#include "cli/overview_text.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "cli/firm_argument.h"
#include "cli/kind_option.h"
#include "cli/output_text.h"
#include "i18n/figures.h"
#include "i18n/tr.h"
#include "ledger/revenue_totals.h"
#include "platform/local_time.h"

namespace txrv::cli {
namespace {

// The blanks between neighbouring columns; the constructor must reckon with as many gaps as Line
// writes.
constexpr std::size_t kGap = 2;
// A folder is what --firm takes: shortened only past this.
constexpr std::size_t kFolderLimit = 16;
// Up to 99 999 999,99 before the column widens for the one row.
constexpr std::size_t kRevenueWidth = 13;
// Names are shortened, but never to fewer letters than this.
constexpr std::size_t kLeastNameWidth = 10;

// The statuses whose words the status column must hold. A new status belongs here too: Line pads
// these words but does not shorten them.
constexpr statements::StandingStatus kStatuses[] = {
    statements::StandingStatus::Missing,     statements::StandingStatus::Same,
    statements::StandingStatus::Older,       statements::StandingStatus::Different,
    statements::StandingStatus::AnotherFirm, statements::StandingStatus::Error};

// The labels of a firm's details, each line's text starting after the widest.
std::vector<std::string> DetailLabels() {
    // Details repeats these labels, and the padding it uses is measured from this list, so a label
    // added there is needed here as well.
    return {i18n::TrUtf8("Name:"),      i18n::TrUtf8("NIP:"),
            i18n::TrUtf8("Year:"),      i18n::TrUtf8("Ledger:"),
            i18n::TrUtf8("Tax book:"),  i18n::TrUtf8("Revenue register:"),
            i18n::TrUtf8("Statement:"), i18n::TrUtf8("Dates:"),
            i18n::TrUtf8("Error:")};
}

std::string StatusWord(statements::StandingStatus status) {
    return i18n::TrUtf8(statements::StandingStatusName(status));
}

// The year's revenue the row shows: the tax book's, or the register's where the tax book has
// none (a lump-sum firm looked at for both kinds).
std::string RevenueOf(const statements::FirmOverview& firm) {
    // A tax book with revenue 0 gives way to a register, but without one its zero is shown: "-"
    // means that neither exists.
    if (firm.taxBook && (firm.taxBook->revenue != 0 || !firm.revenue)) {
        return i18n::MoneyText(firm.taxBook->revenue);
    }
    if (firm.revenue) return i18n::MoneyText(firm.revenue->all);
    return "-";
}

std::string ChangedText(std::filesystem::file_time_type changed) {
    const std::tm local = LocalChangeTime(changed);
    // std::tm counts years from 1900 and months from 0: March 2024 is held as 124 and 2, and
    // becomes 2024 and 3.
    const std::chrono::year_month_day date{std::chrono::year{local.tm_year + 1900},
                                           std::chrono::month(local.tm_mon + 1),
                                           std::chrono::day(local.tm_mday)};
    char time[16];
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    return i18n::DateText(date) + " " + time;
}

std::string LedgerText(const statements::FirmOverview& firm) {
    std::string text = TerminalText(firm.ledger) + ", " + i18n::SizeText(firm.ledgerSize);
    if (firm.ledgerChanged) {
        text += i18n::TrUtf8(", changed {1}", ChangedText(*firm.ledgerChanged));
    }
    return text;
}

std::string TaxBookText(const statements::TaxBookYear& book) {
    std::string text =
        i18n::TrUtf8("revenue {1}, costs {2}, income {3}", i18n::MoneyText(book.revenue),
                     i18n::MoneyText(book.costs), i18n::MoneyText(book.income));
    if (book.loss != 0) text += i18n::TrUtf8(", loss {1}", i18n::MoneyText(book.loss));
    return text;
}

std::string RevenueText(const statements::RevenueYear& revenue) {
    std::string text;
    // Rates count from 1 and the array from 0. Rates with no revenue are left out, and since the
    // total always follows, each rate can end with a comma.
    for (int rate = 1; rate <= 6; ++rate) {
        if (revenue.perRate[rate - 1] == 0) continue;
        text += i18n::RateText(RevenueRateText(rate)) + " " +
                i18n::MoneyText(revenue.perRate[rate - 1]) + ", ";
    }
    return text + i18n::TrUtf8("all {1}", i18n::MoneyText(revenue.all));
}

}  // namespace

std::tm LocalChangeTime(std::filesystem::file_time_type changed) {
    // The file clock may count from another epoch, so the time moves to the system clock before it
    // becomes a time_t.
    return LocalTime(
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(changed)));
}

OverviewTable::OverviewTable(std::size_t width, const std::vector<std::string>& folders,
                             std::vector<StatementKind> kinds)
    : kinds_(std::move(kinds)) {
    // Starting from the heading keeps it whole even with no folders. With a heading 6 wide,
    // folders 9 and 30 wide give 16, the limit.
    folderWidth_ = DisplayWidth(i18n::TrUtf8("Folder"));
    for (const std::string& folder : folders) {
        folderWidth_ = std::max(folderWidth_, std::min(DisplayWidth(folder), kFolderLimit));
    }
    // One width serves every status column, so it must fit the headings as well as the status
    // words.
    for (const StatementKind kind : kinds_) {
        statusWidth_ = std::max(statusWidth_, DisplayWidth(KindLabel(kind)));
    }
    for (const statements::StandingStatus status : kStatuses) {
        statusWidth_ = std::max(statusWidth_, DisplayWidth(StatusWord(status)));
    }
    for (const std::string& label : DetailLabels()) {
        labelWidth_ = std::max(labelWidth_, DisplayWidth(label));
    }
    // The two single gaps follow the folder and the name; each status brings its own. With a
    // folder of 10, statuses of 9 and two kinds this is 10 + 2 + 2 + 13 + 2 * 11 = 49, which
    // leaves 31 of 80 for the name.
    const std::size_t others =
        folderWidth_ + kGap + kGap + kRevenueWidth + kinds_.size() * (kGap + statusWidth_);
    // The sizes are unsigned, so a narrow terminal must not reach the subtraction. The least width
    // then wins and the line runs past the terminal's edge.
    nameWidth_ = std::max(width > others ? width - others : 0, kLeastNameWidth);
}

std::string OverviewTable::Line(const std::string& folder, const std::string& name,
                                const std::string& revenue,
                                const std::vector<std::string>& statuses) const {
    const std::string gap(kGap, ' ');
    std::string line = PaddedRight(Shortened(folder, folderWidth_), folderWidth_) + gap +
                       PaddedRight(Shortened(name, nameWidth_), nameWidth_) + gap +
                       PaddedLeft(revenue, kRevenueWidth);
    for (const std::string& status : statuses) line += gap + PaddedRight(status, statusWidth_);
    // Padding and empty statuses leave blanks at the end. Were the line all blanks, npos + 1 would
    // be 0 and erase would empty it.
    line.erase(line.find_last_not_of(' ') + 1);
    return line + '\n';
}

std::string OverviewTable::Header() const {
    std::vector<std::string> labels;
    for (const StatementKind kind : kinds_) labels.emplace_back(KindLabel(kind));
    return Line(i18n::TrUtf8("Folder"), i18n::TrUtf8("Name"), i18n::TrUtf8("Revenue"), labels);
}

std::string OverviewTable::Rows(const statements::FirmOverview& firm, bool details) const {
    // One slot per column, in the order of kinds_, as Header has them. A kind the firm has no
    // standing for stays blank, and a standing of a kind not in the table is skipped.
    std::vector<std::string> statuses(kinds_.size());
    for (const statements::StatementStanding& standing : firm.statements) {
        const auto kind = std::find(kinds_.begin(), kinds_.end(), standing.kind);
        if (kind != kinds_.end()) statuses[kind - kinds_.begin()] = StatusWord(standing.status);
    }
    std::string rows =
        Line(TerminalUtf8(FolderText(firm.folder)),
             firm.name.empty() ? "-" : TerminalText(firm.name), RevenueOf(firm), statuses);
    // Details gives the note and the error under labels of their own, so going on would print them
    // twice.
    if (details) return rows + Details(firm);
    if (!firm.ledgerNote.empty()) rows += "  " + TerminalText(firm.ledgerNote) + '\n';
    if (!firm.error.empty()) {
        rows += "  " + i18n::TrUtf8("error: {1}", TerminalText(firm.error)) + '\n';
    }
    return rows;
}

std::string OverviewTable::Details(const statements::FirmOverview& firm) const {
    std::vector<std::pair<std::string, std::string>> lines = {
        {i18n::TrUtf8("Name:"), firm.name.empty() ? "-" : TerminalText(firm.name)},
        {i18n::TrUtf8("NIP:"), (firm.nip.empty() ? "-" : TerminalText(firm.nip)) +
                                   (firm.nipValid ? "" : i18n::TrUtf8(" (check digit fails)"))},
        {i18n::TrUtf8("Year:"), std::to_string(firm.statementYear)},
    };
    // What the firm does not have gets no line, unlike the name and NIP above, which show "-".
    if (!firm.ledger.empty()) lines.emplace_back(i18n::TrUtf8("Ledger:"), LedgerText(firm));
    if (firm.taxBook) lines.emplace_back(i18n::TrUtf8("Tax book:"), TaxBookText(*firm.taxBook));
    if (firm.revenue) {
        lines.emplace_back(i18n::TrUtf8("Revenue register:"), RevenueText(*firm.revenue));
    }
    // Every standing is listed here, also of kinds that have no column in the table.
    for (const statements::StatementStanding& standing : firm.statements) {
        std::string text = TerminalText(statements::StandingText(standing));
        // A missing statement's message only names it again.
        if (standing.status != statements::StandingStatus::Missing && !standing.message.empty()) {
            text += ": " + TerminalText(standing.message);
        }
        lines.emplace_back(i18n::TrUtf8("Statement:"), text);
    }
    if (!firm.ledgerNote.empty()) {
        lines.emplace_back(i18n::TrUtf8("Dates:"), TerminalText(firm.ledgerNote));
    }
    if (!firm.error.empty()) lines.emplace_back(i18n::TrUtf8("Error:"), TerminalText(firm.error));
    std::string text;
    for (const auto& [label, value] : lines) {
        // With a widest label of 17, each value starts after 2 + 17 + 1 = 20 columns.
        text += "  " + PaddedRight(label, labelWidth_) + " " + value + '\n';
    }
    return text;
}

}  // namespace txrv::cli
