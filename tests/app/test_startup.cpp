// Start-up: loading the media libraries from the first folder, from the
// fallback, or from nowhere (then one message and the process ends before
// any main window is shown).
//
// Loading is process-wide and cannot be undone, so the real-engine cases run
// in a child process: this test program started again with KRV_STARTUP_CHILD
// naming the case. The child runs the real start-up with a scripted UI and
// prints what happened on its standard output.
#include "app/forms.h"
#include "app/libraries.h"
#include "app/p_main.h"
#include "app/startup.h"
#include "engine/encoder.h"
#include "support/media.h"
#include "support/scriptedui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// --- the loading order, with the engine calls scripted -------------------------

TEST(LoadMediaLibraries, FolderOrderAndFailure) {
    // goodFolders decides which load attempts succeed; expectedCalls lists each attempt as
    // "encoder:folder".
    struct Row {
        const char* what;
        bool loadedBefore;
        QString primary;
        QStringList goodFolders; // folders that hold a runnable ffmpeg
        QStringList expectedCalls;
        bool result;
    };
    // For example, "found only in the fallback" fails on /usr/bin/ and then succeeds in the
    // fallback, giving two calls; an empty first folder gives no call; "already loaded" gives
    // none.
    const Row rows[] = {
        {"found first", false, "/usr/bin/", {"/usr/bin/", "/opt/k/redist/ff/"}, {"FFcut:/usr/bin/"}, true},
        {"found only in the fallback",
         false,
         "/usr/bin/",
         {"/opt/k/redist/ff/"},
         {"FFcut:/usr/bin/", "FFcut:/opt/k/redist/ff/"},
         true},
        {"nothing on the search path", false, "", {"/opt/k/redist/ff/"}, {"FFcut:/opt/k/redist/ff/"}, true},
        {"found nowhere", false, "/usr/bin/", {}, {"FFcut:/usr/bin/", "FFcut:/opt/k/redist/ff/"}, false},
        {"already loaded", true, "/usr/bin/", {}, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new ScriptedUi for each row, so ui.calls holds only the boxes from this row.
        ScriptedUi ui;
        // owner is the parent of all eight encoders, which are deleted with it at the end of the
        // iteration.
        QObject owner;
        QList<TFFEncoder*> encoders;
        for (const char* name :
             {"FFcut", "FFbatch", "FFi2v", "FFi2vbb", "FFVCL", "FFVCLbb", "FFmux1", "FFmux2"}) {
            encoders << new TFFEncoder(&owner);
            encoders.last()->setObjectName(name);
        }
        bool loaded = row.loadedBefore;
        QStringList calls;
        LibraryCalls fake;
        // The fake keeps its state in loaded: each load attempt sets it from whether the folder is
        // a good one, and librariesLoaded reports it.
        fake.librariesLoaded = [&] { return loaded; };
        fake.loadLibraries = [&](TFFEncoder& e, const QString& folder) {
            calls << e.objectName() + ":" + folder;
            loaded = row.goodFolders.contains(folder);
            return loaded;
        };

        // The first folder is the row's primary, the second the fallback.
        const bool result = loadMediaLibraries(encoders, {row.primary, "/opt/k/redist/ff/"}, fake);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(calls, row.expectedCalls);
        // Success shows nothing; failure shows exactly one error box with an empty caption.
        if (row.result) {
            EXPECT_TRUE(ui.calls.isEmpty());
        } else {
            ASSERT_EQ(ui.calls.size(), 1);
            EXPECT_EQ(ui.calls.first().kind, "message");
            EXPECT_EQ(ui.calls.first().text, "load DLL error!");
            EXPECT_EQ(ui.calls.first().caption, "");
            EXPECT_EQ(ui.calls.first().icon, MsgIcon::Error);
        }
    }
}

// --- the real start-up, in a child process ----------------------------------------

// Child side: prints "message <text>|<caption>|<icon>" for each box,
// "shown <objectName>" for each window shown, "ffmpeg <path>" when the main
// window exists, and "returned" should the event loop ever end.
class ChildReporter : public QObject {
public:
    // Returning false lets every event go on; only Show events of top-level windows are reported.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow())
                say("shown " + w->objectName());
        }
        return false;
    }
    // Each line is flushed at once, because std::_Exit ends the process without flushing stdio
    // buffers.
    static void say(const QString& line) {
        std::fputs((line + "\n").toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
};

// Registered as a global environment, so SetUp runs before any test; without KRV_STARTUP_CHILD it
// returns and the tests run as usual.
class StartupChild : public ::testing::Environment {
public:
    void SetUp() override {
        const QString mode = qEnvironmentVariable("KRV_STARTUP_CHILD");
        if (mode.isEmpty())
            return;
        QStandardPaths::setTestModeEnabled(true);
        // Static, so the scripted UI and reporter outlive SetUp and stay valid until the process
        // ends.
        static ScriptedUi ui;
        ui.onCall = [](const UiCall& c) {
            ChildReporter::say(QString("message %1|%2|%3").arg(c.text, c.caption).arg(int(c.icon)));
        };
        static ChildReporter reporter;
        qApp->installEventFilter(&reporter);

        LibraryFolders folders = defaultLibraryFolders();
        // Only the "fallback" mode replaces the default folders, with the two given by the parent.
        if (mode == "fallback")
            folders = {qEnvironmentVariable("KRV_CHILD_PRIMARY"), qEnvironmentVariable("KRV_CHILD_FALLBACK")};
        if (mode == "program") {
            // The whole program: ends the process itself when nothing loads.
            QTimer::singleShot(3000, qApp, [] { QCoreApplication::exit(0); });
            runProgram(folders);
            ChildReporter::say("returned");
            // std::_Exit ends the child before any test runs and without running static
            // destructors.
            std::_Exit(0);
        }
        // In modes other than "program", building the forms performs the loading; the chosen
        // ffmpeg path is then printed.
        auto forms = createForms(folders);
        ChildReporter::say("ffmpeg " + TFFEncoder::ffmpegPath());
        std::_Exit(0);
    }
};

// Nothing reads this pointer; the initializer exists only to register the environment during
// static initialization.
[[maybe_unused]] ::testing::Environment* const childEnvironment =
    ::testing::AddGlobalTestEnvironment(new StartupChild);

struct ChildRun {
    // These defaults stay when the child is killed for taking too long: exit code -1, not crashed,
    // and no lines.
    int exitCode = -1;
    bool crashed = false;
    QStringList lines;
};

ChildRun runChild(const QString& mode, const QProcessEnvironment& env) {
    QProcess child;
    QProcessEnvironment e = env;
    e.insert("KRV_STARTUP_CHILD", mode);
    e.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(e);
    // The filter names a test that starts no child, so if the child ever reaches the tests it
    // starts no children of its own.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=LoadMediaLibraries.FolderOrderAndFailure"});
    ChildRun run;
    // After 60 seconds the child is killed and waited for, so no process is left running.
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << "the child did not end";
        return run;
    }
    run.crashed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    // Output is split into lines, and empty lines, such as the one after the final newline, are
    // dropped.
    run.lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return run;
}

