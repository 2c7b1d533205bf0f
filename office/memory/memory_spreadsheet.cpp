/*
 * Implements the office interfaces over plain in-memory data, so that code written for a
 * spreadsheet program can run in a test without one. The application, workbooks, workbook and
 * range objects are thin handles that share one MemorySpreadsheet, which holds the open list, the
 * active workbook, the files and the call log. Apart from OfficeName, their interface members go
 * through MemorySpreadsheet::Call before they touch any state, so a call made to fail is logged
 * but changes nothing. Opening copies a workbook from the files into the open list, and SaveAs
 * copies it back. The spreadsheet must outlive the handles, which keep a reference to it.
 */
#include "office/memory/memory_spreadsheet.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace txrv::office {
namespace {

// The cell, refused as the real applications refuse one outside the sheet.
CellArea SheetCell(int row, int column) {
    // Rows and columns count from 1, and both limits belong to the sheet: row 0 and row
    // kMemoryRows + 1 are refused, row kMemoryRows is accepted.
    if (row < 1 || row > kMemoryRows || column < 1 || column > kMemoryColumns) {
        throw SpreadsheetError("Invalid cell: row " + std::to_string(row) + ", column " +
                               std::to_string(column));
    }
    return CellAt(row, column);
}

// Either slash ends a folder, whatever the platform, so Windows paths also work in tests run
// elsewhere: "C:\docs/a.xls" gives "a.xls". A path without a slash is returned whole, and one that
// ends in a slash gives an empty name.
std::string NameOfPath(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Builds the last part of a SetCell log line. The kind is logged along with the value so that a
// test can tell the text "5" from the number 5; for a currency the kind stands alone, without the
// amount.
std::string CellValueLog(const CellValue& value) {
    switch (value.kind) {
        case CellValue::Kind::Text:
            return "Text:" + value.text;
        case CellValue::Kind::TextByReference:
            return "TextByReference:" + value.text;
        case CellValue::Kind::Double:
            return "Double:" + ValueText(value);
        case CellValue::Kind::Currency:
            return "Currency";
    }
    // Reached only if the kind holds none of the values listed; the switch has no default.
    return {};
}

// Counts itself among the live objects of its spreadsheet, so tests can see every reference
// released.
class Counted {
  public:
    // The base is built before the derived members and its destructor runs even if building those
    // throws, so births and deaths stay paired.
    explicit Counted(MemorySpreadsheet& spreadsheet) : spreadsheet_(spreadsheet) {
        spreadsheet_.Born();
    }
    ~Counted() { spreadsheet_.Died(); }
    // A copy would be destroyed without having been counted as born, and the live count would drop
    // below the true number.
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

  protected:
    MemorySpreadsheet& spreadsheet_;
};

// A range of the sheet of one workbook (the one active when the range was taken).
class MemoryRange : public Range, Counted {
  public:
    // The range shares ownership of its workbook. It keeps reading and writing that one after
    // another workbook is activated, and its data stays valid after the workbook is closed.
    MemoryRange(MemorySpreadsheet& spreadsheet, std::shared_ptr<MemoryWorkbook> workbook,
                CellArea area)
        : Counted(spreadsheet), workbook_(std::move(workbook)), area_(area) {}

    std::string Value() override {
        spreadsheet_.Call("Value", Address());
        // A range of several cells answers for its top left cell: B4:D9 gives the value of B4.
        // HoldsText looks at the same cell.
        return workbook_->Text(area_.firstRow, area_.firstColumn);
    }
    bool HoldsText() override {
        spreadsheet_.Call("HoldsText", Address());
        const CellValue* value = workbook_->Find(area_.firstRow, area_.firstColumn);
        // Find gives a null pointer for a cell without a value, which then counts as not holding
        // text.
        return value && (value->kind == CellValue::Kind::Text ||
                         value->kind == CellValue::Kind::TextByReference);
    }
    void Select() override {
        spreadsheet_.Call("Select", Address());
        workbook_->selection = area_;
    }
    std::unique_ptr<Range> EntireColumn() override {
        spreadsheet_.Call("EntireColumn", Address());
        // The order is first row, first column, last row, last column. B4:C9 becomes columns B to
        // C over the full height, still in this range's workbook and not in whichever is active
        // now.
        CellArea columns{1, area_.firstColumn, kMemoryRows, area_.lastColumn};
        return std::make_unique<MemoryRange>(spreadsheet_, workbook_, columns);
    }
    void AutoFit() override {
        spreadsheet_.Call("AutoFit", Address());
        workbook_->fitted.push_back(area_);
    }
    void SetHidden(bool hidden) override {
        // The log line carries the flag without the address, so a test that cares which columns
        // were meant has to look at hiddenColumns.
        spreadsheet_.Call("SetHidden", hidden ? "1" : "0");
        // Only whole columns are hidden here; the statements never hide anything else.
        for (int column = area_.firstColumn; column <= area_.lastColumn; ++column) {
            workbook_->hiddenColumns[column] = hidden;
        }
    }
    void SetNumberFormat(const std::string& code) override {
        spreadsheet_.Call("SetNumberFormat", Address() + "|" + code);
        // Formats are appended and not merged with earlier ones. Where two areas overlap both
        // entries remain, in the order of the calls; fitted and fillColors grow the same way.
        workbook_->numberFormats.push_back({area_, code});
    }
    void SetFillColor(std::uint32_t rgb) override {
        // Six hex digits and the closing zero need 7 bytes. The mask keeps the number to six
        // digits; without it a value with higher bits set would be cut short by snprintf and lose
        // its last digits.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
        spreadsheet_.Call("SetFillColor", Address() + "|" + hex);
        workbook_->fillColors.push_back({area_, rgb});
    }

  private:
    std::string Address() const { return AddressText(area_); }

    std::shared_ptr<MemoryWorkbook> workbook_;
    CellArea area_;
};

// A handle to an open workbook. Several handles may share one MemoryWorkbook, so a change through
// one, such as the new name after SaveAs, shows through the others, and the data lives on after
// Close while a handle remains.
class MemoryWorkbookObject : public Workbook, Counted {
  public:
    MemoryWorkbookObject(MemorySpreadsheet& spreadsheet, std::shared_ptr<MemoryWorkbook> workbook)
        : Counted(spreadsheet), workbook_(std::move(workbook)) {}

    std::string Name() override {
        spreadsheet_.Call("Name", workbook_->name);
        return workbook_->name;
    }
    void Activate() override {
        spreadsheet_.Call("Activate", workbook_->name);
        spreadsheet_.Activate(workbook_);
    }
    std::filesystem::path FullName() override {
        spreadsheet_.Call("FullName", workbook_->name);
        return workbook_->path;
    }
    void ExportPdf(const std::filesystem::path& fullPath, const std::string& subject,
                   const PageMarks& marks) override {
        spreadsheet_.Call("ExportPdf", fullPath.string() + "|" + subject);
        // The marks are left out of the log line and kept just here, in the export record. A
        // failing ExportPdf throws before this, so no export is recorded for it.
        spreadsheet_.AddExport({fullPath.string(), subject, marks});
    }

    void SaveAs(const std::filesystem::path& fullPath) override {
        spreadsheet_.Call("SaveAs", fullPath.string());
        spreadsheet_.SaveAs(*workbook_, fullPath.string());
    }
    void Close() override {
        spreadsheet_.Call("Close", workbook_->name);
        spreadsheet_.Close(workbook_);
    }
    bool Modified() override {
        spreadsheet_.Call("Modified", workbook_->name);
        return workbook_->modified;
    }
    void SetFileNote(const std::string& name, const std::string& value) override {
        spreadsheet_.Call("SetFileNote", name + "=" + value);
        workbook_->notes[name] = value;
        workbook_->modified = true;
    }
    std::optional<std::string> FileNote(const std::string& name) override {
        spreadsheet_.Call("FileNote", name);
        const auto it = workbook_->notes.find(name);
        // A note that was never set gives nullopt, which keeps it apart from a note set to an
        // empty text.
        if (it == workbook_->notes.end()) return std::nullopt;
        return it->second;
    }

  private:
    std::shared_ptr<MemoryWorkbook> workbook_;
};

// Keeps no list of its own: the count and the items are read from the spreadsheet at each call, so
// workbooks opened or closed through other handles are seen at once.
class MemoryWorkbooks : public Workbooks, Counted {
  public:
    explicit MemoryWorkbooks(MemorySpreadsheet& spreadsheet) : Counted(spreadsheet) {}

    int Count() override {
        spreadsheet_.Call("Count", {}, false);
        return static_cast<int>(spreadsheet_.OpenWorkbooks().size());
    }
    std::unique_ptr<Workbook> Item(int i) override {
        spreadsheet_.Call("Item", std::to_string(i));
        const auto& open = spreadsheet_.OpenWorkbooks();
        // The index starts at 1 and follows the order of opening, which Activate does not change.
        // Closing a workbook moves the later ones down: with three open, closing the first makes
        // the former number 2 number 1.
        if (i < 1 || i > static_cast<int>(open.size())) {
            throw SpreadsheetError("Invalid workbook index " + std::to_string(i));
        }
        return std::make_unique<MemoryWorkbookObject>(spreadsheet_, open[i - 1]);
    }
    std::unique_ptr<Workbook> Open(const std::filesystem::path& fullPath) override {
        spreadsheet_.Call("Open", fullPath.string());
        return std::make_unique<MemoryWorkbookObject>(spreadsheet_,
                                                      spreadsheet_.OpenFile(fullPath.string()));
    }
    std::unique_ptr<Workbook> OpenReadOnly(const std::filesystem::path& fullPath) override {
        spreadsheet_.Call("OpenReadOnly", fullPath.string());
        auto workbook = spreadsheet_.OpenFile(fullPath.string());
        // Set on the opened copy, so the file it came from keeps its own flag and a later Open of
        // it is not affected.
        workbook->readOnly = true;
        return std::make_unique<MemoryWorkbookObject>(spreadsheet_, workbook);
    }
    std::unique_ptr<Workbook> New() override {
        spreadsheet_.Call("New", {});
        spreadsheet_.AddOpenWorkbook("Untitled", "");
        // An empty path makes AddOpenWorkbook fill in one from the current directory, hence the
        // clearing afterwards. The new workbook is found with back() because it was appended last.
        spreadsheet_.OpenWorkbooks().back()->path.clear();  // no file until it is saved
        return std::make_unique<MemoryWorkbookObject>(spreadsheet_,
                                                      spreadsheet_.OpenWorkbooks().back());
    }
};

class MemoryApplication : public Application, Counted {
  public:
    explicit MemoryApplication(MemorySpreadsheet& spreadsheet) : Counted(spreadsheet) {}

    void SetVisible(bool visible) override { spreadsheet_.Call("SetVisible", visible ? "1" : "0"); }
    // Not logged: a message's word, not a call of the office.
    std::string OfficeName() override { return "MemoryOffice"; }

    bool ShowsWindows() override {
        spreadsheet_.Call("ShowsWindows", {}, false);
        return spreadsheet_.ShowsWindows();
    }
    void SetScreenUpdating(bool updating) override {
        spreadsheet_.Call("SetScreenUpdating", updating ? "1" : "0");
    }
    std::unique_ptr<Workbooks> GetWorkbooks() override {
        spreadsheet_.Call("GetWorkbooks", {}, false);
        return std::make_unique<MemoryWorkbooks>(spreadsheet_);
    }
    std::unique_ptr<Range> Cells(int row, int column) override {
        spreadsheet_.Call("Cells", std::to_string(row) + "," + std::to_string(column));
        // The argument is worked out before On runs, so a cell outside the sheet is reported as
        // such even when no workbook is active.
        return On(SheetCell(row, column));
    }
    void SetCell(int row, int column, const CellValue& value) override {
        spreadsheet_.Call("SetCell", std::to_string(row) + "," + std::to_string(column) + "," +
                                         CellValueLog(value));
        // Called for its range check alone; the area it returns is not needed. It comes before any
        // change, so a refused cell leaves the workbook and its modified flag as they were.
        SheetCell(row, column);
        MemoryWorkbook& active = spreadsheet_.RequireActive();
        active.Set(row, column, value);
        active.modified = true;
    }
    std::unique_ptr<Range> AllCells() override {
        spreadsheet_.Call("AllCells", {}, false);
        return On({1, 1, kMemoryRows, kMemoryColumns});
    }
    std::unique_ptr<Range> GetRange(const std::string& address) override {
        spreadsheet_.Call("GetRange", address);
        return On(ParseAddress(address));
    }
    std::unique_ptr<Range> Columns(const std::string& address) override {
        spreadsheet_.Call("Columns", address);
        CellArea area = ParseAddress(address);
        // Whatever rows the address gave are replaced by the full height, so the result covers
        // whole columns.
        area.firstRow = 1;
        area.lastRow = kMemoryRows;
        return On(area);
    }
    std::unique_ptr<Range> Selection() override {
        spreadsheet_.Call("Selection", {}, false);
        // Each workbook remembers its own selection. The range returned takes a copy of the area,
        // so a later Select does not move it.
        return On(spreadsheet_.RequireActive().selection);
    }
    void SetSheetName(const std::string& name) override {
        spreadsheet_.Call("SetSheetName", name);
        MemoryWorkbook& active = spreadsheet_.RequireActive();
        active.sheetName = name;
        active.modified = true;
    }
    void SetPageSetup(const PageSetup& setup) override {
        // The first piece is made a std::string because two C strings cannot be joined with +. A
        // landscape page fitted to the width with one title row logs "landscape,fit,1".
        spreadsheet_.Call("SetPageSetup", std::string(setup.landscape ? "landscape" : "portrait") +
                                              (setup.fitToWidth ? ",fit," : ",scale,") +
                                              std::to_string(setup.titleRows));
        MemoryWorkbook& active = spreadsheet_.RequireActive();
        active.pageSetup = setup;
        active.modified = true;
    }
    int LastUsedRow() override {
        spreadsheet_.Call("LastUsedRow", {}, false);
        return spreadsheet_.RequireActive().LastUsedRow();
    }

  private:
    // Ties a new range to the workbook active at this moment. Throws when none is active, by which
    // time the caller's log line has already been written.
    std::unique_ptr<Range> On(const CellArea& area) {
        return std::make_unique<MemoryRange>(spreadsheet_, spreadsheet_.RequireActiveShared(),
                                             area);
    }
};

}  // namespace

MemorySpreadsheet::MemorySpreadsheet() = default;
MemorySpreadsheet::~MemorySpreadsheet() = default;

// The workbook is not put among the files, so File and Open do not find it until it is saved. The
// reference returned stays valid as the open list grows, since the list holds pointers; it ends
// with the last owner of the workbook.
MemoryWorkbook& MemorySpreadsheet::AddOpenWorkbook(const std::string& name,
                                                   const std::string& path) {
    auto workbook = std::make_shared<MemoryWorkbook>();
    workbook->name = name;
    workbook->path = path.empty() ? (std::filesystem::current_path() / name).string() : path;
    open_.push_back(workbook);
    active_ = workbook;
    return *workbook;
}

MemoryWorkbook* MemorySpreadsheet::FindOpen(const std::string& name) {
    // Searched from the back, so that among workbooks of the same name, such as two made by New,
    // the latest is found.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if ((*it)->name == name) return it->get();
    }
    return nullptr;
}

