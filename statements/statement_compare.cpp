#include <charconv>
#include <memory>
#include <system_error>

#include "statements/statement_check.h"
#include "statements/statement_open.h"
#include "statements/statement_run.h"

namespace txrv::statements {
namespace {

// The number of a cell's text: 0 for the empty text, none for a text that is no number.
// The office gives numbers as their shortest round-trip text, so this is the exact double.
std::optional<double> CellNumber(const std::string& text) {
    if (text.empty()) return 0.0;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The open workbook whose file is `file`, or none.
std::unique_ptr<office::Workbook> FindOpenFile(office::Workbooks& workbooks,
                                               const std::filesystem::path& file) {
    const int count = workbooks.Count();
    for (int i = 1; i <= count; ++i) {
        std::unique_ptr<office::Workbook> workbook = workbooks.Item(i);
        if (IsWorkbookOf(workbook->FullName(), file)) return workbook;
    }
    return nullptr;
}

// The months the workbook's file notes its fill counted (0 to 12); none without such a note.
std::optional<std::uint16_t> CountedMonths(office::Workbook& workbook) {
    const std::optional<std::string> note = workbook.FileNote(kCountedMonthsNote);
    if (!note) return std::nullopt;
    unsigned months = 0;
    const auto [end, error] = std::from_chars(note->data(), note->data() + note->size(), months);
    if (error != std::errc() || end != note->data() + note->size() || months > 12) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(months);
}

}  // namespace

std::vector<CellDifference> CompareFigures(office::Application& app,
                                           const std::vector<FigureValue>& figures) {
    std::vector<CellDifference> differences;
    for (const FigureValue& figure : figures) {
        const std::unique_ptr<office::Range> cell = app.Cells(figure.cell.row, figure.cell.column);
        const std::string text = cell->Value();
        // A fill writes numbers: a figure kept as text ("47090.78") is not added up by the
        // sheet's sums, however it reads.
        const std::optional<double> saved =
            !text.empty() && cell->HoldsText() ? std::nullopt : CellNumber(text);
        if (saved && *saved == figure.value) continue;
        differences.push_back({figure.cell, saved, text, figure.value});
    }
    return differences;
}

StatementCheck CheckSavedStatement(office::Application& app, const std::filesystem::path& file,
                                   const std::vector<FigureValue>& figures) {
    return CheckSavedStatement(app, file, [&](std::optional<std::uint16_t>) { return figures; });
}

StatementCheck CheckSavedStatement(office::Application& app, const std::filesystem::path& file,
                                   const FiguresFor& figuresFor) {
    std::unique_ptr<office::Workbooks> workbooks = app.GetWorkbooks();
    // What is on disk is checked, not a copy the office holds open (the user's, changed, or
    // one an earlier run left): the read-only load is a copy of its own, which alone is closed.
    const bool open = FindOpenFile(*workbooks, file) != nullptr;
    std::unique_ptr<office::Workbook> statement = workbooks->OpenReadOnly(file);
    std::vector<CellDifference> differences;
    std::optional<std::uint16_t> counted;
    office::CloseIfItFails(*statement, [&] {
        statement->Activate();
        counted = CountedMonths(*statement);
        differences = CompareFigures(app, figuresFor(counted));
    });
    statement->Close();
    return {std::move(differences), open, counted};
}

}  // namespace txrv::statements
