#include "window/qt/start_folder.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/work_dir.h"
#include "window/qt/error_box.h"

namespace txrv::window {
namespace {

namespace fs = std::filesystem;

const fs::path kTemplates = TXRV_SOURCE_DIR "/templates";
const std::vector<std::string> kBoth = {"KPiR-XRV.xls", "PiR-wPM.xls"};

// A start in an empty folder (the current directory, as the menu's home folder), with the
// user's answers given in advance and the questions counted.
class StartFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        start_ = fs::current_path();
        chosen_ = start_ / "biuro";
        fs::create_directory(chosen_);
        ask_.chooseFolder = [this](const fs::path&) {
            ++folderQuestions_;
            return answer_;
        };
        ask_.copyTemplates = [this](const fs::path& dir, const std::vector<std::string>& missing) {
            offered_.push_back({dir, missing});
            return copy_;
        };
        SetErrorBoxHook([this](const QString&, const QString& text) { errors_.push_back(text); });
    }
    void TearDown() override { SetErrorBoxHook({}); }

    std::optional<fs::path> Start(const fs::path& templates = kTemplates) {
        return StartFolder(settings_, templates, ask_);
    }
    // Nothing was written where the program was started.
    void ExpectStartUntouched() {
        for (const auto& entry : fs::directory_iterator(start_)) {
            EXPECT_TRUE(entry.path() == chosen_ || entry.path() == settingsFile_) << entry.path();
        }
    }

    WorkDir work_;
    fs::path start_;
    fs::path chosen_;
    fs::path settingsFile_ = fs::current_path() / "txrv.conf";
    QSettings settings_{QString::fromStdString(settingsFile_.string()), QSettings::IniFormat};
    StartFolderQuestions ask_;
    std::optional<fs::path> answer_;
    bool copy_ = true;
    int folderQuestions_ = 0;
    std::vector<std::pair<fs::path, std::vector<std::string>>> offered_;
    std::vector<QString> errors_;
};

TEST_F(StartFolderTest, FirstStartAsksOffersTheTemplatesAndRemembersTheChoice) {
    answer_ = chosen_;
    EXPECT_EQ(Start(), chosen_);
    EXPECT_EQ(folderQuestions_, 1);
    ASSERT_EQ(offered_.size(), 1u);
    EXPECT_EQ(offered_[0].first, chosen_);
    EXPECT_EQ(offered_[0].second, kBoth);
    for (const std::string& name : kBoth) {
        EXPECT_EQ(WorkDir::Read(chosen_ / name), WorkDir::Read(kTemplates / name)) << name;
    }
    EXPECT_TRUE(errors_.empty());
    ExpectStartUntouched();

    // The next start goes there without a question, even from a settings file read afresh.
    QSettings again(QString::fromStdString(settingsFile_.string()), QSettings::IniFormat);
    EXPECT_EQ(StartFolder(again, kTemplates, ask_), chosen_);
    EXPECT_EQ(folderQuestions_, 1);
    EXPECT_EQ(offered_.size(), 1u);

    // A remembered folder that is gone is asked for again.
    fs::remove_all(chosen_);
    answer_.reset();
    EXPECT_EQ(Start(), std::nullopt);
    EXPECT_EQ(folderQuestions_, 2);
}

TEST_F(StartFolderTest, OnlyTheMissingTemplateIsOfferedAndNoneOverwritten) {
    WorkDir::File((chosen_ / "KPiR-XRV.xls").string(), "the user's own");
    answer_ = chosen_;
    EXPECT_EQ(Start(), chosen_);
    ASSERT_EQ(offered_.size(), 1u);
    EXPECT_EQ(offered_[0].second, std::vector<std::string>{"PiR-wPM.xls"});
    EXPECT_EQ(WorkDir::Read(chosen_ / "KPiR-XRV.xls"), "the user's own");
    EXPECT_EQ(WorkDir::Read(chosen_ / "PiR-wPM.xls"), WorkDir::Read(kTemplates / "PiR-wPM.xls"));
}

TEST_F(StartFolderTest, DeclinedCancelledOrFailedChoicesWriteNothingUnasked) {
    // The copy declined: the folder is used and remembered, and holds nothing new.
    answer_ = chosen_;
    copy_ = false;
    EXPECT_EQ(Start(), chosen_);
    EXPECT_TRUE(fs::is_empty(chosen_));

    // The dialog cancelled: no folder, nothing remembered.
    settings_.clear();
    answer_.reset();
    EXPECT_EQ(Start(), std::nullopt);
    EXPECT_FALSE(settings_.contains("workingDirectory"));
    ExpectStartUntouched();

    // A copy that fails says which template and where to find it; the folder is still used.
    answer_ = chosen_;
    copy_ = true;
    EXPECT_EQ(Start(start_ / "no-templates"), chosen_);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_TRUE(errors_[0].contains("KPiR-XRV.xls")) << errors_[0].toStdString();
    EXPECT_TRUE(errors_[0].contains("no-templates")) << errors_[0].toStdString();
}

TEST_F(StartFolderTest, AWorkingDirectoryIsUsedAsItIsWithoutAQuestion) {
    const struct {
        const char* what;
        const char* file;
    } cases[] = {
        {"a firm folder", "WELDAN24/KPIR2024.DFX"},
        {"the tax-book template", "KPiR-XRV.xls"},
        {"the revenue-register template", "PiR-wPM.xls"},
    };
    for (const auto& c : cases) {
        WorkDir here;
        WorkDir::File(c.file);
        EXPECT_EQ(Start(), fs::current_path()) << c.what;
        EXPECT_EQ(folderQuestions_, 0) << c.what;
        EXPECT_FALSE(settings_.contains("workingDirectory")) << c.what;
    }
}

}  // namespace
}  // namespace txrv::window
