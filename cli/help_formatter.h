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
    // The value's name in a word (MONTH 0–12, FIRM, kpir|pir), never CLI11's type and a
    // validator's description (INT:INT in [0 - 12]).
    std::string make_option_opts(const CLI::Option* option) const override;
    // The description, then "(not with: --all)" for the options it excludes.
    std::string make_option_desc(const CLI::Option* option) const override;
};

}  // namespace txrv::cli
