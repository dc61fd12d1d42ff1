// The list file: what is written, the read rules, the round trip through
// the lists, and the failures that must leave files and lists whole.

#include "workspaces/images_to_video/listfile.h"
#include "workspaces/images_to_video/naturalorder.h"
#include "workspaces/images_to_video/pathlist.h"

#include "common/extlists.h"
#include "support/media.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

// Reads the whole file, or returns a marker that matches no list bytes when the file cannot be
// opened, so a lost file fails the comparisons.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // The flush is part of the result, so a write that fails only when the buffer is flushed is
    // also reported.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

} // namespace

TEST(ListFile, WritesEveryRowWithCrLfAsUtf8) {
    // An empty list writes nothing, not a lone line end. Rows are kept exactly as given, the
    // leading space included, and each ends with CR LF.
    EXPECT_EQ(listFileBytes({}), QByteArray());
    EXPECT_EQ(listFileBytes({"/a/b.jpg", " /Grüße/c.png"}), QByteArray("/a/b.jpg\r\n /Gr\xC3\xBC\xC3\x9F"
                                                                       "e/c.png\r\n"));
}

// Each case reads bytes against one extension list. A CR not followed by LF is dropped inside a
// row, Ctrl-Z stops reading, a UTF-8 BOM is skipped and leading spaces stay. "b.jpg " with its
// trailing space is not kept, and .JPG matches, so matching ignores case here.
TEST(ListFile, ReadRules) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QString exts;
        QStringList rows;
    } cases[] = {
        {"crlf", "a.jpg\r\nb.png\r\n", imageExts, {"a.jpg", "b.png"}},
        {"lf, no final end", "a.jpg\nb.png", imageExts, {"a.jpg", "b.png"}},
        {"lone cr dropped", "a\r.jpg\r\nb.png\r\r\n", imageExts, {"a.jpg", "b.png"}},
        {"ctrl-z ends",
         "a.jpg\r\n\x1A"
         "b.png\r\n",
         imageExts,
         {"a.jpg"}},
        {"bom ignored",
         "\xEF\xBB\xBF"
         "a.jpg\r\n",
         imageExts,
         {"a.jpg"}},
        {"untrimmed, empty skipped", "  a.jpg\r\n\r\n\r\nb.jpg \r\n", imageExts, {"  a.jpg"}},
        {"other extensions skipped", "a.jpg\r\nnotes.txt\r\nc.mp3\r\n", imageExts, {"a.jpg"}},
        {"audio list keeps audio", "a.jpg\r\nnotes.txt\r\nc.mp3\r\n", audioInputExts, {"c.mp3"}},
        {"utf-8",
         "/Gr\xC3\xBC\xC3\x9F"
         "e.JPG\n",
         imageExts,
         {QStringLiteral("/Grüße.JPG")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listFileRows(c.bytes, c.exts), c.rows);
    }
}

// Rows are saved in insertion order, not sorted, and read back the same way. The row put into
// loaded beforehand is gone afterwards, so loading replaces the list, and the last row ends up
// selected.
TEST(ListFile, SavedListLoadsBackInOrder) {
    const QString dir = media::tempDir() + "/";
    ScriptedUi ui;
    PathList list(pairsAudioListConfig());
    for (const QString n : {"z 2.mp3", "a 10.wav"}) {
        ASSERT_TRUE(writeBytes(dir + n, "x"));
        list.append(dir + n);
    }
    ui.saveAnswers.enqueue(dir + "AudioList.lst");
    list.saveList();
    EXPECT_EQ(contents(dir + "AudioList.lst"), listFileBytes(list.rows()));

    PathList loaded(pairsAudioListConfig());
    loaded.append(dir + "z 2.mp3");
    ui.openAnswers.enqueue({dir + "AudioList.lst"});
    loaded.loadList();
    EXPECT_EQ(loaded.rows(), list.rows());
    EXPECT_EQ(loaded.selected(), 1);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST(ListFile, AFileThatCannotBeReadLeavesTheListAsItWas) {
    const QString dir = media::tempDir() + "/";
    ASSERT_TRUE(writeBytes(dir + "a.mp3", "x"));
    ASSERT_TRUE(QDir(dir).mkdir("folder.lst"));
    // A missing file and a folder both fail to read. The rows and the selection stay as they were,
    // and a single message with the caption Error gives the path followed by a reason after the
    // colon.
    for (const QString name : {"missing.lst", "folder.lst"}) {
        SCOPED_TRACE(name.toStdString());
        ScriptedUi ui;
        PathList list(pairsAudioListConfig());
        list.append(dir + "a.mp3");
        list.select(0);
        ui.openAnswers.enqueue({dir + name});
        list.loadList();
        EXPECT_EQ(list.rows(), QStringList{dir + "a.mp3"});
        EXPECT_EQ(list.selected(), 0);
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages()[0].text.startsWith("Cannot read the list file " + dir + name + ": "));
        EXPECT_GT(ui.messages()[0].text.size(),
                  QString("Cannot read the list file " + dir + name + ": ").size());
        EXPECT_EQ(ui.messages()[0].caption, "Error");
    }
}

