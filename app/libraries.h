#pragma once
// Loading the media libraries for the encoders at start-up: the folder of
// the `ffmpeg` found on the search path first, then <program folder>/redist/ff.

#include <QList>
#include <QString>

#include <functional>

class TFFEncoder;

struct LibraryFolders {
    QString primary;  // folder of the ffmpeg on the search path ("" when there is none)
    QString fallback; // <executable's folder>/redist/ff
};

// The two folders of this installation.
LibraryFolders defaultLibraryFolders();

// The two engine calls loading goes through; tests replace them.
struct LibraryCalls {
    std::function<bool()> librariesLoaded;
    std::function<bool(TFFEncoder&, const QString&)> loadLibraries;
    static LibraryCalls engine();
};

// For each encoder in order, unless the libraries are already loaded: the
// primary folder, else the fallback. When both fail shows "load DLL error!"
// (empty caption, error icon) and returns false; the caller then ends the
// process. An empty folder counts as a failed attempt.
bool loadMediaLibraries(const QList<TFFEncoder*>& encoders, const LibraryFolders& folders,
                        const LibraryCalls& calls = LibraryCalls::engine());
