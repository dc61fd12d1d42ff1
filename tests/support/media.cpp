/*
 * Builds test media with ffmpeg and caches it in KRV_FIXTURE_DIR. fixture() is the one builder
 * behind every named clip. The probe helpers read ffprobe's JSON. whenVisible, closeModalDuring
 * and waitUntil keep the event loop turning while a test waits on the interface.
 */
#include "support/media.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace media {

// Any existing non-empty file is reused. Otherwise ffmpeg runs with fixed quiet options, then
// args, then the temporary output path. On failure it records a test failure, deletes the partial
// file and returns an empty string.
QString fixture(const QString& name, const QStringList& args) {
    const QString dir = QStringLiteral(KRV_FIXTURE_DIR);
    QDir().mkpath(dir);
    const QString path = dir + "/" + name;
    if (QFileInfo(path).size() > 0)
        return path;
    // Write under a temporary name and rename, so that test programs running
    // in parallel never see a half-written fixture.
    const QFileInfo fi(path);
    // For example, "pairs_hint.png" under process 1234 becomes ".tmp-1234-pairs_hint.png". Keeping
    // the suffix lets ffmpeg choose the output format from the extension.
    const QString tmp = dir + "/.tmp-" + QString::number(QCoreApplication::applicationPid()) + "-" +
                        fi.completeBaseName() + "." + fi.suffix();
    QProcess p;
    p.start("ffmpeg",
            QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args + QStringList{tmp});
    // A run longer than 120 s counts as a failure.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "cannot make fixture " << name.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        QFile::remove(tmp);
        return {};
    }
    // QFile::rename refuses to replace an existing file, so any file left by another process is
    // removed first.
    QFile::remove(path);
    QFile::rename(tmp, path);
    return path;
}

QString h264Aac() {
    return fixture("h264_aac_320x240.mp4",
                   {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
                    "sine=frequency=440:sample_rate=44100:duration=2", "-ac", "2", "-c:v", "libx264",
                    "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

QString h264Aac10s() {
    return fixture("h264_aac_160x120_10s.mp4",
                   {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=10", "-f", "lavfi", "-i",
                    "sine=frequency=440:sample_rate=44100:duration=10", "-c:v", "libx264", "-preset",
                    "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

QString mpeg2Mpg() {
    return fixture("mpeg2_320x240.mpg",
                   {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
                    "sine=frequency=440:sample_rate=44100:duration=2", "-c:v", "mpeg2video", "-c:a", "mp2",
                    "-shortest"});
}

QString ntsc() {
    return fixture("ntsc_160x120_10s.mp4",
                   {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=30000/1001:duration=10", "-c:v",
                    "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

QString audioOnlyMp3() {
    return fixture("sine_2s.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2",
                                   "-c:a", "libmp3lame"});
}

QString audioOnlyMpg() {
    return fixture("audio_only.mpg", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2",
                                      "-c:a", "mp2", "-f", "mpeg"});
}

QString silentVideo() {
    return fixture("silent_320x240.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2",
                                          "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

QString h264Mkv10s() {
    return fixture("h264_160x120_10s.mkv",
                   {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=10", "-c:v", "libx264",
                    "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

// The base clip is blue 640x360 with an 80x60 red box in the top-left corner. A nonzero tag
// stream-copies it into a second fixture per tag that carries rotate metadata. A tag of 0, or a
// failed base clip, returns the base path.
QString turnedClip(int rotateTag) {
    const QString stored = fixture(
        "corner_640x360.mp4",
        {"-f", "lavfi", "-i", "color=c=blue:s=640x360:r=25:d=2,drawbox=x=0:y=0:w=80:h=60:color=red:t=fill",
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    if (rotateTag == 0 || stored.isEmpty())
        return stored;
    return fixture(
        QStringLiteral("corner_640x360_rotate%1.mp4").arg(rotateTag),
        {"-i", stored, "-c", "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(rotateTag)});
}

QString tempDir() {
    // The static vector keeps every QTemporaryDir alive until the program exits, so each call's
    // new folder survives until then.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>(QDir::tempPath() + "/krv-test-XXXXXX"));
    return dirs.back()->path();
}

// An empty path, an ffprobe failure, a run past 60 s or unparsable output each give an empty
// object.
QJsonObject probe(const QString& path) {
    if (path.isEmpty())
        return {};
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-show_format", "-show_streams", "-of", "json", "-i", path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

double probeDuration(const QString& path) {
    const QJsonObject o = probe(path);
    bool ok = false;
    // ffprobe writes duration as a JSON string. A missing value converts to "" and fails, giving
    // -1.
    const double d = o.value("format").toObject().value("duration").toString().toDouble(&ok);
    return ok ? d : -1;
}

// Counts streams whose codec_type equals codecType, for example "audio". A failed probe counts 0.
int probeStreamCount(const QString& path, const QString& codecType) {
    int n = 0;
    for (const QJsonValue& s : probe(path).value("streams").toArray())
        if (s.toObject().value("codec_type").toString() == codecType)
            ++n;
    return n;
}

// Returns the first matching stream, or an empty object when none matches.
QJsonObject probeFirstStream(const QString& path, const QString& codecType) {
    for (const QJsonValue& s : probe(path).value("streams").toArray())
        if (s.toObject().value("codec_type").toString() == codecType)
            return s.toObject();
    return {};
}

// The 5 ms poll is a child of context, so it dies with it. Once widget is visible, the poll stops,
// schedules its own deletion and calls fn exactly once.
void whenVisible(const QWidget* widget, QObject* context, std::function<void()> fn) {
    auto* poll = new QTimer(context);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [widget, poll, fn = std::move(fn)] {
        if (!widget->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        fn();
    });
    poll->start();
}

// The timer only fires while events are processed, so action must spin an event loop, as a modal
// exec does. Every modal widget found visible is closed, and the last one seen is returned, or
// null if there was none.
QWidget* closeModalDuring(const std::function<void()>& action) {
    QWidget* seen = nullptr;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible()) {
            seen = w;
            w->close();
        }
    });
    timer.start();
    action();
    timer.stop();
    return seen;
}

// Pumps events for up to 20 ms, then sleeps 2 ms. At the deadline pred is checked one last time,
// so a condition met at the very end still counts.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace media