MemoryWorkbook& MemorySpreadsheet::AddFile(const std::string& fullPath) {
    // Adding a path again returns the existing file with its contents kept. References handed out
    // earlier stay valid, as a map does not move its elements when it grows.
    MemoryWorkbook& file = files_[fullPath];
    file.name = NameOfPath(fullPath);
    return file;
}

const MemoryWorkbook* MemorySpreadsheet::File(const std::string& fullPath) const {
    const auto it = files_.find(fullPath);
    return it == files_.end() ? nullptr : &it->second;
}

void MemorySpreadsheet::FailOn(const std::string& member, const std::string& description,
                               int after) {
    // Replaces an earlier failure of the same member and starts counting from zero, so calls made
    // before this one do not use up `after`.
    failures_[member] = {description, after};
    callCounts_[member] = 0;
}

// The old count may stay behind: it is not read without a failure, and FailOn resets it.
void MemorySpreadsheet::Heal(const std::string& member) { failures_.erase(member); }

std::vector<std::string> MemorySpreadsheet::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& call : calls_) {
        // A call shorter than the prefix simply compares unequal. "Open" also finds the
        // OpenReadOnly calls, while "Open(" leaves them out.
        if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    }
    return found;
}

std::unique_ptr<Application> MemorySpreadsheet::MakeApplication() {
    return std::make_unique<MemoryApplication>(*this);
}

