// The batch list with the real in-process decoder on generated files: adding,
// probing into the cells, failures, removal and selection, adding a folder.
#include "workspaces/batch/batchlist.h"

#include "engine/decoder.h"
#include "support/media.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

std::string str(const QString& s) {
    return s.toStdString();
}

// A copy of the 2 s 320 x 240 H.264/AAC clip under name in dir.
QString clipCopy(const QString& dir, const QString& name) {
    const QString path = dir + "/" + name;
    EXPECT_TRUE(QFile::copy(media::h264Aac(), path)) << path.toStdString();
    return path;
}

class BatchListTest : public testing::Test {
protected:
    // Adds a folder as "Add Video Files from Folder" does and waits until
    // the list has added every queued file; the rows that stayed.
    int addFolder(QString& lastAddFolder) {
        QSignalSpy finished(&list, &BatchList::addingFinished);
        if (list.addFolder(lastAddFolder) == 0)
            return 0;
        EXPECT_TRUE(finished.wait(60000));
        return finished.isEmpty() ? -1 : finished.last()[0].toInt();
    }

    ScriptedUi ui;
    TFFDecoder decoder;
    bool selectingForJob = false;
    BatchList list{decoder, selectingForJob};
    QSignalSpy sizes{&list, &BatchList::sourceSizeFound};
    QSignalSpy totals{&list, &BatchList::totalTextChanged};
    QString dir = media::tempDir();
};

} // namespace

