// The path list's operations as the buttons run them: insert orders,
// removal, moves, filling to match, adding files and folders, and the
// checks, messages and size fields of showing the selected row.

#include "workspaces/images_to_video/pathlist.h"

#include "support/media.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Everything a list told its view, in order.
struct Seen {
    // Each signal is recorded as it arrives, so a test can check both the last value sent and how
    // many times a signal came.
    QStringList totals;
    std::vector<QSize> sizes;
    int previews = 0;
    int clearedPreviews = 0;
    int focus = 0;
    explicit Seen(PathList& list) {
        QObject::connect(&list, &PathList::totalTextChanged, [this](const QString& t) { totals.append(t); });
        QObject::connect(&list, &PathList::sizeFound, [this](int w, int h) { sizes.emplace_back(w, h); });
        // A null image counts as a cleared preview, and any other image as a shown one.
        QObject::connect(&list, &PathList::previewChanged,
                         [this](const QImage& i) { ++(i.isNull() ? clearedPreviews : previews); });
        QObject::connect(&list, &PathList::focusRequested, [this] { ++focus; });
    }
};

// An empty file per name in a fresh folder; returns the folder with "/".
QString filesIn(const QStringList& names) {
    // Opening each file for writing creates it empty; QFile closes it when the object goes out of
    // scope.
    const QString dir = media::tempDir() + "/";
    for (const QString& n : names) {
        QFile f(dir + n);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
    }
    return dir;
}

QString picture(const QString& path, int w = 8, int h = 6) {
    // Makes a real red picture of w x h, saved in the format Qt picks from the path's suffix, so
    // that the lists' size checks can read it.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    EXPECT_TRUE(img.save(path)) << path.toStdString();
    return path;
}

QStringList prefixed(const QString& dir, const QStringList& names) {
    QStringList out;
    for (const QString& n : names)
        out.append(dir + n);
    return out;
}

// An audio list (existence check only) holding rows with selected.
void fill(PathList& list, const QStringList& rows, int selected) {
    for (const QString& r : rows)
        ASSERT_TRUE(list.append(r));
    list.select(selected);
}

} // namespace