void MemorySpreadsheet::Call(const std::string& member, const std::string& detail,
                             bool withParentheses) {
    calls_.push_back(withParentheses ? member + "(" + detail + ")" : member);
    const auto failure = failures_.find(member);
    if (failure == failures_.end()) return;
    // The count is compared before it is raised. With `after` 2 the first two calls see 0 and 1
    // and pass; the third sees 2 and throws, as do those that follow until Heal.
    if (callCounts_[member]++ >= failure->second.after) {
        throw SpreadsheetError(failure->second.description);
    }
}

MemoryWorkbook& MemorySpreadsheet::RequireActive() { return *RequireActiveShared(); }

std::shared_ptr<MemoryWorkbook> MemorySpreadsheet::RequireActiveShared() {
    if (!active_) throw SpreadsheetError("No workbook is active");
    return active_;
}

std::map<std::string, MemoryWorkbook>::iterator MemorySpreadsheet::FindFile(
    const std::string& fullPath) {
    // The exact spelling is tried first, so two files that differ only in letter case can both be
    // reached. Otherwise the first match in the map's order is taken.
    const auto exact = files_.find(fullPath);
    if (exact != files_.end()) return exact;
    const auto lower = [](std::string text) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes above 127 are where char is signed.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string wanted = lower(fullPath);
    for (auto it = files_.begin(); it != files_.end(); ++it) {
        if (lower(it->first) == wanted) return it;
    }
    return files_.end();
}

