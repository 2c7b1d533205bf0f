// The manual pages against the programs' --help: every command, option and environment
// variable the help lists is in the English and the Polish page, so that they cannot drift.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "support/command_output.h"

namespace {

// What a program of the build prints to stdout when run with the arguments, in English.
std::string Help(const std::string& program, const std::string& arguments) {
    return CommandOutput("LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen " TXRV_BINARY_DIR "/" + program +
                         " " + arguments + " 2>/dev/null");
}

// A page's source as a reader sees its words: troff's "\-" is a "-".
std::string Page(const std::string& path) {
    std::ifstream in(TXRV_SOURCE_DIR "/docs/man/" + path);
    std::string text(std::istreambuf_iterator<char>(in), {});
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
    return text;
}

// Each match of the pattern's first group in the text.
std::set<std::string> All(const std::string& text, const std::string& pattern) {
    std::set<std::string> found;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
         it != std::sregex_iterator(); ++it) {
        found.insert((*it)[1]);
    }
    return found;
}

// The long options a help lists at the start of its lines, and the variables it names.
std::set<std::string> Named(const std::string& help) {
    std::set<std::string> named = All(help, R"(\n  (?:-\w, ?)?(--[a-z-]+))");
    named.merge(All(help, R"((TXRV_[A-Z_]+))"));
    return named;
}

// The part of a page about one command: from its subsection to the next heading.
std::string Section(const std::string& page, const std::string& command) {
    const std::size_t start = page.find(".SS \"" + command + " ");
    if (start == std::string::npos) return {};
    return page.substr(start, page.find("\n.S", start + 1) - start);
}

TEST(ManualPages, NameEveryCommandOptionAndVariableOfTheHelp) {
    const std::string cliHelp = Help("cli/txrv-cli", "--help");
    const std::set<std::string> commands = All(cliHelp, R"(\n  ([a-z]+) {2,})");
    ASSERT_GE(commands.size(), 7u) << cliHelp;
    const std::string windowHelp = Help("window/qt/txrv", "--help");
    ASSERT_FALSE(Named(windowHelp).empty()) << windowHelp;
    for (const char* language : {"", "pl/"}) {
        SCOPED_TRACE(language);
        const std::string cliPage = Page(std::string(language) + "txrv-cli.1");
        for (const std::string& word : Named(cliHelp)) {
            EXPECT_NE(cliPage.find(word), std::string::npos) << word;
        }
        for (const std::string& command : commands) {
            const std::string section = Section(cliPage, command);
            EXPECT_FALSE(section.empty()) << command;
            for (const std::string& option : Named(Help("cli/txrv-cli", command + " --help"))) {
                if (option == "--help") continue;  // every command's, said once
                EXPECT_NE(section.find(option), std::string::npos) << command << " " << option;
            }
        }
        const std::string windowPage = Page(std::string(language) + "txrv.1");
        for (const std::string& word : Named(windowHelp)) {
            EXPECT_NE(windowPage.find(word), std::string::npos) << "txrv " << word;
        }
    }
}

}  // namespace
