#include "statements/statement_open.h"

#include <system_error>
#include <utility>

#include "firms/statement_names.h"
#include "firms/working_directory.h"
#include "i18n/tr.h"
#include "platform/directory_search.h"
#include "platform/native_path.h"
#include "statements/statement_file.h"
#include "statements/statement_run.h"

namespace txrv::statements {
namespace {

// A directory search for the name with the ordinary-file mask: regular and read-only
// files, no hidden files, no folders.
bool StatementFileExists(const std::string& name) { return !FindFiles(name, kAttrArchive).empty(); }

// The last open workbook whose name equals the name byte for byte and whose file is the one
// at the path: a workbook of the same name from another folder is another file. Null when
// none is.
std::unique_ptr<office::Workbook> FindOpenWorkbook(office::Workbooks& workbooks,
                                                   const std::string& name,
                                                   const std::filesystem::path& path) {
    std::unique_ptr<office::Workbook> found;
    const int count = workbooks.Count();
    for (int i = 1; i <= count; ++i) {
        std::unique_ptr<office::Workbook> workbook = workbooks.Item(i);
        if (workbook->Name() == name && IsWorkbookOf(workbook->FullName(), path)) {
            found = std::move(workbook);
        }
    }
    return found;
}

// The caption for a template open with changes not saved: the user's work, no start.
std::string TemplateChanged(const std::string& templateName) {
    return i18n::Tr(
        "\"{1}\" (wzorzec) jest otwarty ze zmianami, których nie zapisano; zapisz "
        "go lub zamknij i naciśnij Go ponownie; nic nie zapisano",
        templateName);
}

// True when the full name is a web address: "https:" or "http:" before its first separator.
bool IsWebAddress(const std::filesystem::path& fullName) {
    const std::filesystem::path first = *fullName.begin();
    return first == "https:" || first == "http:";
}

}  // namespace

bool IsWorkbookOf(const std::filesystem::path& fullName, const std::filesystem::path& file) {
    if (fullName.empty()) return false;
    if (IsWebAddress(fullName)) {
        return fullName.filename() == file.filename() &&
               fullName.parent_path().filename() == file.parent_path().filename();
    }
    std::error_code ec;
    const bool same = std::filesystem::equivalent(fullName, file, ec);
    if (!ec) return same;
    return fullName.lexically_normal() == file.lexically_normal();
}

StatementPlace PlaceOf(const std::string& name) {
    StatementPlace place;
    place.workDir = WorkDir();
    place.name = name;
    place.templateName = firms::TemplateName(name);
    place.savedPath = place.workDir / NativePath(name);
    place.templatePath = place.workDir / NativePath(place.templateName);
    return place;
}

OpenedStatement FindOrOpenStatement(office::Workbooks& workbooks, const StatementPlace& place,
                                    bool unseen,
                                    const std::function<void(const std::string&)>& report) {
    // An open statement is filled as it stands, with any change not saved yet: those are the
    // user's, or a broken-off run's that this fill writes over.
    OpenedStatement statement;
    // The office opens by name: what the name leads to is looked at right before.
    const auto refused = [&](const std::string& name) {
        const std::optional<std::string> why = ReadingRefusal(name);
        if (why) report(*why + i18n::Tr("; nic nie zapisano"));
        return why.has_value();
    };
    statement.workbook = FindOpenWorkbook(workbooks, place.name, place.savedPath);
    if (!statement.workbook) {
        if (StatementFileExists(place.name)) {
            if (refused(place.name)) return {};
            statement.workbook = workbooks.Open(place.savedPath);
            statement.opened = true;
        } else {
            statement.fromTemplate = true;
            statement.workbook =
                FindOpenWorkbook(workbooks, place.templateName, place.templatePath);
            if (statement.workbook && statement.workbook->Modified()) {
                // Where the user sees it, it is the user's work. Nobody can change one in an
                // office out of sight: there it is left over from a run that broke off, and
                // the file is read afresh.
                if (!unseen) {
                    report(TemplateChanged(place.templateName));
                    return {};
                }
                statement.workbook->Close();
                statement.workbook.reset();
            }
        }
    }
    if (!statement.workbook) {
        // Only the kind this statement needs: the other template may well be missing.
        if (!AnyFileMatches(place.templateName)) {
            report(firms::MissingTemplateCaption(place.templateName));
            return {};
        }
        if (refused(place.templateName)) return {};
        statement.workbook = workbooks.OpenTemplate(place.templatePath);
        statement.opened = true;
    }
    return statement;
}

CloseWhenDone::~CloseWhenDone() {
    if (!workbook_ || (succeeded_ && !always_)) return;
    try {
        workbook_->Close();
    } catch (...) {
        // The office went away or closed it itself: nothing is left open either way.
    }
}

}  // namespace txrv::statements
