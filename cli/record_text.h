#pragma once

#include <string>

#include "ledger/counted_records.h"

namespace txrv::cli {

// The column of a counted record as the user names it: "7" to "14", "-17-I" or "19" in
// the tax book, the rate ("20", "8.5", ...) in the revenue register; "none" for a record
// of no column (kUncountedGroup).
std::string ColumnText(StatementKind kind, int column);

// The same as a person reads it in a table: a rate as the locale writes one ("8,5 %").
std::string ColumnShown(StatementKind kind, int column);

// The column that the user's text names (a rate may carry its minus sign, "-8.5");
// throws with the choices when it names none.
int ColumnOfText(StatementKind kind, const std::string& text);

// One counted record as a JSON object: index, date, code, negative, amount, counted,
// month, column; a record of no column has "column":null and "uncounted":true.
std::string RecordJson(StatementKind kind, const CountedRecord& counted);

// The heading of the record table, and one record as a line under it.
std::string RecordTableHeader();
std::string RecordTableLine(StatementKind kind, const CountedRecord& counted);

// The line that ends a group of the record table: what its records add up to.
std::string GroupSumLine(StatementKind kind, const GroupSum& group);

}  // namespace txrv::cli
