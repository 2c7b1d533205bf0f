#pragma once

// A spreadsheet application held in memory, for tests: open workbooks, a fake
// disk of workbook files, the active workbook, every call recorded in order, and
// any member made to fail with a description.
//
// The call log holds one line per call of the interface, named as the member:
//   application: "SetVisible(1)", "ShowsWindows", "SetScreenUpdating(1)", "GetWorkbooks",
//                "Cells(4,2)",
//                "SetCell(4,2,Text:abc)" (also TextByReference:, Double:1234.5, Currency),
//                "AllCells", "GetRange(B4)", "Columns(T:AA)", "Selection", "LastUsedRow",
//                "SetSheetName(<name>)", "SetPageSetup(<landscape|portrait>,<fit|scale>,<title
//                rows>)" (the whole setup in the workbook's pageSetup)
//   workbooks:   "Count", "Item(1)", "Open(<path>)", "OpenReadOnly(<path>)", "New"
//   workbook:    "Name(<its name>)", "FullName(<its name>)", "Activate(<its name>)",
//                "SaveAs(<path>)",
//                "ExportPdf(<path>|<subject>)" (the marks in Exports()), "Close(<its name>)",
//                "Modified(<its name>)", "SetFileNote(<name>=<value>)", "FileNote(<name>)"
//   range:       "Value(B4)", "HoldsText(B4)", "Select(B4)", "EntireColumn(B4)",
//                "AutoFit(A:Z)", "SetHidden(1)", "SetNumberFormat(H2:T9|# ##0,00)",
//                "SetFillColor(V2|FFC7CE)"
//                (the range's address in parentheses; "Cells" for the whole sheet)
//   source:      "ObtainRunning", "StartNew"
// A call that fails is logged as well, before it throws.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "office/application_source.h"
#include "office/memory/memory_workbook.h"

namespace txrv::office {

class MemorySpreadsheet {
  public:
    MemorySpreadsheet();
    ~MemorySpreadsheet();
    MemorySpreadsheet(const MemorySpreadsheet&) = delete;
    MemorySpreadsheet& operator=(const MemorySpreadsheet&) = delete;

    // Opens a new empty workbook of that name (not logged) and makes it the active one. Its
    // file is the one of that name in the current directory, unless a path is given.
    MemoryWorkbook& AddOpenWorkbook(const std::string& name, const std::string& path = {});
    // The open workbooks, in the order Workbooks.Item counts them.
    const std::vector<std::shared_ptr<MemoryWorkbook>>& OpenWorkbooks() const { return open_; }
    // The open workbook of that exact name (the last one if several); nullptr when none.
    MemoryWorkbook* FindOpen(const std::string& name);
    // The active workbook, nullptr when none is open.
    MemoryWorkbook* Active() { return active_.get(); }

    // Puts a workbook file on the fake disk: Open(fullPath) then opens a copy of it and
    // makes it the active workbook. Like the real file layer, Open and SaveAs take a file
    // spelled in another letter case when there is none of the exact spelling.
    // The workbook's name is taken from the path (after the last "\" or "/").
    MemoryWorkbook& AddFile(const std::string& fullPath);
    // The workbook file at that exact path, nullptr when there is none (SaveAs writes here too).
    const MemoryWorkbook* File(const std::string& fullPath) const;

    // One SaveAs that succeeded: the path and the workbook as it was saved.
    struct Save {
        std::string path;
        MemoryWorkbook snapshot;
    };
    const std::vector<Save>& Saves() const { return saves_; }

    // One ExportPdf that succeeded: the path, the subject and the marks of its pages.
    struct Export {
        std::string path;
        std::string subject;
        PageMarks marks;
    };
    const std::vector<Export>& Exports() const { return exports_; }
    void AddExport(Export e) { exports_.push_back(std::move(e)); }

    // Whether the application shows its windows (ShowsWindows); true unless set.
    void SetShowsWindows(bool shows) { showsWindows_ = shows; }
    bool ShowsWindows() const { return showsWindows_; }

    // Makes the member fail with that description after `after` calls of it succeeded
    // (0: every call fails). The member is named as in the call log, without parentheses:
    // "SetVisible", "Open", "SaveAs", "SetCell", "Value", ... "ObtainRunning", "StartNew".
    void FailOn(const std::string& member, const std::string& description, int after = 0);
    // Lets the member succeed again.
    void Heal(const std::string& member);

    // Every call so far, in order.
    const std::vector<std::string>& Calls() const { return calls_; }
    // The calls so far that begin with the prefix (e.g. "SetCell", "Open(").
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    void ClearCalls() { calls_.clear(); }

    // A new application object over this spreadsheet (not logged; ObtainRunning is the
    // source's business). It must not outlive the spreadsheet.
    std::unique_ptr<Application> MakeApplication();

    // How many application, workbooks, workbook and range objects are alive now:
    // 0 after a run shows that every reference was released.
    int LiveObjects() const { return live_; }

    // ---- for the objects of this implementation ----
    // Logs the call, then throws SpreadsheetError when the member is made to fail.
    void Call(const std::string& member, const std::string& detail = {},
              bool withParentheses = true);
    MemoryWorkbook& RequireActive();
    std::shared_ptr<MemoryWorkbook> RequireActiveShared();
    std::shared_ptr<MemoryWorkbook> OpenFile(const std::string& fullPath);
    void Activate(const std::shared_ptr<MemoryWorkbook>& workbook) { active_ = workbook; }
    void Close(const std::shared_ptr<MemoryWorkbook>& workbook);
    void SaveAs(MemoryWorkbook& workbook, const std::string& fullPath);
    void Born() { ++live_; }
    void Died() { --live_; }

  private:
    struct Failure {
        std::string description;
        int after = 0;
    };
    std::vector<std::shared_ptr<MemoryWorkbook>> open_;
    std::shared_ptr<MemoryWorkbook> active_;
    std::map<std::string, MemoryWorkbook>::iterator FindFile(const std::string& fullPath);

    std::map<std::string, MemoryWorkbook> files_;
    std::vector<Save> saves_;
    std::vector<Export> exports_;
    std::map<std::string, Failure> failures_;
    std::map<std::string, int> callCounts_;
    std::vector<std::string> calls_;
    int live_ = 0;
    bool showsWindows_ = true;
};

// Where a test's statement run gets the in-memory application from.
class MemoryApplicationSource : public ApplicationSource {
  public:
    // running: an instance runs already; canStart: a new one can be started.
    explicit MemoryApplicationSource(MemorySpreadsheet& spreadsheet, bool running = true,
                                     bool canStart = true);

    void SetRunning(bool running) { running_ = running; }
    void SetCanStart(bool canStart) { canStart_ = canStart; }

    // Logs "ObtainRunning"; throws SpreadsheetError when none runs.
    std::unique_ptr<Application> ObtainRunning() override;
    // Logs "StartNew"; throws SpreadsheetError when none can start, else it runs from now on.
    std::unique_ptr<Application> StartNew() override;

  private:
    MemorySpreadsheet& spreadsheet_;
    bool running_;
    bool canStart_;
};

}  // namespace txrv::office
