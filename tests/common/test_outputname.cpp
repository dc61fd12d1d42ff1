// The checks on an output name: never the source itself, ask before replacing.
#include "common/outputname.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Each test gets a fresh temporary tree: videos/src.mp4 with known bytes, videos/other.mp4, an
// empty videos/sub, and links that reach or miss the source by different routes.
class OutputName : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        source = root + "/videos/src.mp4";
        ASSERT_TRUE(QDir().mkpath(root + "/videos/sub"));
        write(source, sourceBytes);
        write(root + "/videos/other.mp4", "other");
        // Symbolic link targets are relative, so they resolve from the link's own folder: link.mp4
        // leads to videos/src.mp4 and folderlink to the videos folder.
        ASSERT_EQ(::symlink("src.mp4", QFile::encodeName(root + "/videos/link.mp4").constData()), 0);
        ASSERT_EQ(::symlink("videos", QFile::encodeName(root + "/folderlink").constData()), 0);
        // A hard link shares the source's file, so no comparison of the path texts can match it to
        // src.mp4.
        ASSERT_EQ(
            ::link(QFile::encodeName(source).constData(), QFile::encodeName(root + "/hard.mp4").constData()),
            0);
        // The link itself is present, but the name it points at does not exist.
        ASSERT_EQ(::symlink("nowhere.mp4", QFile::encodeName(root + "/dangling.mp4").constData()), 0);
    }

    // ASSERT_TRUE in a void helper only leaves the helper; the failure is still recorded for the
    // test.
    static void write(const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Reads the source back as it is now. An unreadable source gives an empty array, which then
    // differs from sourceBytes.
    QByteArray sourceNow() const {
        QFile f(source);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString root;
    QString source;
    const QByteArray sourceBytes = "source bytes \x01\x02";
};

TEST_F(OutputName, RefusesEveryNameThatReachesTheSource) {
    const QString oldCwd = QDir::currentPath();
    // The current folder becomes videos so that the bare name "src.mp4" reaches the source; it is
    // restored after the loop.
    ASSERT_TRUE(QDir::setCurrent(root + "/videos"));
    const QString names[] = {
        source,                          // the same text
        root + "/videos/link.mp4",       // a symbolic link to it
        root + "/hard.mp4",              // a hard link to it
        root + "/videos/sub/../src.mp4", // through ".."
        root + "/videos/./src.mp4",      // through "./"
        root + "/videos//src.mp4",       // a doubled slash
        root + "/folderlink/src.mp4",    // a linked folder
        "src.mp4",                       // relative to the current folder
    };
    for (const QString& name : names) {
        // A fresh recorder for each name, so calls holds only the prompts of this one check.
        ScriptedUi ui;
        ui.confirmAnswers.enqueue(true); // a wrong "replace?" would be answered Yes
        // The source sits second in the list, so the match must be found past the first entry; a
        // refusal returns false.
        EXPECT_FALSE(checkOutputName(name, {root + "/videos/other.mp4", source})) << name.toStdString();
        // Exactly one call, the error box, with no replace question before or after it.
        ASSERT_EQ(ui.calls.size(), 1) << name.toStdString();
        EXPECT_EQ(ui.calls[0].kind, "message");
        EXPECT_EQ(ui.calls[0].text, "The target file name is as same as source file");
        EXPECT_EQ(ui.calls[0].caption, "Error");
        EXPECT_EQ(ui.calls[0].icon, MsgIcon::Error);
    }
    QDir::setCurrent(oldCwd);
    EXPECT_EQ(sourceNow(), sourceBytes);
}

TEST_F(OutputName, AsksBeforeReplacingAnExistingFile) {
    struct Case {
        QString name;
        QList<bool> answers;
        bool expected;
        bool asked;
    };
    // Rows are name, queued answers, expected result and whether the replace question must appear.
    // A dangling link counts as an existing file, and a name under missing folders is accepted
    // without a question.
    const Case cases[] = {
        {root + "/videos/new.mp4", {}, true, false},
        {root + "/videos/other.mp4", {true}, true, true},
        {root + "/videos/other.mp4", {false}, false, true},
        {root + "/dangling.mp4", {false}, false, true}, // writing would create its target
        {root + "/missing/dir/a.mp4", {}, true, false},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        for (bool a : c.answers)
            ui.confirmAnswers.enqueue(a);
        EXPECT_EQ(checkOutputName(c.name, {source}), c.expected) << c.name.toStdString();
        ASSERT_EQ(ui.calls.size(), c.asked ? 1 : 0) << c.name.toStdString();
        if (c.asked) {
            EXPECT_EQ(ui.calls[0].kind, "confirm");
            EXPECT_EQ(ui.calls[0].text, c.name + " already exists. Do you want to replace it?");
            EXPECT_EQ(ui.calls[0].caption, "");
            EXPECT_EQ(ui.calls[0].icon, MsgIcon::Question);
        }
    }
    EXPECT_EQ(sourceNow(), sourceBytes);
}

// One recorder spans all four checks, so calls accumulate in order: the plain refusal, the page's
// own refusal text, then the replace question. The empty name adds nothing, giving three.
TEST_F(OutputName, MissingFilesOwnTextsAndNoName) {
    ScriptedUi ui;
    // Neither exists: the same place by another spelling is still the source.
    EXPECT_FALSE(checkOutputName(root + "/gone/./a.mp4", {root + "/gone/a.mp4"}));
    // A page may word the refusal its own way.
    EXPECT_FALSE(
        checkOutputName(source, {source}, "The target file name is as same as source file: " + source));
    // No sources: only the existence check.
    ui.confirmAnswers.enqueue(false);
    // The source exists and no sources are given, so only the replace question comes, and the
    // queued No makes the result false.
    EXPECT_FALSE(checkOutputName(source, {}));
    // Nothing chosen: nothing to write and nothing to say.
    EXPECT_FALSE(checkOutputName("", {source}));

    ASSERT_EQ(ui.calls.size(), 3);
    EXPECT_EQ(ui.calls[0].text, "The target file name is as same as source file");
    EXPECT_EQ(ui.calls[1].text, "The target file name is as same as source file: " + source);
    EXPECT_EQ(ui.calls[2].kind, "confirm");
    EXPECT_EQ(sourceNow(), sourceBytes);
}

TEST(ConfirmReplace, ReturnsTheAnswer) {
    for (bool answer : {true, false}) {
        ScriptedUi ui;
        ui.confirmAnswers.enqueue(answer);
        EXPECT_EQ(confirmReplace("/out/a.avi"), answer);
        ASSERT_EQ(ui.calls.size(), 1);
        EXPECT_EQ(ui.calls[0].text, "/out/a.avi already exists. Do you want to replace it?");
    }
}

} // namespace
