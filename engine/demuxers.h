#pragma once
// The container formats the program reads: media files and single pictures,
// never a file that names other files or network addresses (playlists,
// streaming manifests, session descriptions, concat lists, scripts). The
// in-process decoder opens only these, and every ffmpeg run is told which one
// of them to use, so a text file given a media name stays inert data.

#include <QByteArray>
#include <QString>

namespace demuxers {

// The demuxer names on the list, comma-separated (libavformat's
// format_whitelist form).
const QByteArray& allowList();

// True when the demuxer named formatName ("mpeg", or a comma list such as
// "mov,mp4,m4a,3gp,3g2,mj2") is on the list.
bool isAllowed(const QString& formatName);

// The name that makes ffmpeg's -f choose exactly that demuxer: the first name
// of the comma list ("mov" for "mov,mp4,m4a,3gp,3g2,mj2"); empty when the
// demuxer is not on the list.
QString optionName(const QString& formatName);

// What a file that starts with head is when it is one of the kinds refused
// ("a playlist", "a streaming manifest", "a session description", ...);
// empty when it may be a media file. fileName serves the library's probes
// that go by the extension.
QString refusedKind(const QByteArray& head, const QString& fileName);

} // namespace demuxers
