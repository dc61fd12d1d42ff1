// The Qt UI services: filter conversion, and the real boxes and dialogs
// answered by the test while they run modally.
#include "common/dialogfilters.h"
#include "common/extlists.h"
#include "common/ui/qtuiservices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Google Test uses these overloads to print QString and QStringList values in failure messages,
// quoted or joined with " | ".
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(" | ").toStdString() << ']';
}

namespace {

TEST(QtNameFilters, TurnsProgramFiltersIntoQtFiltersInBothCases) {
    struct Case {
        QString filter;
        QStringList expected;
    };
    // Program filters alternate a description and its patterns, split by "|", with patterns split
    // by ";". Each pattern gains its other-case forms: "*.Mp4" gives "*.Mp4 *.MP4 *.mp4", while
    // "*.*" gains none. A description with only empty patterns, or with none, yields no filter.
    const Case cases[] = {
        {"Video Files|*.AVI;*.MPG;", {"Video Files (*.AVI *.avi *.MPG *.mpg)"}},
        {"*.AVI|*.avi|*.MPG|*.mpg|", {"*.AVI (*.avi *.AVI)", "*.MPG (*.mpg *.MPG)"}},
        {"Image Files|*.JPG;|List Files|*.lst", {"Image Files (*.JPG *.jpg)", "List Files (*.lst *.LST)"}},
        {"All Files|*.*", {"All Files (*.*)"}},
        {"Mixed|*.Mp4;", {"Mixed (*.Mp4 *.MP4 *.mp4)"}},
        {"Empty|;;|Lonely", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtNameFilters(c.filter), c.expected) << c.filter.toStdString();

    // The full audio list: every item twice, the doubled "*.TTA" only once.
    const QStringList audio = qtNameFilters("Audio Files|" + audioInputExts);
    ASSERT_EQ(audio.size(), 1);
    EXPECT_TRUE(audio[0].startsWith("Audio Files (*.WAV *.wav *.WAVE *.wave *.MP3 *.mp3 "));
    EXPECT_EQ(audio[0].count("*.TTA "), 1);
    const QStringList items = splitExtList(audioInputExts);
    const QSet<QString> distinct(items.begin(), items.end());
    // The text between the first "(" and the closing ")" is the pattern list. "*.TTA " is counted
    // with its space, so the lower-case "*.tta" does not match it.
    const QString inside = audio[0].section('(', 1).chopped(1);
    // Each distinct extension appears in its two cases, so the list holds twice as many patterns
    // as there are distinct items.
    EXPECT_EQ(inside.split(' ').size(), 2 * distinct.size());
}

TEST(FilterExtension, IsThePlainExtensionOfTheFirstPattern) {
    const std::pair<QString, QString> cases[] = {
        {"*.AVI (*.avi *.AVI)", "avi"},
        {"*.MP4 (*.mp4 *.MP4)", "mp4"},
        {"*.3GP (*.3gp *.3GP)", "3gp"},
        {"All Files (*.*)", ""},
        {"Any (*)", ""},
        {"", ""},
    };
    // The result is the first pattern's extension in lower case. Wildcard-only patterns such as
    // "*.*" and "*", and an empty filter, give an empty text.
    for (const auto& [filter, ext] : cases)
        EXPECT_EQ(filterExtension(filter), ext) << filter.toStdString();
}

TEST(CompleteSaveName, AddsTheSelectedExtensionOnlyWhenNoneWasTyped) {
    struct Case {
        QString name, filterExt, defaultExt, expected;
    };
    // Fields are the typed name, the selected filter's extension, the default extension and the
    // result. A typed extension stays, and the filter's extension wins over the default. A
    // trailing dot takes the extension without doubling the dot, a dot in a folder name does not
    // count, and an empty name stays empty.
    const Case cases[] = {
        {"/o/movie", "mpg", "avi", "/o/movie.mpg"},
        {"/o/movie.mkv", "mpg", "avi", "/o/movie.mkv"},
        {"/o/movie", "", "avi", "/o/movie.avi"},
        {"/o/movie.", "mpg", "", "/o/movie.mpg"},
        {"/o.dir/movie", "mpg", "avi", "/o.dir/movie.mpg"},
        {"/o/movie", "", "", "/o/movie"},
        {"", "mpg", "avi", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(completeSaveName(c.name, c.filterExt, c.defaultExt), c.expected) << c.name.toStdString();
}

// Runs act on the next modal widget as soon as it shows; closes it if act
// left it open so that a failing test cannot hang.
void whenModal(std::function<void(QWidget*)> act) {
    // Heap-allocated because it must outlive this call. It fires every 10 ms, including inside the
    // modal's own event loop, until a modal widget appears.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Stopped and scheduled for deletion before act runs, so act runs only once even if it
        // spins the event loop itself.
        timer->stop();
        timer->deleteLater();
        act(modal);
        // A message box without the requested button, or a dialog that act left open, is rejected
        // so that the blocking call returns.
        if (modal->isVisible())
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
    });
    timer->start(10);
}

// A snapshot of a message box's title, text, icon, buttons, parent and text format, taken before
// the box closes.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
    Qt::TextFormat format = Qt::AutoText;
};

// Ignores widgets that are not message boxes. When the box lacks the requested button nothing is
// clicked, and whenModal then rejects the box.
void recordAndPress(QWidget* w, SeenBox& seen, QMessageBox::StandardButton press) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box)
        return;
    seen = {box->windowTitle(),     box->text(),         box->icon(),
            box->standardButtons(), box->parentWidget(), box->textFormat()};
    if (QAbstractButton* b = box->button(press))
        b->click();
}