// With row 1 selected, X goes before B and becomes the selection, so Y then goes before X, giving
// A Y X B C with Y selected at 1. With no selection, the expected result is X first and Y at 3,
// selected.
TEST(PathList, InsertPutsEachNewRowBeforeTheSelectedOne) {
    struct Case {
        int selected;
        QStringList expected;
        int expectedSelected;
    } cases[] = {
        {1, {"A", "Y", "X", "B", "C"}, 1},
        {-1, {"X", "A", "B", "Y", "C"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        const QString dir = filesIn({"A.mp3", "B.mp3", "C.mp3", "X.mp3", "Y.mp3"});
        ScriptedUi ui;
        PathList list(pairsAudioListConfig());
        fill(list, prefixed(dir, {"A.mp3", "B.mp3", "C.mp3"}), c.selected);
        ui.openAnswers.enqueue(prefixed(dir, {"X.mp3", "Y.mp3"}));
        list.insertFiles();
        QStringList names;
        for (const QString& r : list.rows())
            names.append(QFileInfo(r).completeBaseName());
        EXPECT_EQ(names, c.expected);
        EXPECT_EQ(list.selected(), c.expectedSelected);
        EXPECT_TRUE(ui.messageTexts().isEmpty());
    }
}

// The six calls are recorded in the order they are made, and even an empty list opens each dialog.
// Filters join description and pattern with |, and the audio insert dialog has no title.
TEST(PathList, DialogsCarryTheirTitlesFiltersAndNames) {
    ScriptedUi ui;
    PathList images(slideshowImageListConfig());
    PathList audio(pairsAudioListConfig());
    images.insertFiles();
    audio.insertFiles();
    images.addFiles();
    images.loadList();
    audio.loadList();
    images.saveList();
    ASSERT_EQ(ui.calls.size(), 6);
    EXPECT_EQ(ui.calls[0].open.title, "Insert Image File");
    EXPECT_TRUE(ui.calls[0].open.filter.startsWith("All Image Files|*.bmp;*.jpg;"));
    EXPECT_TRUE(ui.calls[0].open.multiSelect);
    EXPECT_EQ(ui.calls[1].open.title, "");
    EXPECT_TRUE(ui.calls[1].open.filter.startsWith("Audio Files|*.WAV;"));
    EXPECT_TRUE(ui.calls[2].open.filter.startsWith("Image Files|*.JPG;"));
    EXPECT_EQ(ui.calls[3].open.fileName, "ImageList.lst");
    EXPECT_EQ(ui.calls[3].open.title, "Open Image List File");
    EXPECT_EQ(ui.calls[3].open.filter, "List Files (*.lst)|*.lst|All Files (*.*)|*.*|");
    EXPECT_FALSE(ui.calls[3].open.multiSelect);
    EXPECT_EQ(ui.calls[4].open.fileName, "AudioList.lst");
    EXPECT_EQ(ui.calls[4].open.title, "Open Audio List File");
    EXPECT_EQ(ui.calls[5].kind, "save");
    EXPECT_EQ(ui.calls[5].save.title, "Save List File");
    EXPECT_EQ(ui.calls[5].save.filter, "List Files (*.lst)|*.lst");
    EXPECT_EQ(ui.calls[5].save.defaultExt, "lst");
}

// Removing the last row selects the new last row, and removing the first keeps 0. Moving up from
// the top or down from the bottom changes nothing. A copy goes to the end and is selected. With
// nothing selected, remove and copy do nothing.
TEST(PathList, RemoveAndMoveKeepTheSelectionRules) {
    struct Case {
        const char* op;
        int selected;
        QStringList expected;
        int expectedSelected;
    } cases[] = {
        {"remove", 2, {"A", "B"}, 1},        {"remove", 0, {"B", "C"}, 0},
        {"remove", -1, {"A", "B", "C"}, -1}, {"up", 0, {"A", "B", "C"}, 0},
        {"up", 2, {"A", "C", "B"}, 1},       {"down", 2, {"A", "B", "C"}, 2},
        {"down", 0, {"B", "A", "C"}, 1},     {"copy", 1, {"A", "B", "C", "B"}, 3},
        {"copy", -1, {"A", "B", "C"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.selected));
        const QString dir = filesIn({"A.mp3", "B.mp3", "C.mp3"});
        ScriptedUi ui;
        PathList list(pairsAudioListConfig());
        fill(list, prefixed(dir, {"A.mp3", "B.mp3", "C.mp3"}), c.selected);
        const QString op = c.op;
        if (op == "remove")
            list.removeSelected();
        else if (op == "up")
            list.moveUp();
        else if (op == "down")
            list.moveDown();
        else
            list.copySelected();
        QStringList expected;
        for (const QString& n : c.expected)
            expected.append(dir + n + ".mp3");
        EXPECT_EQ(list.rows(), expected);
        EXPECT_EQ(list.selected(), c.expectedSelected);
    }
}

// fill selects the row, which sends the total; removing that row sends an empty total and one null
// preview.
TEST(PathList, RemovingTheOnlyRowEmptiesTheListAndClearsTheTotalAndPreview) {
    const QString dir = media::tempDir() + "/";
    ScriptedUi ui;
    PathList list(slideshowImageListConfig());
    Seen seen(list);
    fill(list, {picture(dir + "only.png")}, 0);
    EXPECT_EQ(seen.totals.last(), "Total Image Files: 1");
    list.removeSelected();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.selected(), -1);
    EXPECT_EQ(seen.totals.last(), "");
    EXPECT_EQ(seen.clearedPreviews, 1);
}

// A single-choice dialog opens only when audio rows outnumber image rows, and the chosen file is
// then appended audios - images times. With 2 images and 5 audio rows that makes 3 copies and 5
// rows, with the last row, index 4, selected.
TEST(PathList, FillToMatchAppendsTheChosenFileUntilTheCountsMatch) {
    struct Case {
        int images;
        int audios;
        int dialogs;
        int rowsAfter;
    } cases[] = {{2, 5, 1, 5}, {2, 2, 0, 2}, {3, 2, 0, 3}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.images) + " vs " + std::to_string(c.audios));
        const QString dir = media::tempDir() + "/";
        ScriptedUi ui;
        PathList images(pairsImageListConfig());
        PathList audio(pairsAudioListConfig());
        for (int i = 0; i < c.images; ++i)
            images.append(picture(dir + QString("i%1.png").arg(i)));
        const QString sound = filesIn({"a.mp3"}) + "a.mp3";
        for (int i = 0; i < c.audios; ++i)
            audio.append(sound);
        // A tall picture, so the size report shows which file was shown.
        const QString filler = picture(dir + "filler.png", 16, 8000);
        ui.openAnswers.enqueue({filler});
        Seen seen(images);
        images.fillToMatch(audio);
        EXPECT_EQ(ui.calls.size(), c.dialogs);
        EXPECT_EQ(images.count(), c.rowsAfter);
        if (c.dialogs) {
            EXPECT_FALSE(ui.calls[0].open.multiSelect);
            EXPECT_EQ(images.rows().count(filler), c.audios - c.images);
            EXPECT_EQ(images.selected(), c.rowsAfter - 1);
            // A 16 x 8000 picture puts 20 and 8000 into the size fields.
            ASSERT_EQ(seen.sizes.size(), 1u);
            // Only one size report arrives although three rows were added, so only the selected
            // last row is shown.
            EXPECT_EQ(seen.sizes[0], QSize(20, 8000));
            EXPECT_EQ(images.shownSize(), QSize(16, 8000));
        }
    }
}

