// txrv-text-png TEXT PNG [COLUMNS]: draws a UTF-8 text file as a terminal of that many columns
// (default 120) shows it, long lines wrapped, in a monospace font, light on dark, into a PNG:
// the README's pictures of txrv-cli's output.
#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // Qt needs the application object before fonts and their metrics can be used.
    QGuiApplication application(argc, argv);
    // Text that is not a number gives 0, which the test below turns into the usage message.
    const int columns = argc == 4 ? std::atoi(argv[3]) : 120;
    if (argc < 3 || argc > 4 || columns <= 0) {
        std::fprintf(stderr, "usage: txrv-text-png TEXT PNG [COLUMNS]\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QStringList lines;
    for (const QString& line : QString::fromUtf8(in.readAll()).split('\n')) {
        // The at == 0 test lets an empty line through once, so blank lines inside the text are
        // kept. With 120 columns, a line of 250 characters becomes pieces of 120, 120 and 10.
        for (qsizetype at = 0; at == 0 || at < line.size(); at += columns) {
            lines.append(line.mid(at, columns));
        }
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();

    QFont font("DejaVu Sans Mono");
    // Asks for another monospace font where the named one is missing, so that columns still line
    // up.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    constexpr int kMargin = 12;
    const int lineHeight = metrics.lineSpacing();
    // The margin counts on both sides: ten lines of 16 pixels would need 10 * 16 + 24 = 184 pixels
    // of height.
    QImage image(width + 2 * kMargin, static_cast<int>(lines.size()) * lineHeight + 2 * kMargin,
                 QImage::Format_RGB32);
    image.fill(QColor(0x1e, 0x1e, 0x1e));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(0xd8, 0xd8, 0xd8));
    for (int i = 0; i < lines.size(); ++i) {
        // drawText takes the baseline, so the ascent is added to put the top of the first line at
        // the margin.
        painter.drawText(kMargin, kMargin + i * lineHeight + metrics.ascent(), lines[i]);
    }
    // Drawing must be finished before the image is saved.
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
