/*
 * Builds statement workbook names and fills the statement combo with them. How a name begins
 * selects its template, and any text not recognised as a revenue register's, the empty one
 * included, falls to the tax book's. ProposeStatementNames makes the pair of names that
 * ListStatements merges with the workbooks found on disk.
 */
#include "firms/statement_names.h"

#include "firms/combo_items.h"
#include "firms/entity_file.h"
#include "i18n/tr.h"
#include "platform/directory_search.h"

namespace txrv::firms {

bool IsRevenueStatement(std::string_view statementName) { return statementName.starts_with("PiR"); }

std::string TemplateName(std::string_view statementText) {
    return IsRevenueStatement(statementText) ? kRevenueTemplate : kTaxBookTemplate;
}

StatementNames ProposeStatementNames(std::uint16_t statementYear, std::string_view entityName) {
    StatementNames names;
    names.taxBook =
        "KPiR-" + std::to_string(statementYear) + "-" + FileNameForm(entityName) + ".xls";
    // Dropping the "K" turns "KPiR-2024-Alfa.xls" into "PiR-2024-Alfa.xls", which
    // IsRevenueStatement recognises.
    names.revenue = names.taxBook.substr(1);
    return names;
}

std::string WithFirmFolder(std::string_view statementName, std::string_view firmFolder) {
    // The last dot starts the extension: "KPiR-2024-A.xls" with folder "B" becomes
    // "KPiR-2024-A-B.xls". Without a dot, the position is the end of the name and "-B" is simply
    // appended.
    const size_t dot = statementName.rfind('.');
    const size_t at = dot == std::string_view::npos ? statementName.size() : dot;
    std::string name(statementName.substr(0, at));
    name += '-';
    name += firmFolder;
    name += statementName.substr(at);
    return name;
}

std::string NoEntityFileMessage(std::string_view firmFolder, std::uint16_t statementYear) {
    const std::string example =
        "KPiR-" + std::to_string(statementYear) + "-" + std::string(firmFolder) + ".xls";
    return i18n::Tr("the firm has no file Podmiot1.TXT: type the statement's name, e.g. {1}",
                    example);
}

std::string MissingTemplateMessage() {
    // The combo's text is empty when the template is named, so this names the tax book's.
    return i18n::Tr(" Nie widzę pliku wzorcowego \"{1}\".", TemplateName(""));
}

StatementChoices ListStatements(const StatementNames& names) {
    StatementChoices choices;
    // Stays as the text on the early return; otherwise the tax-book name replaces it at the end.
    choices.text = MissingTemplateMessage();
    // The message is the combo's text from here on, and it does not begin with "PiR".
    const std::string templateName = TemplateName(choices.text);
    if (!AnyFileMatches(templateName)) return choices;
    choices.templateFound = true;
    for (const DirectoryEntry& entry : FindFiles("*.xls", kAttrAny)) {
        // The tax-book name is added below whether or not its file exists, so it is left out here
        // to keep it from appearing twice.
        if (entry.name != names.taxBook && entry.name != templateName) {
            choices.items.push_back(entry.name);
        }
    }
    choices.items.push_back(names.taxBook);
    choices.items.push_back(names.revenue);
    choices.items = SortedItems(std::move(choices.items));
    choices.text = names.taxBook;
    return choices;
}

}  // namespace txrv::firms
