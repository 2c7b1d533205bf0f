/*
 * Reads a firm's name and NIP back from the active sheet's header and compares them with the firm
 * of the current run, so that one firm's statement is not filled over with another's figures.
 * Cells are read through the application, so the run must activate the statement's workbook first.
 * The owner read goes to the comparison, and on a mismatch into the caption.
 */
#include "statements/statement_owner.h"

#include "firms/nip.h"
#include "i18n/tr.h"

namespace txrv::statements {
namespace {

constexpr const char* kNipPrefix = "NIP:";
// The name our templates hold in the header until a fill writes the firm's.
constexpr const char* kTemplateName = "Nazwa podatnika";

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<StatementOwner> ReadStatementOwner(office::Application& app, bool revenue) {
    const int column = revenue ? 16 : 2;  // P or B
    const int nameRow = revenue ? 1 : 2;
    const std::string nipLine = app.Cells(3, column)->Value();
    // The cell must begin with the prefix: "NIP: 123" leaves " 123", trimmed to "123", while a
    // bare "NIP:" gives an empty NIP.
    if (!nipLine.starts_with(kNipPrefix)) return std::nullopt;
    StatementOwner owner{Trimmed(app.Cells(nameRow, column)->Value()),
                         Trimmed(nipLine.substr(std::char_traits<char>::length(kNipPrefix)))};
    const bool templateHeader = owner.name == kTemplateName && owner.nip.empty();
    if ((owner.name.empty() && owner.nip.empty()) || templateHeader) return std::nullopt;
    return owner;
}

bool BelongsToAnotherFirm(const StatementOwner& owner, const std::string& entityName,
                          const std::string& entityNip) {
    const std::string saved = firms::NipKey(owner.nip);
    const std::string now = firms::NipKey(entityNip);
    // Names decide only when neither side has a NIP; a saved NIP against none counts as different
    // below.
    if (saved.empty()) return now.empty() && owner.name != Trimmed(entityName);
    return saved != now;
}

std::string AnotherFirmsStatement(const std::string& statementName, const StatementOwner& owner) {
    std::string firm = owner.name;
    if (!owner.nip.empty()) firm += " (NIP " + owner.nip + ")";
    return i18n::Tr(
        "\"{1}\" to zestawienie firmy {2}; podaj inną nazwę zestawienia, a jeśli to ta sama "
        "firma, usuń stare zestawienie lub zmień jego nazwę; nic nie zapisano",
        statementName, firm);
}

}  // namespace txrv::statements
