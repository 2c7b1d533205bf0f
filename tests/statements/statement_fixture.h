#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "office/memory/memory_spreadsheet.h"
#include "statements/statements.h"
#include "support/temp_folder.h"
#include "tools/ledger_writer.h"

namespace txrv::statements::testing {

// An in-memory spreadsheet with one open workbook, and a folder for the ledger.
class StatementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = MakeTempFolder("txrv-statements-");
        app_ = spreadsheet_.MakeApplication();
        context_.statementYear = 2024;
        context_.entityName =
            "Firma Handlowa \xA3\xF3"
            "d\x9F";  // "Łódź" in Windows-1250
        context_.entityNip = "123-456-78-90";
        // An empty ledger fails at its first read; this record counts in neither statement.
        UseLedger({EntryOn("00", "150124", 1)});
    }
    void TearDown() override {
        app_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Writes the ledger the statement reads.
    void UseLedger(const std::vector<LedgerEntry>& entries) {
        const auto file = folder_ / "LEDGER.DFX";
        WriteLedger(file, entries);
        context_.ledgerFile = file;
    }

    // The SetCell calls so far, as the call log has them.
    std::vector<std::string> Writes() const { return spreadsheet_.CallsStartingWith("SetCell"); }

    office::MemorySpreadsheet spreadsheet_;
    office::MemoryWorkbook& workbook_ = spreadsheet_.AddOpenWorkbook("Statement.xls");
    std::unique_ptr<office::Application> app_;
    StatementContext context_;
    std::filesystem::path folder_;
};

// The log line of a cell write.
inline std::string Write(int row, int column, const std::string& value) {
    return "SetCell(" + std::to_string(row) + "," + std::to_string(column) + "," + value + ")";
}

}  // namespace txrv::statements::testing
