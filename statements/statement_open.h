#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "office/spreadsheet.h"

namespace txrv::statements {

// Where a run finds the statement and its template: names as the program holds them, paths
// on disk in the working directory.
struct StatementPlace {
    std::filesystem::path workDir;
    std::string name;
    std::string templateName;
    std::filesystem::path savedPath;
    std::filesystem::path templatePath;
};

// True when an open workbook of this full name (Workbook::FullName) is the file: the same
// file on disk when both exist, else the same spelling; a web address that no folder of this
// PC is known to hold, by the file's name and its folder's name, all it still tells.
bool IsWorkbookOf(const std::filesystem::path& fullName, const std::filesystem::path& file);

// The place of the statement of that name in the working directory (WorkDir).
StatementPlace PlaceOf(const std::string& name);

// The statement workbook a run fills, and how it came to be open.
struct OpenedStatement {
    std::unique_ptr<office::Workbook> workbook;  // null: the run ended, and said why
    bool opened = false;                         // the run opened it itself
    bool fromTemplate = false;  // a copy of the template: it names no firm of its own
};

// The statement open in the office (with its changes), else its file, else the template, open
// or read afresh. A template open with changes where the user sees it (not unseen) is the
// user's work, and a template needed but missing from the working directory is said so
// (firms::MissingTemplateCaption): reported through report, and no workbook.
OpenedStatement FindOrOpenStatement(office::Workbooks& workbooks, const StatementPlace& place,
                                    bool unseen,
                                    const std::function<void(const std::string&)>& report);

// Closes the workbook the run opened when the run ends, unless it ended well in an office
// the user sees: a failed run's half-filled workbook must not be taken up by the next run.
class CloseWhenDone {
  public:
    CloseWhenDone(office::Workbook* workbook, bool always) : workbook_(workbook), always_(always) {}
    ~CloseWhenDone();
    CloseWhenDone(const CloseWhenDone&) = delete;
    CloseWhenDone& operator=(const CloseWhenDone&) = delete;

    // The run ended well (or left the workbook to the user): closed only when always.
    void Succeeded() { succeeded_ = true; }

  private:
    office::Workbook* workbook_;
    bool always_;
    bool succeeded_ = false;
};

}  // namespace txrv::statements
