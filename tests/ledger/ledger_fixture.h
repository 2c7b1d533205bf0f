#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tools/ledger_writer.h"

namespace txrv {

// A fresh folder per test, removed afterwards, where ledgers are written.
class LedgerFixture : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = MakeTempFolder("txrv-ledger-"); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Writes the entries into a ledger file in the test's folder.
    std::filesystem::path Ledger(const std::vector<LedgerEntry>& entries,
                                 const std::string& name = "TEST.DFX") {
        const std::filesystem::path file = folder_ / name;
        WriteLedger(file, entries);
        return file;
    }

    std::filesystem::path folder_;
};

}  // namespace txrv
