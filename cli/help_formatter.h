#pragma once

// How txrv-cli's --help is laid out: CLI11's layout with its own words in the user's language,
// the columns aligned by characters (Polish letters are two bytes), and what an option cannot
// go with said after its description, not among its value's name.

#include <CLI/CLI.hpp>
#include <string>

namespace txrv::cli {

class HelpFormatter : public CLI::Formatter {
  public:
    // Takes CLI11's labels ("Usage", "OPTIONS", ...) from the catalogue.
    HelpFormatter();

    std::string make_option(const CLI::Option* option, bool positional) const override;
    // The value's name as the option gives it (a word such as MONTH), never a validator's
    // description.
    std::string make_option_opts(const CLI::Option* option) const override;
    // The description, then "(not with: --all)" for the options it excludes.
    std::string make_option_desc(const CLI::Option* option) const override;
};

// A line of the help: `left` in a column of `width` characters, then `right`, whose further
// lines are indented to that column. A left side that fills the column puts `right` on the
// next line.
std::string HelpLine(const std::string& left, const std::string& right, std::size_t width);

}  // namespace txrv::cli