// Returns, for each line starting with prefix, the text after it.
QStringList linesStartingWith(const QStringList& lines, const QString& prefix) {
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(prefix))
            out << l.mid(prefix.size());
    return out;
}

// A search path without ffmpeg: an empty folder.
QProcessEnvironment withoutFfmpegOnPath() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", media::tempDir());
    return env;
}

TEST(Startup, FoundNowhereShowsOneMessageAndEnds) {
    const ChildRun run = runChild("program", withoutFfmpegOnPath());
    EXPECT_FALSE(run.crashed);
    // A nonzero code shows the program ended itself; the timer path ends with 0.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(linesStartingWith(run.lines, "message "),
              QStringList({"load DLL error!||" + QString::number(int(MsgIcon::Error))}));
    EXPECT_FALSE(linesStartingWith(run.lines, "shown ").contains("Tmain"))
        << run.lines.join(" / ").toStdString();
    // Tflash must have been shown, while Tmain must not.
    EXPECT_TRUE(linesStartingWith(run.lines, "shown ").contains("Tflash")) << "the splash was up";
    EXPECT_FALSE(run.lines.contains("returned"));
}

TEST(Startup, LoadsFromTheSearchPathOrTheFallback) {
    // A fallback folder holding a runnable ffmpeg, and a first folder without.
    const QString fallback = media::tempDir() + "/redist/ff/";
    ASSERT_TRUE(QDir().mkpath(fallback));
    // The test needs ffmpeg installed; it is linked into the fallback folder to make a runnable
    // copy there.
    const QString system = QStandardPaths::findExecutable("ffmpeg");
    ASSERT_FALSE(system.isEmpty());
    ASSERT_TRUE(QFile::link(system, fallback + "ffmpeg"));
    const QString emptyFirst = media::tempDir() + "/";

    QProcessEnvironment fallbackEnv = withoutFfmpegOnPath();
    fallbackEnv.insert("KRV_CHILD_PRIMARY", emptyFirst);
    fallbackEnv.insert("KRV_CHILD_FALLBACK", fallback);

    struct Row {
        const char* what;
        QString mode;
        QProcessEnvironment env;
        QString folder;
    };
    const Row rows[] = {
        {"search path", "path", QProcessEnvironment::systemEnvironment(),
         QFileInfo(system).absolutePath() + "/"},
        {"fallback", "fallback", fallbackEnv, fallback},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ChildRun run = runChild(row.mode, row.env);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(linesStartingWith(run.lines, "message ").isEmpty())
            << run.lines.join(" / ").toStdString();
        const QStringList used = linesStartingWith(run.lines, "ffmpeg ");
        ASSERT_EQ(used.size(), 1) << run.lines.join(" / ").toStdString();
        // cleanPath on both sides makes a trailing or doubled slash irrelevant to the prefix
        // check.
        EXPECT_TRUE(QDir::cleanPath(used.first()).startsWith(QDir::cleanPath(row.folder)))
            << used.first().toStdString();
    }
}

} // namespace
