/*
 * A modal dialog sized exactly to its picture, painted at 1:1 and centred on a screen; a
 * left-button release, Enter, Return or Escape accepts it.
 */
#include "media/ui/fullsizeview.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

FullSizeView::FullSizeView(const QImage& picture, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      picture_(picture) {
    setObjectName(QStringLiteral("fullSizeView"));
    setWindowTitle(QString());
    setModal(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(picture_.size());
    // The dialog is centred on the parent's screen, or on the primary screen when there is no
    // parent; if neither screen exists, it stays where Qt puts it.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect r(QPoint(), picture_.size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void FullSizeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

// Closing happens on the release of the left button, not on the press.
void FullSizeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        accept();
}

void FullSizeView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        accept();
        return;
    // Other keys keep QDialog's default handling.
    default:
        QDialog::keyPressEvent(event);
    }
}

// A picture with zero width or height is never shown; exec blocks until the view is accepted, and
// the view is destroyed on return.
void showFullSize(const QImage& picture, QWidget* parent) {
    if (picture.width() == 0 || picture.height() == 0)
        return;
    FullSizeView view(picture, parent);
    view.exec();
}
