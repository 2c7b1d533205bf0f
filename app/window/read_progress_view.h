#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>

#include "ledger/read_progress.h"

class QAbstractButton;
class QWidget;

namespace txrv::app {

// While it lives, a ledger read of the window's thread that goes on past the pacer's
// delay shows how far it got in the window's caption and keeps the window answering:
// Esc, The End and the close box stop the read (ReadCancelled: nothing is saved); any
// other input waits, so nothing else starts meanwhile. The caption it found comes back
// when it ends, unless someone else changed it.
class ReadProgressView : public QObject, public ReadObserver {
  public:
    ReadProgressView(QWidget& window, QAbstractButton& theEnd,
                     ProgressPacer pacer = ProgressPacer());
    ~ReadProgressView() override;

    void Progress(const std::filesystem::path& file, std::uint64_t done,
                  std::uint64_t size) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& window_;
    QAbstractButton& theEnd_;
    ProgressPacer pacer_;
    QString captionBefore_;
    QString captionShown_;
    bool stopAsked_ = false;
    ScopedReadObserver watching_;
};

}  // namespace txrv::app
