// The working folder, the folder picker and emptying a working folder.
#include "common/folders.h"
#include "support/scriptedui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>
#include <sys/mount.h>
#include <unistd.h>

// gtest calls these PrintTo overloads to show QString and QStringList values in failure messages
// as readable text instead of raw bytes.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(", ").toStdString() << ']';
}

namespace {

// Every test runs with its own per-user data folder, so the user's real
// working files are never touched.
class Folders : public ::testing::Test {
protected:
    // XDG_DATA_HOME must point into the temporary home before workingFolder is first called, so
    // the working folder is created under home/data, which the assertion confirms; tmpFolder is
    // made here so every test can write into it directly.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        oldXdg = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
        work = workingFolder();
        ASSERT_TRUE(work.startsWith(home.filePath("data") + '/')) << work.toStdString();
        tmp = tmpFolder();
        ASSERT_TRUE(QDir().mkpath(tmp));
    }
    // A null saved value means the variable was unset before, so it is removed again rather than
    // set to an empty value.
    void TearDown() override {
        if (oldXdg.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldXdg);
    }

    // Parent folders are made first because opening a file for writing does not create them.
    static void writeFile(const QString& path, const QByteArray& data = "data") {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(data);
    }
    // A missing file reads as "<missing>" so it can never compare equal to any expected content,
    // including empty text.
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir home;
    QByteArray oldXdg;
    QString work;
    QString tmp;
};

// Records the progress calls as one text: "b:<label>", "s", "e".
struct RecordedProgress : FolderProgress {
    QStringList calls;
    void begin(const QString& label) override { calls << "b:" + label; }
    void step() override { calls << "s"; }
    void end() override { calls << "e"; }
};

// The working folder must end in exactly one "/", exist, and include the application name; tmp is
// its "tmp/" subfolder.
TEST_F(Folders, WorkingFolderIsCreatedWithOneTrailingSlash) {
    EXPECT_TRUE(work.endsWith('/'));
    EXPECT_FALSE(work.endsWith("//"));
    EXPECT_TRUE(QFileInfo(work).isDir());
    EXPECT_TRUE(work.contains(QCoreApplication::applicationName()));
    EXPECT_EQ(tmp, work + "tmp/");
}

TEST_F(Folders, EmptyFolderRefusesPathsOutsideTheWorkingFolder) {
    QTemporaryDir outside;
    writeFile(outside.filePath("keep.txt"));
    writeFile(outside.filePath("sub/keep.txt"));
    // "away" is a link inside tmp that leads to the outside folder, so refusal has to check where
    // a path really leads, not only how it is spelled.
    ASSERT_EQ(
        ::symlink(QFile::encodeName(outside.path()).constData(), QFile::encodeName(tmp + "away").constData()),
        0);
    writeFile(work + "test_cut.bmp");
    writeFile(tmp + "inside.jpg");
    // QDir("") would be the current folder: make that one worth protecting.
    const QString oldCwd = QDir::currentPath();
    // With tmp as the current folder, treating "" as the current folder would delete inside.jpg,
    // which the checks below would catch.
    ASSERT_TRUE(QDir::setCurrent(tmp));

    const QString refused[] = {
        "",
        outside.path(),
        outside.path() + "/sub",
        work,             // the working folder itself holds more than scratch files
        work.chopped(1),  // also without its slash
        tmp + "../..",    // leaves the working folder by ".."
        tmp + "away",     // a link inside that leads outside
        tmp + "away/sub", // and a folder behind it
        QDir::rootPath(),
        outside.path() + "/missing", // missing and outside
    };
    for (const QString& path : refused) {
        RecordedProgress progress;
        // Refusal must come before any progress call, so the recorder stays empty for every
        // refused path.
        EXPECT_FALSE(emptyFolder(path, &progress)) << path.toStdString();
        EXPECT_TRUE(progress.calls.isEmpty()) << path.toStdString();
    }
    // The current folder is restored before the checks so later tests do not run inside tmp.
    QDir::setCurrent(oldCwd);

    // Files outside, in the working folder's own root and inside tmp must all survive every
    // refused call with their content unchanged.
    for (const QString& kept : {outside.filePath("keep.txt"), outside.filePath("sub/keep.txt"),
                                work + "test_cut.bmp", tmp + "inside.jpg"})
        EXPECT_EQ(readFile(kept), "data") << kept.toStdString();
}

TEST_F(Folders, EmptyFolderDeletesNestedFilesAndKeepsFolders) {
    // A hidden file and a name with a space are included so neither is skipped when deleting.
    const QStringList files = {"a.jpg", ".hidden", "sub/b.jpg", "sub/deeper/c.txt", "sub/deeper/d e.png"};
    for (const QString& f : files)
        writeFile(tmp + f);
    QDir().mkpath(tmp + "empty");

    RecordedProgress progress;
    EXPECT_TRUE(emptyFolder(tmp, &progress));

    for (const QString& f : files)
        EXPECT_FALSE(QFileInfo::exists(tmp + f)) << f.toStdString();
    for (const QString& d : {tmp, tmp + "sub", tmp + "sub/deeper", tmp + "empty"})
        EXPECT_TRUE(QFileInfo(d).isDir()) << d.toStdString();
    // One step per entry at every level: 5 files and 3 folders.
    QStringList expected = {"b:Gather Images Information"};
    for (int i = 0; i < 8; ++i)
        expected << "s";
    expected << "e";
    // The begin label is "Gather Images Information" and end comes once after all eight steps.
    EXPECT_EQ(progress.calls, expected);
    // The path may also be given without its trailing slash.
    writeFile(tmp + "again.jpg");
    // Called here with no progress object at all.
    EXPECT_TRUE(emptyFolder(tmp.chopped(1)));
    EXPECT_FALSE(QFileInfo::exists(tmp + "again.jpg"));
}

