/*
 * Works out the two folders the media libraries may come from and tries them for each encoder in
 * turn. The engine calls go through replaceable functions, so the loading can be driven without
 * the engine.
 */
#include "app/libraries.h"

#include "common/uiservices.h"
#include "engine/encoder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

LibraryFolders defaultLibraryFolders() {
    LibraryFolders folders;
    const QString onPath = QStandardPaths::findExecutable("ffmpeg");
    if (!onPath.isEmpty())
        folders.primary = QFileInfo(onPath).absolutePath() + "/";
    folders.fallback = QCoreApplication::applicationDirPath() + "/redist/ff/";
    return folders;
}

LibraryCalls LibraryCalls::engine() {
    LibraryCalls calls;
    calls.librariesLoaded = [] { return TFFEncoder::librariesLoaded(); };
    calls.loadLibraries = [](TFFEncoder& encoder, const QString& folder) {
        return encoder.loadLibraries(folder);
    };
    return calls;
}

bool loadMediaLibraries(const QList<TFFEncoder*>& encoders, const LibraryFolders& folders,
                        const LibraryCalls& calls) {
    auto tryFolder = [&](TFFEncoder& encoder, const QString& folder) {
        return !folder.isEmpty() && calls.loadLibraries(encoder, folder);
    };
    for (TFFEncoder* encoder : encoders) {
        // Checked before each encoder, so whenever librariesLoaded reports true that encoder skips
        // both folders.
        if (calls.librariesLoaded())
            continue;
        if (tryFolder(*encoder, folders.primary) || tryFolder(*encoder, folders.fallback))
            continue;
        ui().message("load DLL error!", "", MsgIcon::Error);
        return false;
    }
    return true;
}
