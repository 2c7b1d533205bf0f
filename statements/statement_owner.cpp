#include "statements/statement_owner.h"

#include <algorithm>

#include "i18n/tr.h"

namespace txrv::statements {
namespace {

constexpr const char* kNipPrefix = "NIP:";

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A NIP as it is compared: "123-456-78-90" and "1234567890" are one number.
std::string NipKey(const std::string& nip) {
    std::string key = nip;
    std::erase_if(key, [](char c) { return c == ' ' || c == '-'; });
    return key;
}

}  // namespace

std::optional<StatementOwner> ReadStatementOwner(office::Application& app, bool revenue) {
    const int column = revenue ? 16 : 2;  // P or B
    const int nameRow = revenue ? 1 : 2;
    const std::string nipLine = app.Cells(3, column)->Value();
    if (!nipLine.starts_with(kNipPrefix)) return std::nullopt;
    StatementOwner owner{Trimmed(app.Cells(nameRow, column)->Value()),
                         Trimmed(nipLine.substr(std::char_traits<char>::length(kNipPrefix)))};
    if (owner.name.empty() && owner.nip.empty()) return std::nullopt;
    return owner;
}

bool BelongsToAnotherFirm(const StatementOwner& owner, const std::string& entityName,
                          const std::string& entityNip) {
    const std::string saved = NipKey(owner.nip);
    const std::string now = NipKey(entityNip);
    if (saved.empty()) return now.empty() && owner.name != Trimmed(entityName);
    return saved != now;
}

std::string AnotherFirmsStatement(const std::string& statementName, const StatementOwner& owner) {
    std::string firm = owner.name;
    if (!owner.nip.empty()) firm += " (NIP " + owner.nip + ")";
    return i18n::Tr(
        "\"{1}\" to zestawienie firmy {2}; podaj inną nazwę zestawienia; nic nie "
        "zapisano",
        statementName, firm);
}

}  // namespace txrv::statements
