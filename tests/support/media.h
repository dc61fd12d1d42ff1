#pragma once
// Tiny media made at test time with ffmpeg's lavfi sources (nothing binary is
// committed), cached by name in the build tree, and probing of outputs with
// the real ffprobe.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

namespace media {

// Path of a cached fixture made by `ffmpeg -y <args> <path>` when missing.
// args hold everything but the output name; the output format follows the
// extension of name. Fails the test (and returns "") when ffmpeg fails.
QString fixture(const QString& name, const QStringList& args);

// Ready-made clips, all small and quick to make.
QString h264Aac();      // 2 s, 320x240, 25 fps, H.264 + AAC stereo 44100, .mp4
QString h264Aac10s();   // 10 s, 160x120, 25 fps, H.264 + AAC, .mp4
QString mpeg2Mpg();     // 2 s, 320x240, 25 fps, MPEG-2 + MP2, .mpg
QString ntsc();         // 10 s, 160x120, 30000/1001 fps, H.264, no sound, .mp4
QString audioOnlyMp3(); // 2 s sine, .mp3
QString audioOnlyMpg(); // 2 s MP2 sound only, in an MPEG-PS .mpg
QString silentVideo();  // 2 s, 320x240, 25 fps, H.264 without sound, .mp4
QString h264Mkv10s();   // 10 s, 160x120, 25 fps, H.264 in .mkv (the stream has no duration of its own)
// 2 s, 640x360 as stored, 25 fps, H.264 without sound, .mp4: blue with a red
// 80x60 block in the stored top-left corner, tagged with ffmpeg's "rotate"
// stream tag (0: no tag).
QString turnedClip(int rotateTag);

// A fresh empty folder for one test (removed at process exit).
QString tempDir();

// ffprobe -show_format -show_streams as JSON ("" path or failure: empty object).
QJsonObject probe(const QString& path);
double probeDuration(const QString& path);                           // seconds, -1 unknown
int probeStreamCount(const QString& path, const QString& codecType); // "video"/"audio"
QJsonObject probeFirstStream(const QString& path, const QString& codecType);

// Runs fn once widget is visible, polling from the event loop (also from
// inside a modal dialog's loop); the poll belongs to context.
void whenVisible(const QWidget* widget, QObject* context, std::function<void()> fn);

// Runs action, which opens a modal dialog, closes that dialog from a timer
// once it is shown, and returns it (nullptr when none appeared).
QWidget* closeModalDuring(const std::function<void()>& action);

// Runs the event loop until pred() is true or timeoutMs passes; returns pred().
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 30000);

} // namespace media
