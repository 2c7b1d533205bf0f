#include "window/qt/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace txrv::window {

QIcon AppIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The sheet with its header row and ruled columns.
    p.setPen(QColor(0, 0, 128));
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 22, 28);
    p.fillRect(4, 2, 21, 5, QColor(0, 128, 128));
    p.setPen(QColor(128, 128, 128));
    for (int y = 10; y < 29; y += 4) p.drawLine(5, y, 23, y);
    p.drawLine(11, 8, 11, 28);
    p.drawLine(17, 8, 17, 28);
    // A green tick over the lower right corner: the statement is done.
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath tick;
    tick.moveTo(14, 22);
    tick.lineTo(20, 29);
    tick.lineTo(31, 13);
    p.setPen(QPen(QColor(0, 128, 0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    p.end();
    return QIcon(pixmap);
}

}  // namespace txrv::window