std::shared_ptr<MemoryWorkbook> MemorySpreadsheet::OpenFile(const std::string& fullPath) {
    const auto it = FindFile(fullPath);
    if (it == files_.end()) throw SpreadsheetError("Cannot open " + fullPath + ": File not found");
    // A copy, so edits to the open workbook do not reach the file before SaveAs, and opening one
    // file twice gives two independent workbooks.
    auto workbook = std::make_shared<MemoryWorkbook>(it->second);
    workbook->modified = false;
    workbook->name = NameOfPath(it->first);
    // Takes the spelling under which the file is stored, not the one asked for, so a handle's
    // FullName matches the key that File expects.
    workbook->path = it->first;
    open_.push_back(workbook);
    active_ = workbook;  // as in the real applications, an opened workbook comes to the front
    return workbook;
}

void MemorySpreadsheet::Close(const std::shared_ptr<MemoryWorkbook>& workbook) {
    // Removes the workbook by pointer. The argument must not refer to an element of open_ itself,
    // as erasing would shift it before the comparison below; the handles pass their own pointer.
    std::erase(open_, workbook);
    // Closing the active workbook brings the most recently opened of the remaining ones to the
    // front, or leaves none active. Closing another one keeps the active workbook.
    if (active_ == workbook) active_ = open_.empty() ? nullptr : open_.back();
}

