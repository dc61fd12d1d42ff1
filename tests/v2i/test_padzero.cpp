// Zero padding of image numbers over real folders, and the planner over
// folder listings.
#include "workspaces/video_to_images/padzero.h"

#include "support/media.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Creates or truncates the file and writes the content; the file is closed when f leaves scope. An
// ASSERT inside this void helper only returns from the helper, so the calling test carries on
// after a failed open.
void touch(const QString& path, const QByteArray& content = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// Collects every file and folder directly inside the folder, without "." and "..", as a set so
// that comparisons ignore order.
QSet<QString> listing(const QString& folder) {
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(names.begin(), names.end());
}

// base-1.ext .. base-n.ext
QSet<QString> numbered(const QString& base, const QString& ext, int from, int to, int width = 0) {
    // With width 0 no zeros are added; otherwise numbers are left-padded with '0', so
    // numbered("clip.avi", "jpg", 1, 3, 2) gives clip.avi-01.jpg to clip.avi-03.jpg. When from is
    // above to, the set is empty, which is how rows with leftoverFrom 0 and leftoverTo -1 add
    // nothing.
    QSet<QString> out;
    for (int i = from; i <= to; ++i)
        out << base + '-' + QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0')) + '.' + ext;
    return out;
}

TEST(PadZero, WidthFollowsTheCountOfMatchingFiles) {
    const struct {
        const char* name;
        int count;
        int leftoverFrom, leftoverTo; // an earlier run's higher numbers
        int width;
    } rows[] = {
        {"9 files", 9, 0, -1, 1},
        {"10 files", 10, 0, -1, 2},
        {"150 files", 150, 0, -1, 3},
        {"9 new and 3 left from an earlier run", 9, 10, 12, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString dir = media::tempDir();
        for (const QString& n : numbered("clip.avi", "jpg", 1, row.count))
            touch(dir + '/' + n);
        for (const QString& n : numbered("clip.avi", "jpg", row.leftoverFrom, row.leftoverTo))
            touch(dir + '/' + n);
        // The highest number on disk: leftovers run past count when present, and -1 marks a row
        // without them.
        const int last = row.leftoverTo > 0 ? row.leftoverTo : row.count;
        QSet<QString> want;
        for (int i = 1; i <= last; ++i)
            want << QStringLiteral("clip.avi-%1.jpg").arg(i, row.width, 10, QLatin1Char('0'));
        // The format is the combo-box item "*.JPG" while the files end in lower-case ".jpg", so
        // matching has to ignore case.
        const int renamed = padZeroFolder(dir, "clip.avi", "*.JPG");
        EXPECT_EQ(listing(dir), want);
        // Only numbers with fewer digits than the width are renamed: for 150 files at width 3 that
        // is 9 one-digit plus 90 two-digit names, 99 in all; in the last row 12 names give width
        // 2, so only 1 to 9 are renamed.
        int expected = 0;
        for (int i = 1; i <= last; ++i)
            expected += QString::number(i).size() < row.width;
        EXPECT_EQ(renamed, expected);
    }
}

TEST(PadZero, OnlyMatchingFilesAreTouched) {
    const QString dir = media::tempDir();
    for (const QString& n : numbered("clip.avi", "jpg", 1, 12))
        touch(dir + '/' + n);
    touch(dir + "/clip.avi-3.png");                   // another format
    ASSERT_TRUE(QDir(dir).mkdir("clip.avi-x.jpg"));   // a folder
    ASSERT_TRUE(QDir(dir).mkdir("clip.avi-5.jpg.d")); // another folder
    touch(dir + "/CLIP.AVI-7.JPG");                   // letter case differs: matches
    touch(dir + "/other.avi-1.jpg");                  // another base
    // Only the twelve clip.avi files and CLIP.AVI-7.JPG match, 13 names, so the width is 2 and the
    // upper-case name becomes CLIP.AVI-07.JPG.
    padZeroFolder(dir, "clip.avi", "*.JPG");
    QSet<QString> want = numbered("clip.avi", "jpg", 1, 9, 2) + numbered("clip.avi", "jpg", 10, 12);
    want << "clip.avi-3.png"
         << "clip.avi-x.jpg"
         << "clip.avi-5.jpg.d"
         << "CLIP.AVI-07.JPG"
         << "other.avi-1.jpg";
    EXPECT_EQ(listing(dir), want);
    EXPECT_TRUE(QFileInfo(dir + "/clip.avi-x.jpg").isDir());
}

TEST(PadZero, BaseHoldingTheExtensionOrWildcards) {
    const QString dir = media::tempDir();
    for (const QString& n : numbered("my.png", "png", 1, 10))
        touch(dir + '/' + n);
    padZeroFolder(dir, "my.png", "*.PNG");
    EXPECT_EQ(listing(dir), numbered("my.png", "png", 1, 9, 2) + numbered("my.png", "png", 10, 10));

    // '*', '?' and '[' in a base are plain characters.
    const QString other = media::tempDir();
    for (const QString& n : numbered("a*[1]?", "jpg", 1, 10))
        touch(other + '/' + n);
    for (const QString& n : numbered("ab[1]x", "jpg", 1, 5))
        touch(other + '/' + n);
    // The five ab[1]x files must come out unchanged, so the base is compared as literal text and
    // those files neither match nor count towards the width.
    padZeroFolder(other, "a*[1]?", "*.JPG");
    EXPECT_EQ(listing(other), numbered("a*[1]?", "jpg", 1, 9, 2) + numbered("a*[1]?", "jpg", 10, 10) +
                                  numbered("ab[1]x", "jpg", 1, 5));
}

TEST(PadZero, ExistingNamesAreNeverReplaced) {
    const QString dir = media::tempDir();
    for (const QString& n : numbered("clip.avi", "jpg", 1, 10))
        touch(dir + '/' + n, "new");
    touch(dir + "/clip.avi-01.jpg", "the user's own picture");
    padZeroFolder(dir, "clip.avi", "*.JPG");
    // 11 files, width 2: clip.avi-1.jpg cannot take the user's name.
    QFile mine(dir + "/clip.avi-01.jpg");
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "the user's own picture");
    // The unpadded file keeps its old name instead of overwriting the existing padded one.
    EXPECT_TRUE(QFileInfo::exists(dir + "/clip.avi-1.jpg"));
    EXPECT_EQ(listing(dir), numbered("clip.avi", "jpg", 1, 9, 2) + numbered("clip.avi", "jpg", 10, 10) +
                                QSet<QString>{"clip.avi-1.jpg"});

    QString error;
    // The target exists, so the rename is refused and the error is filled; a missing source also
    // fails.
    EXPECT_FALSE(renameNoReplace(dir, "clip.avi-1.jpg", "clip.avi-10.jpg", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(renameNoReplace(dir, "absent.jpg", "free.jpg"));
    EXPECT_TRUE(renameNoReplace(dir, "clip.avi-1.jpg", "free.jpg"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/free.jpg"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/clip.avi-1.jpg"));
}

TEST(PadZero, PlannerOverListings) {
    // A tail that is no number gets its zeros in front: 1000 names, width 4.
    QStringList names;
    for (int i = 1; i <= 999; ++i)
        names << QStringLiteral("clip.avi-%1.jpg").arg(i);
    names << "clip.avi-abc.jpg"
          << "clip.avi-1.5.JPG"
          << "clip.avi-.txt";
    // "clip.avi-abc.jpg" and "clip.avi-1.5.JPG" match, while "clip.avi-.txt" has the wrong
    // extension, so 999 + 2 = 1001 names give width 4 and the plan keeps the input order.
    const QList<PadRename> plan = planPadZero(names, "clip.avi", "*.JPG");
    ASSERT_EQ(plan.size(), 1001);
    EXPECT_EQ(plan[0].from, "clip.avi-1.jpg");
    EXPECT_EQ(plan[0].to, "clip.avi-0001.jpg");
    EXPECT_EQ(plan[998].to, "clip.avi-0999.jpg");
    // The tail "abc" has three characters, so one zero brings it up to width 4.
    EXPECT_EQ(plan[999].to, "clip.avi-0abc.jpg");
    EXPECT_EQ(plan[1000].to, "clip.avi-01.5.JPG"); // the tail runs to the last dot
    // One name gives width 1, and "1234" is already at least that wide, so its target is empty,
    // meaning it is left as it is.
    EXPECT_TRUE(planPadZero({"clip.avi-1234.jpg"}, "clip.avi", "*.JPG")[0].to.isEmpty());

    // padWidth is the digit count of the number of names, with 0 still giving 1.
    EXPECT_EQ(padWidth(0), 1);
    EXPECT_EQ(padWidth(9), 1);
    EXPECT_EQ(padWidth(10), 2);
    EXPECT_EQ(padWidth(999), 3);
    EXPECT_EQ(padWidth(1000), 4);
    // Matching ignores letter case and accepts an empty tail after the dash, but needs the dash
    // and the exact extension.
    EXPECT_TRUE(matchesImageName("X-.JPG", "x", "jpg"));
    EXPECT_FALSE(matchesImageName("x.jpg", "x", "jpg"));
    EXPECT_FALSE(matchesImageName("x-1.jpeg", "x", "jpg"));
    // A folder that does not exist holds nothing.
    EXPECT_TRUE(padZeroCandidates("/nonexistent/folder").isEmpty());
    EXPECT_EQ(padZeroFolder("/nonexistent/folder", "x", "*.JPG"), 0);
}

} // namespace
