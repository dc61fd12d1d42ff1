// A small window that drags files: a press of the left button on it starts a
// drag that carries the URLs named on the command line (a plain path becomes
// a file URL, anything with "://" is passed as it is). Moved with xdotool, it
// drops real files on the program under a real X server.
//
//   krv_dragsource --at X,Y URL_OR_PATH...
//
// Prints "ready" once the window is on screen, then "done N" with the drop
// action (0: the drop was refused or missed), then "served" each time the
// drop's target fetches the files after the drop. It keeps running, as a
// file manager does, because the target fetches the files after the drag
// has ended here: the caller ends it.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Notes every request for the dragged data that reaches this process once
// the drop was sent: the caller tells from it whether the files left here.
class RequestWatch : public QAbstractNativeEventFilter {
public:
    bool dropped = false;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (dropped && (event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
            say("served");
        return false;
    }
};

class DragSource : public QWidget {
public:
    DragSource(QList<QUrl> urls, RequestWatch& watch) : urls_(std::move(urls)), watch_(watch) {
        setWindowTitle(QStringLiteral("drag source"));
        setFixedSize(160, 100);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 220, 120));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1 file(s)").arg(urls_.size()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls(urls_);
        drag->setMimeData(mime);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        watch_.dropped = true;
        say(QByteArray("done " + QByteArray::number(int(action))).constData());
    }

private:
    QList<QUrl> urls_;
    RequestWatch& watch_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    QPoint at(0, 0);
    if (args.size() >= 2 && args.first() == QLatin1String("--at")) {
        const QStringList xy = args.at(1).split(QLatin1Char(','));
        if (xy.size() == 2)
            at = QPoint(xy[0].toInt(), xy[1].toInt());
        args = args.mid(2);
    }
    QList<QUrl> urls;
    for (const QString& a : args)
        urls.append(a.contains(QLatin1String("://")) ? QUrl(a) : QUrl::fromLocalFile(a));
    RequestWatch watch;
    app.installNativeEventFilter(&watch);
    DragSource window(urls, watch);
    window.move(at);
    window.show();
    QTimer::singleShot(300, [] { say("ready"); });
    return QApplication::exec();
}