void MemorySpreadsheet::SaveAs(MemoryWorkbook& workbook, const std::string& fullPath) {
    const auto existing = FindFile(fullPath);
    // Saving over a file in another letter case keeps the stored spelling: with "C:\A.xls" stored,
    // saving to "c:\a.XLS" replaces that entry and makes no second one.
    const std::string path = existing == files_.end() ? fullPath : existing->first;
    workbook.name = NameOfPath(path);
    workbook.path = path;
    workbook.modified = false;
    // Copied after name, path and modified are set, so the file and the snapshot both carry the
    // saved state. Later edits to the open workbook touch neither.
    files_[path] = workbook;
    // Records the path as the caller spelled it, which may differ in letter case from the
    // snapshot's own path.
    saves_.push_back({fullPath, workbook});
}

MemoryApplicationSource::MemoryApplicationSource(MemorySpreadsheet& spreadsheet, bool running,
                                                 bool canStart)
    : spreadsheet_(spreadsheet), running_(running), canStart_(canStart) {}

std::unique_ptr<Application> MemoryApplicationSource::ObtainRunning() {
    spreadsheet_.Call("ObtainRunning", {}, false);
    // Checked after the log line is written. Each success gives a new application object, but they
    // share the one spreadsheet and so see the same open workbooks.
    if (!running_) throw SpreadsheetError("No spreadsheet application is running");
    return spreadsheet_.MakeApplication();
}

std::unique_ptr<Application> MemoryApplicationSource::StartNew() {
    spreadsheet_.Call("StartNew", {}, false);
    if (!canStart_) throw SpreadsheetError("The spreadsheet application cannot be started");
    // Set only once the start has succeeded: a refused start, or one made to fail through FailOn,
    // leaves ObtainRunning answering as before.
    running_ = true;
    return spreadsheet_.MakeApplication();
}

}  // namespace txrv::office
