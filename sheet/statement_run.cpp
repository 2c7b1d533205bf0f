#include "sheet/statement_run.h"

#include <filesystem>
#include <memory>

#include "app/statement_names.h"
#include "platform/directory_search.h"
#include "platform/native_path.h"
#include "sheet/statements.h"

namespace txrv::sheet {
namespace {

// Windows-1250 texts of the run's messages.
constexpr const char* kNoSpreadsheet =
    "Nie ma \xBF"
    "adnego Excela w systemie";
constexpr const char* kEditingCell =
    "Edytujesz w\xB3"
    "a\x9Cnie kom\xF3rk\xEA w Excelu";
constexpr const char* kNoTitle = "Arkusz nie ma tytu\xB3u \"za rok\" - nie zapisany";
constexpr const char* kNotSaved = " nie zapisany";

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// A directory search for the name with the ordinary-file mask: regular and read-only
// files, no hidden files, no folders.
bool StatementFileExists(const std::string& name) { return !FindFiles(name, kAttrArchive).empty(); }

// The last open workbook whose name equals the name byte for byte; null when none does.
std::unique_ptr<Workbook> FindOpenWorkbook(Workbooks& workbooks, const std::string& name) {
    std::unique_ptr<Workbook> found;
    const int count = workbooks.Count();
    for (int i = 1; i <= count; ++i) {
        std::unique_ptr<Workbook> workbook = workbooks.Item(i);
        if (workbook->Name() == name) found = std::move(workbook);
    }
    return found;
}

// Closes the workbook when the run ends, however it ends.
class CloseWhenDone {
  public:
    explicit CloseWhenDone(Workbook* workbook) : workbook_(workbook) {}
    ~CloseWhenDone() {
        if (!workbook_) return;
        try {
            workbook_->Close();
        } catch (...) {
            // The office went away or closed it itself: nothing is left open either way.
        }
    }
    CloseWhenDone(const CloseWhenDone&) = delete;
    CloseWhenDone& operator=(const CloseWhenDone&) = delete;

  private:
    Workbook* workbook_;
};

}  // namespace

std::filesystem::path WorkDir() { return std::filesystem::current_path(); }

StatementOutcome RunStatement(ApplicationSource& source, const StatementRequest& request,
                              const std::function<void(const std::string&)>& showStatus) {
    return RunStatement(source, request, showStatus,
                        StatementWriters{WriteRevenueSheet, WriteTaxBookSheet});
}

StatementOutcome RunStatement(ApplicationSource& source, const StatementRequest& request,
                              const std::function<void(const std::string&)>& showStatus,
                              const StatementWriters& writers) {
    const std::string& name = request.statementName;
    // The run's own StatusText: a guarded step failed when it is no longer empty.
    std::string statusText;
    const auto report = [&](const std::string& message) {
        statusText = message;
        showStatus(message);
    };
    const auto reported = [&] {
        return StatementOutcome{StatementOutcome::Ending::Reported, name, {}};
    };

    const std::string templateName = app::TemplateName(name);
    if (UpperAscii(name) == UpperAscii(templateName)) {
        // The firm goes in front of the extension, so the template itself is never overwritten.
        const size_t at = name.size() - 4;
        return {StatementOutcome::Ending::Renamed,
                name.substr(0, at) + "-" + request.firm + name.substr(at),
                {}};
    }

    std::unique_ptr<Application> app;
    try {
        app = source.ObtainRunning();
    } catch (...) {
    }
    if (!app) {
        try {
            app = source.StartNew();
        } catch (...) {
        }
        if (!app) report(kNoSpreadsheet);
    }
    if (!statusText.empty()) return reported();

    try {
        app->SetVisible(true);
    } catch (...) {
        report(kEditingCell);
    }
    if (!statusText.empty()) return reported();

    app->SetScreenUpdating(true);
    const std::filesystem::path workDir = WorkDir();

    std::unique_ptr<Workbooks> workbooks = app->GetWorkbooks();
    std::unique_ptr<Workbook> statement = FindOpenWorkbook(*workbooks, name);
    bool opened = false;
    if (!statement) {
        if (StatementFileExists(name)) {
            statement = workbooks->Open(workDir / NativePath(name));
            opened = true;
        } else {
            statement = FindOpenWorkbook(*workbooks, templateName);
        }
    }
    if (!statement) {
        statement = workbooks->Open(workDir / NativePath(templateName));
        opened = true;
    }
    const CloseWhenDone closing{request.closeWhenDone && opened ? statement.get() : nullptr};
    statement->Activate();

    const auto monthLimit = static_cast<std::uint16_t>(request.monthIndex + 1);
    const StatementContext context{request.statementYear, request.entityName, request.entityNip,
                                   request.firm + "\\" + request.ledgerFile};
    if (name.starts_with("PiR")) {
        writers.revenue(*app, context);
    } else {
        switch (writers.taxBook(*app, context, monthLimit)) {
            case TaxBookOutcome::Written:
                break;
            case TaxBookOutcome::TitleElsewhere:
                return {StatementOutcome::Ending::TitleElsewhere, name, {}};
            case TaxBookOutcome::NoTitle:
                // The search for the title ran past the last used row: saving would put a
                // statement without a header under the statement's name.
                report(kNoTitle);
                return reported();
        }
    }

    const std::filesystem::path savedPath = workDir / NativePath(name);
    try {
        statement->SaveAs(savedPath);
    } catch (...) {
        report(name + kNotSaved);
    }
    if (!statusText.empty()) return reported();
    return {StatementOutcome::Ending::Saved, name, savedPath};
}

}  // namespace txrv::sheet
