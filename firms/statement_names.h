#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace txrv::firms {

// The template workbooks in the working directory.
inline constexpr const char* kTaxBookTemplate = "KPiR-XRV.xls";
inline constexpr const char* kRevenueTemplate = "PiR-wPM.xls";

// True when the statement name is a revenue register's: it begins with "PiR" (letter case
// exact); every other name is a tax book's.
bool IsRevenueStatement(std::string_view statementName);

// The template for a statement combo text: the revenue register's when IsRevenueStatement,
// else the tax book's.
std::string TemplateName(std::string_view statementText);

// The proposed statement workbook names, Windows-1250.
struct StatementNames {
    std::string taxBook;  // "KPiR-" + year + "-" + file-name form of the name + ".xls"
    std::string revenue;  // the same without its first character: "PiR-..."
};

// The names proposed for a firm's statements.
StatementNames ProposeStatementNames(std::uint16_t statementYear, std::string_view entityName);

// The statement name with the firm folder's name added in front of its extension, joined by
// "-": the name proposed in place of a template's name or of another firm's statement.
std::string WithFirmFolder(std::string_view statementName, std::string_view firmFolder);

// What to do for a firm without an entity file, which has no statement name of its own (the
// statement combo shows the folder's name): give one, such as "KPiR-" + year + "-" + the
// folder's name + ".xls" (Windows-1250).
std::string NoEntityFileMessage(std::string_view firmFolder, std::uint16_t statementYear);

// What the statement combo holds after a firm is picked.
struct StatementChoices {
    bool templateFound = false;
    std::string text;  // the combo's text: the tax-book name, or the missing-template message
    std::vector<std::string> items;  // sorted as the combo sorts them; empty without the template
};

// The message the statement combo shows when the tax-book template is missing.
std::string MissingTemplateMessage();

// The statement combo's contents: the working directory's "*.xls" entries but
// the tax-book name and the template, then both proposed names; or the
// missing-template message and no items when the tax-book template is missing.
StatementChoices ListStatements(const StatementNames& names);

}  // namespace txrv::firms