// A save onto a full file system: a tmpfs of 16 KiB holding an old list and
// a filler that takes the rest of the space. Mounting needs the right to
// mount; without it the test is skipped, and the file-size limit test below
// covers the same path on any file system.
TEST(ListFile, SaveOntoAFullDiskReportsTheErrorAndKeepsTheOldList) {
    const QString dir = media::tempDir() + "/disk";
    ASSERT_TRUE(QDir().mkpath(dir));
    // Mounting needs privilege, and the skip keeps the test from failing where that privilege is
    // missing.
    if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const QByteArray old = listFileBytes({"/old/one.jpg", "/old/two.jpg"});
    ASSERT_TRUE(writeBytes(dir + "/ImageList.lst", old));
    {
        QFile filler(dir + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'f');
        // Writes 1 KiB blocks until a write or a flush fails, which leaves the tmpfs full.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    ScriptedUi ui;
    PathList list(slideshowImageListConfig());
    // 200 rows of 20 to 22 bytes each need about 4.3 KB, more than the full disk has left.
    for (int i = 0; i < 200; ++i)
        list.append(QString("/new/picture-%1.jpg").arg(i));
    ui.saveAnswers.enqueue(dir + "/ImageList.lst");
    list.saveList();
    const QByteArray after = contents(dir + "/ImageList.lst");
    const QStringList texts = ui.messageTexts();
    ::umount2(QFile::encodeName(dir).constData(), MNT_DETACH);
    // The old list must survive byte for byte, so a failed save may not truncate it or leave it
    // half written.
    EXPECT_EQ(after, old);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith("Cannot save the list file " + dir + "/ImageList.lst: "));
    // The reason comes from the system error, here the text for ENOSPC.
    EXPECT_TRUE(texts[0].contains("No space left on device")) << texts[0].toStdString();
}

// The same failure without mounting: the process's file-size limit makes
// the write fail part way, as a full disk does.
TEST(ListFile, SaveCutShortKeepsTheOldList) {
    const QString path = media::tempDir() + "/ImageList.lst";
    const QByteArray old = listFileBytes({"/old/one.jpg"});
    ASSERT_TRUE(writeBytes(path, old));
    QStringList rows;
    // The 400 rows take 8690 bytes (13 for /new/picture-, 1 to 3 digits, 4 for .jpg and 2 for CR
    // LF), well over the 1024-byte limit set below.
    for (int i = 0; i < 400; ++i)
        rows.append(QString("/new/picture-%1.jpg").arg(i));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1024;
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; with the signal
    // ignored, the write instead fails with EFBIG.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = saveListFile(path, rows, error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(path), old);
    // Only the list remains in the folder, so the failed save left no other file behind.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"ImageList.lst"});
}

// Digit runs compare by value: img2 and img02x share the value 2 yet keep the order shown, and
// img10 comes last. Letters compare without case, and the result is the same for the C, German and
// system locales and for the default.
TEST(NaturalOrder, DigitRunsByValueLettersWithoutCase) {
    QStringList names{"img10.jpg", "B2.png", "img2.jpg", "b10.png", "IMG1.jpg", "img02x.jpg", "a.png"};
    const QStringList expected{"a.png",    "B2.png",     "b10.png",  "IMG1.jpg",
                               "img2.jpg", "img02x.jpg", "img10.jpg"};
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German), QLocale::system()}) {
        SCOPED_TRACE(locale.name().toStdString());
        QStringList sorted = names;
        sortNaturally(sorted, locale);
        EXPECT_EQ(sorted, expected);
    }
    QStringList sorted = names;
    sortNaturally(sorted);
    EXPECT_EQ(sorted, expected);
    // Names equal but for case come out in one order whatever the input order.
    QStringList a{"b10.png", "B10.png"};
    QStringList b{"B10.png", "b10.png"};
    sortNaturally(a);
    sortNaturally(b);
    EXPECT_EQ(a, b);
}