TEST_F(Folders, EmptyFolderDeletesLinksButNeverTheirTargets) {
    QTemporaryDir outside;
    writeFile(outside.filePath("photos/one.jpg"), "one");
    writeFile(outside.filePath("photos/nested/two.jpg"), "two");
    writeFile(outside.filePath("single.txt"), "single");
    auto link = [](const QString& target, const QString& name) {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData());
    };
    // The links cover a folder, a single file, a missing target, and a folder link one level down
    // in sub.
    ASSERT_EQ(link(outside.filePath("photos"), tmp + "photos"), 0);
    ASSERT_EQ(link(outside.filePath("single.txt"), tmp + "single.txt"), 0);
    ASSERT_EQ(link(outside.filePath("gone"), tmp + "dangling"), 0);
    QDir().mkpath(tmp + "sub");
    ASSERT_EQ(link(outside.filePath("photos"), tmp + "sub/photos"), 0);

    EXPECT_TRUE(emptyFolder(tmp));

    // A link that is gone is no longer a symlink; reading the targets afterwards proves nothing
    // behind any link was deleted or emptied.
    for (const char* name : {"photos", "single.txt", "dangling", "sub/photos"})
        EXPECT_FALSE(QFileInfo(tmp + name).isSymLink()) << name;
    EXPECT_EQ(readFile(outside.filePath("photos/one.jpg")), "one");
    EXPECT_EQ(readFile(outside.filePath("photos/nested/two.jpg")), "two");
    EXPECT_EQ(readFile(outside.filePath("single.txt")), "single");
}

// A missing folder counts as success: begin and end are reported with no steps between, and the
// folder is not created.
TEST_F(Folders, EmptyFolderOnAMissingFolderOnlyShowsProgress) {
    RecordedProgress progress;
    EXPECT_TRUE(emptyFolder(tmp + "never/made", &progress));
    EXPECT_EQ(progress.calls, QStringList({"b:Gather Images Information", "e"}));
    EXPECT_FALSE(QFileInfo::exists(tmp + "never"));
}

TEST_F(Folders, EmptyFolderStaysOnItsFileSystem) {
    const QString mountPoint = tmp + "mounted";
    QDir().mkpath(mountPoint);
    // Mounting needs privileges, so the test skips rather than fails when mount returns an error.
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs privileges this run does not have";
    writeFile(mountPoint + "/other-fs.jpg", "keep");
    writeFile(tmp + "same-fs.jpg");

    EXPECT_TRUE(emptyFolder(tmp));
    // The kept file is read before unmounting, because after umount the path shows the empty mount
    // point folder instead of the tmpfs content.
    const QByteArray kept = readFile(mountPoint + "/other-fs.jpg");
    ::umount(QFile::encodeName(mountPoint).constData());

    EXPECT_EQ(kept, "keep");
    // The file on tmp's own file system must still be deleted, so the folder is not simply skipped
    // whole.
    EXPECT_FALSE(QFileInfo::exists(tmp + "same-fs.jpg"));
}

TEST_F(Folders, BrowseForFolderPassesTheStartAndReturnsTheChoice) {
    struct Case {
        const char* what;
        QString folderIn;
        QString answer; // "" = cancel
        bool expectedResult;
        QString expectedStart;  // what the picker was given
        QString expectedFolder; // folder afterwards
    };
    const QString existing = home.path();
    const QString missing = home.filePath("not-there");
    // An existing start is passed to the picker unchanged and kept on cancel; a missing start is
    // passed as "" and the folder is cleared even on cancel. A chosen folder loses a trailing
    // slash unless it is the root "/".
    const Case cases[] = {
        {"existing start, choice", existing, "/srv/out", true, existing, "/srv/out"},
        {"trailing slash dropped", existing, "/srv/out/", true, existing, "/srv/out"},
        {"root stays root", existing, "/", true, existing, "/"},
        {"cancel keeps the start", existing, "", false, existing, existing},
        {"missing start is cleared", missing, "", false, "", ""},
        {"missing start, choice", missing, "/srv/x", true, "", "/srv/x"},
        {"a file is no folder", home.filePath("data"), "", false, home.filePath("data"),
         home.filePath("data")},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh ScriptedUi; an empty answer enqueues nothing, which the table
        // marks as cancel.
        ScriptedUi ui;
        if (!c.answer.isEmpty())
            ui.folderAnswers.enqueue(c.answer);
        QString folder = c.folderIn;
        EXPECT_EQ(browseForFolder("Select an output folder for output files", "", folder), c.expectedResult)
            << c.what;
        EXPECT_EQ(folder, c.expectedFolder) << c.what;
        // Each browse must ask the picker exactly once, with the given caption and an empty root
        // text.
        ASSERT_EQ(ui.calls.size(), 1) << c.what;
        EXPECT_EQ(ui.calls[0].kind, "folder");
        EXPECT_EQ(ui.calls[0].caption, "Select an output folder for output files");
        EXPECT_EQ(ui.calls[0].text, "") << c.what; // the root
        EXPECT_EQ(ui.calls[0].folderIn, c.expectedStart) << c.what;
    }
}

} // namespace
