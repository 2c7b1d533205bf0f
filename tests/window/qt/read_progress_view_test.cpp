// The window's side of a long ledger read: the caption shows how far it got, Esc, The End
// and the close box stop it, and nothing else the user does gets through meanwhile.
#include "window/qt/read_progress_view.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>

#include "ledger/reader.h"
#include "support/work_dir.h"
#include "tools/ledger_writer.h"

namespace txrv::window {
namespace {

using std::chrono::milliseconds;

// A click as the user makes it: queued, so it arrives while the read handles events.
void PostClick(QWidget& button) {
    const QPointF at(5, 5);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            &button,
            new QMouseEvent(type, at, button.mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {}));
    }
}

class ReadProgressViewTest : public ::testing::Test {
  protected:
    ReadProgressViewTest() : theEnd_("The End", &window_), other_("Go", &window_) {
        window_.setWindowTitle("before");
        theEnd_.setGeometry(0, 0, 80, 20);
        other_.setGeometry(0, 30, 80, 20);
        QObject::connect(&other_, &QPushButton::clicked, [this] { ++otherClicks_; });
        // Three blocks, so a stop after the first still has something to stop.
        LedgerWriter writer(ledger_);
        for (std::size_t i = 0; i < 2 * LedgerFile::kBlockRecords + 1; ++i) {
            writer.Write({"-07", 1, 0, 1});
        }
        writer.Close();
    }

    // Reads the ledger under a view that shows progress at once; true when it was stopped.
    bool ReadWith(const std::function<void()>& userDoes) {
        ReadProgressView view(window_, theEnd_, "2.2",
                              ProgressPacer(milliseconds(0), milliseconds(0)));
        userDoes();
        try {
            ReadLedger(ledger_, [this](LedgerRecord&, bool) {
                if (captionDuring_.empty()) captionDuring_ = window_.windowTitle().toStdString();
            });
        } catch (const ReadCancelled&) {
            return true;
        }
        return false;
    }

    WorkDir dir_;
    std::string ledger_ = "BIG.DFX";
    QWidget window_;
    QPushButton theEnd_;
    QPushButton other_;
    int otherClicks_ = 0;
    std::string captionDuring_;
};

TEST_F(ReadProgressViewTest, EscTheEndAndTheCloseBoxStopTheRead) {
    const std::pair<const char*, std::function<void(QWidget&, QPushButton&)>> cases[] = {
        {"Esc",
         [](QWidget& window, QPushButton&) {
             QCoreApplication::postEvent(&window,
                                         new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
         }},
        {"The End", [](QWidget&, QPushButton& theEnd) { PostClick(theEnd); }},
        {"close box", [](QWidget& window,
                         QPushButton&) { QCoreApplication::postEvent(&window, new QCloseEvent); }},
    };
    for (const auto& [title, userDoes] : cases) {
        SCOPED_TRACE(title);
        EXPECT_TRUE(ReadWith([&] { userDoes(window_, theEnd_); }));
        EXPECT_EQ(window_.windowTitle().toStdString(), "before");
    }
}

TEST_F(ReadProgressViewTest, TheCaptionShowsHowFarAndOtherInputWaits) {
    EXPECT_FALSE(ReadWith([&] {
        QCoreApplication::postEvent(&window_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}));
        PostClick(other_);
    }));
    EXPECT_NE(captionDuring_.find("Czytam ksi\xC4\x99g\xC4\x99 BIG.DFX: "), std::string::npos)
        << captionDuring_;
    EXPECT_EQ(window_.windowTitle().toStdString(), "before");
    EXPECT_EQ(otherClicks_, 0);
    // Once the read is over, the same click goes through.
    PostClick(other_);
    QCoreApplication::processEvents();
    EXPECT_EQ(otherClicks_, 1);
}

}  // namespace
}  // namespace txrv::window