// The dialog answer holds a, b.txt and c.jpg. b.txt stops the add, so c.jpg, though a picture, is
// never added, and a is left unselected.
TEST(PathList, AddFilesStopsAtTheFirstFileNotAccepted) {
    const QString dir = media::tempDir() + "/";
    ScriptedUi ui;
    PathList list(slideshowImageListConfig());
    const QString a = picture(dir + "a.jpg");
    const QString tif = picture(dir + "photo.TIF");
    ui.openAnswers.enqueue({a, dir + "b.txt", picture(dir + "c.jpg")});
    list.addFiles();
    EXPECT_EQ(list.rows(), QStringList{a});
    EXPECT_EQ(list.selected(), -1);
    EXPECT_EQ(ui.messageTexts(), QStringList{"Please add image file"});
    EXPECT_EQ(ui.messages()[0].caption, "");
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Error);

    // .TIF occurs inside "*.TIFF;"; a name without an extension never passes.
    ui.clear();
    ui.openAnswers.enqueue({tif});
    list.addFiles();
    EXPECT_EQ(list.rows(), (QStringList{a, tif}));
    EXPECT_EQ(list.selected(), 1);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // A name with no extension is refused with the same message, and the list keeps its two rows.
    ui.openAnswers.enqueue({dir + "README"});
    list.addFiles();
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(ui.messageTexts(), QStringList{"Please add image file"});
}

// The folder holds b10.png, B2.png, a.txt and sub/c1.png. Only the two top-level pictures are
// added, B2 before b10 by natural order, and a.txt is skipped without a message.
TEST(PathList, AddFolderTakesAcceptedFilesInNaturalOrderWithoutSubfolders) {
    const QString dir = media::tempDir() + "/";
    ASSERT_TRUE(QDir(dir).mkdir("sub"));
    picture(dir + "b10.png");
    picture(dir + "B2.png");
    picture(dir + "sub/c1.png");
    ASSERT_TRUE(QFile(dir + "a.txt").open(QIODevice::WriteOnly));
    ScriptedUi ui;
    PathList list(slideshowImageListConfig());
    Seen seen(list);
    // The answer carries an extra slash, and lastAddFolder comes back as dir with a single
    // trailing slash.
    ui.folderAnswers.enqueue(dir + "/");
    QString lastAddFolder = "/nonexistent";
    list.addFolder(lastAddFolder);
    EXPECT_EQ(list.rows(), (QStringList{dir + "B2.png", dir + "b10.png"}));
    EXPECT_EQ(lastAddFolder, dir);
    // After adding, the last row is selected, which gives one total, one preview and one focus
    // request.
    EXPECT_EQ(list.selected(), 1);
    EXPECT_EQ(seen.totals.last(), "Total Image Files: 2");
    EXPECT_EQ(seen.previews, 1);
    EXPECT_EQ(seen.focus, 1);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST(PathList, NamesHoldingALineBreakAreRefusedWithAMessageNamingThem) {
    const QString dir = media::tempDir() + "/";
    picture(dir + "ok.png");
    // A real file whose name holds a newline.
    picture(dir + "two\nlines.png");
    ScriptedUi ui;
    PathList list(slideshowImageListConfig());
    QString last;
    ui.folderAnswers.enqueue(dir);
    list.addFolder(last);
    EXPECT_EQ(list.rows(), QStringList{dir + "ok.png"});
    ASSERT_EQ(ui.messageTexts().size(), 1);
    // The message writes the line break as a backslash followed by n.
    EXPECT_TRUE(ui.messageTexts()[0].contains("two\\nlines.png")) << ui.messageTexts()[0].toStdString();

    ui.clear();
    // append itself refuses a carriage return: it returns false and names the file with \r written
    // out.
    EXPECT_FALSE(list.append(dir + "cr\rname.png"));
    EXPECT_EQ(list.count(), 1);
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts()[0].contains("cr\\rname.png"));
}