TEST_F(BatchListTest, AddFileProbesIntoTheCells) {
    const QString clip = clipCopy(dir, "clip.MP4");
    ASSERT_TRUE(list.addFile(clip));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.selectedRow(), 0);
    const BatchRow& row = list.row(0);
    EXPECT_EQ(str(row.path), str(clip));
    EXPECT_EQ(str(row.cells.frameSize), "320 x 240");
    EXPECT_EQ(str(row.cells.fileSize), str(fileSizeCell(QFileInfo(clip).size())));
    EXPECT_EQ(str(row.cells.time), "00:00:02.000");
    EXPECT_EQ(str(row.cells.format), "h264");
    // The model shows the same texts under the five column titles.
    EXPECT_EQ(list.columnTitles(), (QStringList{"Files", "Frame Size", "File Size", "Time", "Format"}));
    EXPECT_EQ(list.headerData(2, Qt::Horizontal).toString(), "File Size");
    EXPECT_EQ(list.data(list.index(0, BatchList::FilesColumn)).toString(), clip);
    EXPECT_EQ(list.data(list.index(0, BatchList::FrameSizeColumn)).toString(), "320 x 240");
    // Offered to the custom size fields and the total label.
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes[0][0].toInt(), 320);
    EXPECT_EQ(sizes[0][1].toInt(), 240);
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(totals[0][0].toString(), "Total Video Files: 1");
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(BatchListTest, UnknownDurationShowsNotAvailable) {
    const QString raw = media::fixture("raw_160x120.h264",
                                       {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1",
                                        "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    ASSERT_TRUE(list.addFile(raw));
    const BatchCells& cells = list.row(0).cells;
    EXPECT_EQ(str(cells.frameSize), "160 x 120");
    EXPECT_EQ(str(cells.fileSize), str(fileSizeCell(QFileInfo(raw).size())));
    EXPECT_EQ(str(cells.time), "N/A");
    EXPECT_EQ(str(cells.format), "N/A");
}

TEST_F(BatchListTest, RefusedAndFailingFiles) {
    const QString good = clipCopy(dir, "good.avi");
    const QString notMedia = dir + "/broken.avi";
    {
        QFile f(notMedia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a video");
    }
    const QString soundOnly = dir + "/sound.mpg";
    ASSERT_TRUE(QFile::copy(media::audioOnlyMpg(), soundOnly));

    ASSERT_TRUE(list.addFile(good));
    totals.clear();
    const struct {
        QString path;
        QString message;
        int selectedAfter; // a refused name changes nothing; a failed probe leaves no selection
    } rows[] = {
        {dir + "/notes.txt", "Please load video file", 0},
        {dir + "/README", "Please load video file", 0},
        {notMedia, "File load error: " + notMedia, -1},
        {dir + "/missing.mkv", "File load error: " + dir + "/missing.mkv", -1},
        {soundOnly, "No video stream: " + soundOnly, -1},
    };
    for (const auto& row : rows) {
        ui.clear();
        EXPECT_FALSE(list.addFile(row.path)) << str(row.path);
        ASSERT_EQ(ui.messages().size(), 1) << str(row.path);
        EXPECT_EQ(str(ui.messages()[0].text), str(row.message));
        EXPECT_EQ(str(ui.messages()[0].caption), "");
        EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Error);
        // The row is gone again and the label is left alone.
        EXPECT_EQ(list.paths(), QStringList{good});
        EXPECT_EQ(list.selectedRow(), row.selectedAfter);
    }
    EXPECT_EQ(totals.size(), 0);
}

TEST_F(BatchListTest, RemovalSelectsANeighbour) {
    const QString a = clipCopy(dir, "a.mp4");
    const QString b = clipCopy(dir, "b.mp4");
    const QString c = clipCopy(dir, "c.mp4");
    for (const QString& p : {a, b, c})
        ASSERT_TRUE(list.addFile(p));
    EXPECT_EQ(list.selectedRow(), 2);

    // The last row: the new last row is selected and probed again.
    sizes.clear();
    list.removeSelected();
    EXPECT_EQ(list.paths(), (QStringList{a, b}));
    EXPECT_EQ(list.selectedRow(), 1);
    EXPECT_EQ(sizes.size(), 1);

    // A middle row: the row that followed takes its place and is selected.
    ASSERT_TRUE(list.addFile(c));
    ASSERT_TRUE(list.selectRow(1));
    list.removeSelected();
    EXPECT_EQ(list.paths(), (QStringList{a, c}));
    EXPECT_EQ(list.selectedRow(), 1);
    EXPECT_EQ(totals.last()[0].toString(), "Total Video Files: 2");

    // No selected row (a failed add leaves none): Remove does nothing.
    ASSERT_FALSE(list.addFile(dir + "/missing.mp4"));
    ASSERT_EQ(list.selectedRow(), -1);
    totals.clear();
    list.removeSelected();
    EXPECT_EQ(list.paths(), (QStringList{a, c}));
    EXPECT_EQ(totals.size(), 0);

    // Down to the only row, then none: the label is cleared.
    ASSERT_TRUE(list.selectRow(0));
    list.removeSelected();
    EXPECT_EQ(list.paths(), QStringList{c});
    EXPECT_EQ(list.selectedRow(), 0);
    list.removeSelected();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.selectedRow(), -1);
    EXPECT_EQ(totals.last()[0].toString(), "");
    list.removeSelected(); // empty list: nothing happens
    EXPECT_EQ(list.count(), 0);
}

TEST_F(BatchListTest, SelectionForAJobLeavesFieldsAndLabelAlone) {
    const QString a = clipCopy(dir, "a.mp4");
    ASSERT_TRUE(list.addFile(a));
    ASSERT_TRUE(list.addFile(media::h264Aac10s()));
    sizes.clear();
    totals.clear();
    selectingForJob = true;
    ASSERT_TRUE(list.selectRow(0));
    selectingForJob = false;
    EXPECT_EQ(sizes.size(), 0);
    EXPECT_EQ(totals.size(), 0);
    // The decoder now describes the selected row's file.
    EXPECT_EQ(decoder.videoInfo().width, 320);
    EXPECT_EQ(str(list.row(0).cells.frameSize), "320 x 240");

    // A row that comes back to the selection is probed again, its cells redone.
    QFile::remove(a);
    ASSERT_TRUE(QFile::copy(media::h264Aac10s(), a));
    ASSERT_TRUE(list.selectRow(0));
    EXPECT_EQ(str(list.row(0).cells.frameSize), "160 x 120");
    EXPECT_EQ(str(list.row(0).cells.time), "00:00:10.000");
}

TEST_F(BatchListTest, AddFolderTakesTheVideoFilesOfOneFolder) {
    const QString folder = dir + "/clips";
    ASSERT_TRUE(QDir().mkpath(folder + "/sub.mp4")); // a folder with a video's name
    const QString a = clipCopy(folder, "a.mkv");
    const QString b = clipCopy(folder, "B.AVI");
    clipCopy(folder, "c.txt");
    clipCopy(folder, "noextension");
    clipCopy(folder + "/sub.mp4", "deep.mp4");
    QString lastAddFolder = dir + "/nowhere";

    // Cancel: nothing happens, the remembered folder stays.
    EXPECT_EQ(addFolder(lastAddFolder), 0);
    EXPECT_EQ(str(lastAddFolder), str(dir + "/nowhere"));
    ASSERT_EQ(ui.calls.size(), 1);
    EXPECT_EQ(str(ui.calls[0].kind), "folder");
    EXPECT_EQ(str(ui.calls[0].caption), "");
    EXPECT_EQ(str(ui.calls[0].folderIn), ""); // a folder that does not exist is not offered

    ui.clear();
    ui.folderAnswers.enqueue(folder);
    EXPECT_EQ(addFolder(lastAddFolder), 2);
    EXPECT_EQ(str(lastAddFolder), str(folder));
    QStringList added = list.paths();
    added.sort();
    EXPECT_EQ(added, (QStringList{b, a}));
    EXPECT_EQ(list.selectedRow(), 1);
    EXPECT_EQ(totals.last()[0].toString(), "Total Video Files: 2");
    EXPECT_TRUE(ui.messages().isEmpty());

    // Starting from the remembered folder; one holding only a folder adds nothing.
    const QString onlyFolders = dir + "/only";
    ASSERT_TRUE(QDir().mkpath(onlyFolders + "/x.avi"));
    ui.clear();
    ui.folderAnswers.enqueue(onlyFolders);
    EXPECT_EQ(addFolder(lastAddFolder), 0);
    EXPECT_EQ(str(ui.calls[0].folderIn), str(folder));
    EXPECT_EQ(list.count(), 2);
    EXPECT_TRUE(ui.messages().isEmpty());

    // A folder named with its trailing "/" gives names with one "/".
    QStringList again = BatchList::folderVideoFiles(folder + "/");
    again.sort();
    EXPECT_EQ(again, (QStringList{b, a}));
}

TEST_F(BatchListTest, ClearAllEmptiesListAndLabel) {
    ASSERT_TRUE(list.addFile(clipCopy(dir, "a.mp4")));
    ASSERT_TRUE(list.addFile(clipCopy(dir, "b.mp4")));
    list.clearAll();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.selectedRow(), -1);
    EXPECT_EQ(totals.last()[0].toString(), "");
}
