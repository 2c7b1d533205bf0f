#pragma once

// The statement kinds as the command line names them: "kpir" the tax book, "pir" the revenue
// register, "both" the two.

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "ledger/counted_records.h"

namespace txrv::cli {

// The name --kind gives the two kinds together.
inline constexpr const char* kBothKinds = "both";

// Which names --kind takes.
enum class KindNames {
    kOne,       // kpir or pir
    kOneOrBoth  // kpir, pir or both
};

// Adds --kind to the command, bound to `kind` (whose value is the default), with the
// description given; any other name is refused with the names it takes.
CLI::Option* AddKindOption(CLI::App& command, std::string& kind, KindNames names,
                           const std::string& description);

// The kinds a name of --kind stands for, the tax book first.
std::vector<StatementKind> KindsOf(const std::string& kind);

// The kinds of a work over every firm (fill --all, overview, watch): those --kind names, each
// for every firm; without --kind both, each firm keeping only the books it keeps
// (firms::ChooseKeptBooks).
struct BatchKinds {
    std::vector<StatementKind> kinds;
    bool keptOnly = false;
};
BatchKinds KindsOfBatch(const CLI::Option& kindOption, const std::string& kind);

// The one kind "kpir" or "pir" stands for.
StatementKind KindOf(const std::string& kind);

// The kind's name on the command line and in JSON: "kpir" or "pir".
const char* KindName(StatementKind kind);

// The kind as a person reads it: "KPiR" or "PiR".
const char* KindLabel(StatementKind kind);

}  // namespace txrv::cli