// A missing file gives a not-found message with the path and the caption Error, then the list's
// load-error message with no caption; a damaged file gives only the second message. In every case
// the row is removed, nothing stays selected, the only total sent is empty, and lists with a
// preview clear it once.
TEST(PathList, ARowThatCannotBeShownIsRemovedWithTheListsMessages) {
    struct Case {
        PathListConfig config;
        const char* file;
        bool exists;
        QStringList messages;
    };
    const std::vector<Case> cases = {
        {slideshowImageListConfig(),
         "gone.png",
         false,
         {"Can not find out the image file:", "Load image file error!"}},
        {pairsImageListConfig(),
         "gone.png",
         false,
         {"Can not find out the image file:", "Load image file error!"}},
        {pairsAudioListConfig(),
         "gone.mp3",
         false,
         {"Can not find out the audio file:", "Audio file error!"}},
        {slideshowImageListConfig(), "damaged.png", true, {"Load image file error!"}},
        {pairsImageListConfig(), "damaged.png", true, {"Load image file error!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config.objectName.toStdString() + " " + c.file);
        const QString dir = media::tempDir() + "/";
        // Image lists get a picture to keep, and the audio list gets an empty .mp3.
        const QString keep =
            c.config.exts.contains("PNG") ? picture(dir + "keep.png") : filesIn({"k.mp3"}) + "k.mp3";
        const QString path = dir + c.file;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Written so that append accepts the path; the missing cases delete it afterwards, so
            // the failure shows only on select.
            f.write("not a picture");
        }
        ScriptedUi ui;
        PathList list(c.config);
        Seen seen(list);
        list.append(keep);
        list.append(path);
        if (!c.exists)
            QFile::remove(path);
        list.select(1);
        EXPECT_EQ(list.rows(), QStringList{keep});
        EXPECT_EQ(list.selected(), -1);
        ASSERT_EQ(ui.messages().size(), c.messages.size());
        EXPECT_EQ(ui.messages()[0].text, c.exists ? c.messages[0] : c.messages[0] + path);
        EXPECT_EQ(ui.messages()[0].caption, c.exists ? "" : "Error");
        EXPECT_EQ(ui.messages().last().text, c.messages.last());
        EXPECT_EQ(ui.messages().last().caption, "");
        // Appending sends no total; the single empty total comes from the removal.
        EXPECT_EQ(seen.totals, QStringList{""});
        EXPECT_EQ(seen.clearedPreviews, c.config.hasPreview ? 1 : 0);
    }
}

// With the flag set, selecting in a pairs list reports no size and no total, but a missing file is
// still reported with two messages and removed.
TEST(PathList, WhileAJobSelectsThePairsListsOnlyCheckExistence) {
    const QString dir = media::tempDir() + "/";
    bool selectingForJob = true;
    ScriptedUi ui;
    PathList images(pairsImageListConfig());
    images.setSelectingForJob(&selectingForJob);
    Seen seen(images);
    images.append(picture(dir + "a.png"));
    images.append(dir + "missing.png");
    images.select(0);
    EXPECT_TRUE(seen.sizes.empty());
    EXPECT_TRUE(seen.totals.isEmpty());
    images.select(1);
    EXPECT_EQ(ui.messageTexts().size(), 2);
    EXPECT_EQ(images.count(), 1);

    // The slideshow list does not look at the flag.
    PathList slides(slideshowImageListConfig());
    // The same flag on the slideshow list still lets the 640 x 480 size be reported.
    slides.setSelectingForJob(&selectingForJob);
    Seen shown(slides);
    slides.append(picture(dir + "b.png", 640, 480));
    slides.select(0);
    ASSERT_EQ(shown.sizes.size(), 1u);
    EXPECT_EQ(shown.sizes[0], QSize(640, 480));
}