TEST(QtUiServices, MessageShowsTheExactTextsOverTheMainWindow) {
    // The services get no owner here, yet the test expects each box to sit over this main window.
    QMainWindow window;
    QtUiServices services;
    // Each program icon maps to one QMessageBox icon, and the text must arrive as plain text with
    // only an Ok button.
    const std::pair<MsgIcon, QMessageBox::Icon> icons[] = {{MsgIcon::Error, QMessageBox::Critical},
                                                           {MsgIcon::Warning, QMessageBox::Warning},
                                                           {MsgIcon::Information, QMessageBox::Information},
                                                           {MsgIcon::None, QMessageBox::NoIcon}};
    for (const auto& [icon, boxIcon] : icons) {
        SeenBox seen;
        whenModal([&](QWidget* w) { recordAndPress(w, seen, QMessageBox::Ok); });
        services.message("The target file name is as same as source file", "Error", icon);
        EXPECT_EQ(seen.title, "Error");
        EXPECT_EQ(seen.text, "The target file name is as same as source file");
        EXPECT_EQ(seen.icon, boxIcon);
        EXPECT_EQ(seen.buttons, QMessageBox::Ok);
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.parent, &window);
    }
}

TEST(QtUiServices, ConfirmAnswersYesOrNo) {
    QWidget owner;
    QtUiServices services(&owner);
    // Yes must give true and No false; the box offers exactly those two buttons and has an empty
    // title.
    for (QMessageBox::StandardButton press : {QMessageBox::Yes, QMessageBox::No}) {
        SeenBox seen;
        whenModal([&](QWidget* w) { recordAndPress(w, seen, press); });
        const bool answer =
            services.confirm("a.avi already exists. Do you want to replace it?", "", MsgIcon::Question);
        EXPECT_EQ(answer, press == QMessageBox::Yes);
        EXPECT_EQ(seen.title, "");
        EXPECT_EQ(seen.text, "a.avi already exists. Do you want to replace it?");
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(seen.parent, &owner);
    }
}

// A report shows its informative line, its details and, when it names a
// folder, an Open Folder button whose press is the answer.
TEST(QtUiServices, ReportAddsDetailsAndOpenFolder) {
    QWidget owner;
    QtUiServices services(&owner);
    struct Row {
        QString folder;
        bool pressOpen;
        bool answer;
    } rows[] = {{"/tmp/out", true, true}, {"/tmp/out", false, false}, {"", false, false}};
    for (const Row& row : rows) {
        MessageReport report{"Process is finished!", "",        MsgIcon::Warning, "/tmp/out/a.mp4",
                             "line 1\nline 2",       row.folder};
        SeenBox seen;
        QString informative, detailed;
        bool hadOpen = false;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // ASSERT_TRUE here only leaves the lambda; whenModal then rejects the box.
            ASSERT_TRUE(box);
            informative = box->informativeText();
            detailed = box->detailedText();
            // The button is found by its object name, so the services must give it exactly this
            // name.
            QAbstractButton* open = box->findChild<QAbstractButton*>("openFolderButton");
            hadOpen = open != nullptr;
            if (row.pressOpen && open)
                open->click();
            else
                recordAndPress(w, seen, QMessageBox::Ok);
        });
        EXPECT_EQ(services.report(report), row.answer);
        EXPECT_EQ(informative, "/tmp/out/a.mp4");
        EXPECT_EQ(detailed, "line 1\nline 2");
        EXPECT_EQ(hadOpen, !row.folder.isEmpty());
        // When Open Folder was clicked, recordAndPress never ran, so seen is checked only on the
        // Ok rows.
        if (!row.pressOpen) {
            EXPECT_EQ(seen.text, "Process is finished!");
            EXPECT_EQ(seen.icon, QMessageBox::Warning);
            EXPECT_EQ(seen.format, Qt::PlainText);
        }
    }
}

