/*
 * Binds a month check to an option, so that a wrong month is refused while the command line is
 * parsed.
 */
#include "cli/month_option.h"

#include <charconv>
#include <string>

#include "i18n/tr.h"

namespace txrv::cli {

CLI::Option* MonthFrom(int first, CLI::Option* option) {
    const CLI::Validator months(
        [first](std::string& text) -> std::string {
            int month = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), month);
            // With first 1, "0", "13" and "5a" are refused: the last stops before the text's end.
            // With first 0, "0" passes.
            if (error != std::errc() || end != text.data() + text.size() || month < first ||
                month > 12) {
                return i18n::TrUtf8("\"{1}\" is not a month: give a number from {2} to 12", text,
                                    first);
            }
            return {};
        },
        "");
    return option->check(months)->type_name(i18n::TrUtf8("MONTH") + " " + std::to_string(first) +
                                            "–12");
}

}  // namespace txrv::cli
