// Qt's own dialogs of the window under a Polish locale: the first start's folder chooser and
// the templates question speak Polish once the window's translations are installed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/work_dir.h"
#include "window/qt/qt_translations.h"
#include "window/qt/start_folder.h"

namespace txrv::window {
namespace {

// The texts of the labels and visible buttons (without their shortcut marks) of the dialog
// that `open` shows; the dialog is cancelled once its own event loop runs.
QStringList TextsOfDialog(const std::function<void()>& open) {
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
        for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->isVisible()) texts << button->text().remove(QLatin1Char('&'));
        }
        qobject_cast<QDialog*>(dialog)->reject();
    });
    open();
    return texts;
}

TEST(PolishDialogs, FolderChooserAndTemplatesQuestionArePolish) {
    WorkDir dir;
    const StartFolderQuestions ask = DialogQuestions();
    const struct {
        const char* dialog;
        std::function<void()> open;
        std::vector<const char*> polish;
    } cases[] = {
        {"the folder chooser",
         [&] { EXPECT_FALSE(ask.chooseFolder(std::filesystem::current_path())); },
         {"Szukaj w:", "Katalog:", "Wybierz", "Anuluj"}},
        {"the templates question",
         [&] { EXPECT_FALSE(ask.copyTemplates(std::filesystem::current_path(), {"PiR-wPM.xls"})); },
         {"Tak", "Nie"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        const QStringList texts = TextsOfDialog(c.open);
        for (const char* polish : c.polish) {
            EXPECT_TRUE(texts.contains(QString::fromUtf8(polish)))
                << polish << " among " << texts.join('|').toStdString();
        }
    }
}

}  // namespace
}  // namespace txrv::window

// Started as a user starts the window under a Polish locale: the locale is set before Qt
// reads it, then the window's translations are installed as its main() does.
int main(int argc, char** argv) {
    setenv("LANG", "pl_PL.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANGUAGE");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    txrv::window::UseQtTranslations(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
