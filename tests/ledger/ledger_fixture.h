#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/ledger_writer.h"

namespace txrv {

// A fresh folder per test, removed afterwards, where ledgers are written.
class LedgerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("txrv-ledger-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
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
