/*
 * Draws a borderless splash window of fixed size, centred in the primary screen's free area,
 * entirely in paintEvent: a vertical gradient, a film strip with punched holes down the left, the
 * title with three lines of text, and a one-pixel frame.
 */
#include "app/splash.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

Tflash::Tflash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("Tflash");
    setFixedSize(399, 179);
    // Without a primary screen the window is not moved.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tflash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(0x1f, 0x3b, 0x5c));
    sky.setColorAt(1, QColor(0x0e, 0x1c, 0x2c));
    p.fillRect(rect(), sky);

    // A film strip along the left edge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9, 0x6c, 0x1e));
    p.drawRect(QRect(24, 0, 44, height()));
    p.setBrush(QColor(0x0e, 0x1c, 0x2c));
    // Holes every 20 px from y = 8: with the fixed height of 179 that gives nine rows, at 8, 28
    // ... 168. Each hole sits 4 px inside the strip's edges (28 - 24 and 68 - 64).
    for (int y = 8; y < height(); y += 20) {
        p.drawRect(QRect(28, y, 7, 10));
        p.drawRect(QRect(57, y, 7, 10));
    }

    QFont title = p.font();
    title.setPixelSize(42);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(90, 28, width() - 100, 56), Qt::AlignLeft | Qt::AlignVCenter, "Korvanta");

    QFont line = p.font();
    line.setPixelSize(14);
    line.setBold(false);
    p.setFont(line);
    p.setPen(QColor(0xc8, 0xd6, 0xe5));
    p.drawText(QRect(92, 86, width() - 100, 22), Qt::AlignLeft | Qt::AlignVCenter,
               "Video, audio and image converter");
    p.setPen(QColor(0x8f, 0xa6, 0xbd));
    p.drawText(QRect(92, 110, width() - 100, 22), Qt::AlignLeft | Qt::AlignVCenter, "Version 1.2.7");
    p.drawText(QRect(92, height() - 34, width() - 106, 22), Qt::AlignLeft | Qt::AlignVCenter, "Starting...");

    p.setPen(QPen(QColor(0x3a, 0x5a, 0x7c), 1));
    p.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the right and bottom edges of the 1-px outline inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
