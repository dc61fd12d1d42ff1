/*
 * Implements each UiServices call with a modal Qt box or file dialog whose parent comes from
 * parentWindow(), which uses the window handed in and otherwise the first QMainWindow among the
 * top-level widgets. message, report and confirm build a QMessageBox that shows its text as plain
 * text, and report also tells whether its Open Folder button was the one clicked. The three file
 * dialogs share a folder memory: folderKey names a settings key, startFolder reads it only when
 * the caller names no folder, and rememberFolder writes the chosen folder back after an accepted
 * dialog. With no settings store set, nothing is read or written.
 */
#include "common/ui/qtuiservices.h"

#include "common/dialogfilters.h"
#include "common/settingsstore.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

namespace {

// MsgIcon::None breaks out of the switch and reaches the NoIcon return below.
QMessageBox::Icon boxIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Texts carry file names, which must show as written even when they look
// like markup.
void showPlain(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
}

} // namespace

QtUiServices::QtUiServices(QWidget* parent) : parent_(parent) {}

// parent_ is a QPointer, so a parent window that has been destroyed reads as null here and the
// search takes over; a null result gives an unparented box.
QWidget* QtUiServices::parentWindow() const {
    if (parent_)
        return parent_;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

void QtUiServices::message(const QString& text, const QString& caption, MsgIcon icon) {
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, parentWindow());
    showPlain(box);
    box.exec();
}

bool QtUiServices::report(const MessageReport& report) {
    QMessageBox box(boxIcon(report.icon), report.caption, report.text, QMessageBox::Ok, parentWindow());
    showPlain(box);
    if (!report.informativeText.isEmpty())
        box.setInformativeText(report.informativeText);
    if (!report.detailedText.isEmpty())
        box.setDetailedText(report.detailedText);
    // openFolder stays null when the report names no folder, so the return below is false without
    // looking at clickedButton.
    QPushButton* openFolder = nullptr;
    if (!report.openFolder.isEmpty()) {
        openFolder = box.addButton(QStringLiteral("Open Folder"), QMessageBox::ActionRole);
        openFolder->setObjectName(QStringLiteral("openFolderButton"));
    }
    // Enter and Escape both land on OK, so true comes only from pressing Open Folder itself.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return openFolder && box.clickedButton() == openFolder;
}

bool QtUiServices::confirm(const QString& text, const QString& caption, MsgIcon icon) {
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, parentWindow());
    showPlain(box);
    // Enter answers Yes, while Escape answers No, so dismissing the question counts as No.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString QtUiServices::folderKey(const QString& kind, const QString& filter) {
    // The kind of file from the filter's first description: "Video Files" -> "video".
    QString what = filter.section('|', 0, 0).section(' ', 0, 0).toLower();
    // Only letters and digits are kept: a description "Audio/Video Files" gives "audiovideo". An
    // empty filter leaves what empty and the key is plain "folders/open".
    what.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    return QStringLiteral("folders/") + kind + (what.isEmpty() ? QString() : '-' + what);
}

QString QtUiServices::startFolder(const QString& key, const QString& requested) const {
    // A folder named by the caller always wins; without a settings store the requested value is
    // returned as it is, even when empty.
    if (!requested.isEmpty() || !settings_)
        return requested;
    const QString folder = readText(*settings_, key, QString(), 4096);
    // A remembered folder that is no longer a directory gives an empty start, leaving the choice
    // to the dialog.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void QtUiServices::rememberFolder(const QString& key, const QString& folder) {
    if (settings_ && !folder.isEmpty())
        settings_->setValue(key, QDir::cleanPath(folder));
}

QStringList QtUiServices::openFiles(const OpenFileRequest& request) {
    // Each open filter has its own key, so video and audio opens remember separate folders.
    const QString key = folderKey(QStringLiteral("open"), request.filter);
    QFileDialog dialog(parentWindow(), request.title, startFolder(key, request.initialDir));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    // The folder of the first selected file is what is remembered.
    if (!files.isEmpty())
        rememberFolder(key, QFileInfo(files.first()).absolutePath());
    return files;
}

QString QtUiServices::saveFile(const SaveFileRequest& request) {
    // Every save dialog shares the one key "folders/save", whatever its filter.
    const QString key = folderKey(QStringLiteral("save"));
    QFileDialog dialog(parentWindow(), request.title, startFolder(key, request.initialDir));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Replacing an existing file is confirmed by the program itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // An out-of-range filterIndex, such as 5 with three filters, or a negative one selects the
        // first filter.
        const int index =
            request.filterIndex >= 0 && request.filterIndex < filters.size() ? request.filterIndex : 0;
        dialog.selectNameFilter(filters[index]);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Cancel or an empty selection returns an empty name and remembers nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    rememberFolder(key, QFileInfo(dialog.selectedFiles().constFirst()).absolutePath());
    // The name is completed from the extension of the filter left selected and from defaultExt.
    return completeSaveName(dialog.selectedFiles().constFirst(), filterExtension(dialog.selectedNameFilter()),
                            request.defaultExt);
}

bool QtUiServices::pickFolder(const QString& caption, const QString& root, QString& folder) {
    const QString key = folderKey(QStringLiteral("pick"));
    // The start is the caller's folder, else root, and only when both are empty the remembered
    // pick folder.
    const QString start = startFolder(key, folder.isEmpty() ? root : folder);
    const QString chosen =
        QFileDialog::getExistingDirectory(parentWindow(), caption, start, QFileDialog::ShowDirsOnly);
    // An empty result means the picker was cancelled; folder keeps its value.
    if (chosen.isEmpty())
        return false;
    rememberFolder(key, chosen);
    folder = chosen;
    return true;
}

bool QtUiServices::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