TEST(QtUiServices, SaveDialogSelectsTheIndexedFilterAndCompletesTheName) {
    QTemporaryDir dir;
    QtUiServices services;
    // saveFilterFromList puts avi first, so index 0 selects the AVI pair.
    const SaveFilter filter = saveFilterFromList("avi", videoOutputExts);
    struct Case {
        int filterIndex;
        QString typed, expectedFilter, expectedName;
    };
    // The selected filter's extension completes a bare name, a typed ".MKV" is kept under the MPG
    // filter, and an index past the end falls back to the first filter. The result is the typed
    // name inside initialDir.
    const Case cases[] = {
        {0, "movie", "*.AVI (*.avi *.AVI)", "movie.avi"},
        {1, "movie", "*.MPG (*.mpg *.MPG)", "movie.mpg"},
        {1, "movie.MKV", "*.MPG (*.mpg *.MPG)", "movie.MKV"},
        {999, "clip", "*.AVI (*.avi *.AVI)", "clip.avi"}, // out of range: the first
    };
    for (const Case& c : cases) {
        QString title, selectedFilter;
        whenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog)
                return;
            title = dialog->windowTitle();
            selectedFilter = dialog->selectedNameFilter();
            // Type the name as a user would; selectFile() leaves a focused
            // name field alone.
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            edit->setText(c.typed);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides accept()
        });
        SaveFileRequest request;
        request.title = "Save Video File";
        request.filter = filter.filter;
        request.defaultExt = filter.defaultExt;
        request.initialDir = dir.path();
        request.filterIndex = c.filterIndex;
        EXPECT_EQ(services.saveFile(request), dir.filePath(c.expectedName)) << c.typed.toStdString();
        EXPECT_EQ(title, "Save Video File");
        EXPECT_EQ(selectedFilter, c.expectedFilter);
    }
}

TEST(QtUiServices, OpenDialogReturnsTheChosenFilesAndCancelGivesNothing) {
    QTemporaryDir dir;
    // Two videos named in different cases, and a text file; only the two typed names are chosen.
    for (const char* name : {"upper.AVI", "lower.avi", "notes.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QtUiServices services;
    OpenFileRequest request;
    request.title = "Open Video File";
    request.filter = "Video Files|" + videoInputExts;
    request.initialDir = dir.path();
    request.multiSelect = true;

    QStringList filters;
    whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog)
            return;
        filters = dialog->nameFilters();
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        // Quoted names separated by a space select several files at once in Qt's own dialog.
        edit->setText("\"upper.AVI\" \"lower.avi\"");
        static_cast<QDialog*>(dialog)->accept();
    });
    QStringList chosen = services.openFiles(request);
    // Sorted because the order of the chosen files is not part of what is checked.
    chosen.sort();
    EXPECT_EQ(chosen, QStringList({dir.filePath("lower.avi"), dir.filePath("upper.AVI")}));
    // The dialog's filters are exactly what qtNameFilters makes of the program filter.
    EXPECT_EQ(filters, qtNameFilters(request.filter));

    // Cancelling the same request must give an empty list.
    whenModal([](QWidget* w) {
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
    });
    EXPECT_TRUE(services.openFiles(request).isEmpty());
}

} // namespace

// Each kind of file dialog starts where it was last used when the caller
// names no folder; a folder the caller names wins, and a remembered folder
// that is gone is not used.
TEST(QtUiServices, DialogsStartInTheFolderLastUsedForTheirKind) {
    // The settings go to an INI file in a temporary folder, so the user's own settings are never
    // read or written.
    QTemporaryDir videos, images, settingsDir;
    for (const QString& path : {videos.filePath("clip.avi"), images.filePath("photo.jpg")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QSettings settings(settingsDir.filePath("k.conf"), QSettings::IniFormat);
    QtUiServices services;
    services.rememberFoldersIn(&settings);

    // Opens a dialog of filter in folder (empty: the dialog's choice), notes
    // where it started and chooses name, or cancels when name is empty.
    const auto open = [&](const QString& filter, const QString& folder, const QString& name) {
        QString started;
        whenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog)
                return;
            started = dialog->directory().absolutePath();
            if (name.isEmpty())
                return; // left open: rejected
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(name);
            static_cast<QDialog*>(dialog)->accept();
        });
        OpenFileRequest request;
        request.filter = filter;
        request.initialDir = folder;
        services.openFiles(request);
        return started;
    };
    const QString videoFilter = "Video Files|*.AVI;*.avi";
    const QString imageFilter = "Image Files|*.JPG;*.jpg";
    // Two accepted choices, one per kind, are what gets remembered: videos for the video filter
    // and images for the image filter.
    open(videoFilter, videos.path(), "clip.avi");
    open(imageFilter, images.path(), "photo.jpg");
    // With no folder given, each kind starts where its own last choice was made, not where the
    // most recent dialog ended.
    EXPECT_EQ(open(videoFilter, QString(), QString()), QDir(videos.path()).absolutePath());
    EXPECT_EQ(open(imageFilter, QString(), QString()), QDir(images.path()).absolutePath());
    EXPECT_EQ(open(videoFilter, images.path(), QString()), QDir(images.path()).absolutePath())
        << "the caller's folder wins";

    // The remembered folders are in the settings, under their kinds.
    EXPECT_EQ(settings.value(QtUiServices::folderKey("open", videoFilter)).toString(),
              QDir::cleanPath(videos.path()));
    EXPECT_NE(QtUiServices::folderKey("open", videoFilter), QtUiServices::folderKey("open", imageFilter));

    // A remembered folder that no longer exists must not become the starting folder.
    settings.setValue(QtUiServices::folderKey("open", videoFilter), videos.filePath("gone"));
    EXPECT_NE(open(videoFilter, QString(), QString()), videos.filePath("gone"));
}
