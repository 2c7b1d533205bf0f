#pragma once

#include <QIcon>

namespace txrv::window {

// The program's own icon: a small ledger sheet with a green tick, drawn at 32 x 32.
QIcon AppIcon();

}  // namespace txrv::window
