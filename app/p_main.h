#pragma once
// The main window: the workspace pages on a page control with picture tabs,
// one encoder per workspace, the menu, the job state every workspace's job
// shares, window dragging and the drop hints. It knows the pages only through
// their common interface (common/ui/workspacepage.h) and the list of pages
// (app/pagelist.cpp).

#include "app/libraries.h"
#include "app/pagecontrol.h"
#include "app/windowdrag.h"
#include "common/ui/draghints.h"
#include "common/ui/jobrunner.h"
#include "common/ui/workspacepage.h"

#include <QMainWindow>

class QAction;
class QMenu;
class QSettings;
class TFFEncoder;
struct Forms;

// The help page "Help Contents" opens.
inline constexpr char kHelpUrl[] = "https://korvanta.org/help/";

class Tmain : public QMainWindow {
    Q_OBJECT
public:
    // Loads the media libraries from folders; when that fails the process
    // ends right here, after "load DLL error!", before anything is shown.
    explicit Tmain(const LibraryFolders& folders = defaultLibraryFolders(), QWidget* parent = nullptr);
    ~Tmain() override;

    // One encoder per workspace, in loading order.
    TFFEncoder* FFcut = nullptr;
    TFFEncoder* FFbatch = nullptr;
    TFFEncoder* FFi2v = nullptr;
    TFFEncoder* FFi2vbb = nullptr;
    TFFEncoder* FFVCL = nullptr;   // video to images
    TFFEncoder* FFVCLbb = nullptr; // videos to images
    TFFEncoder* FFmux1 = nullptr;
    TFFEncoder* FFmux2 = nullptr;
    QList<TFFEncoder*> encoders() const;
    // The encoder with this objectName ("FFcut"); nullptr when none.
    TFFEncoder* encoder(const QString& name) const;

    PageControl* RzPageControl1 = nullptr;
    // The tab sheets in tab order: Cut Video, Batch Conversion, Video to
    // Images, Videos to Images, Images to Video, Single Images to Video,
    // Merge Video Audio.
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet6 = nullptr;
    QWidget* TabSheet8 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet7 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QList<QWidget*> tabSheets() const;
    // Puts a workspace page into its tab sheet, filling it.
    void installPage(QWidget* tabSheet, QWidget* page);

    // The pages that exist, in tab order.
    const QList<WorkspacePage*>& pages() const { return pages_; }
    // The page of type Page; nullptr when it does not exist.
    template <class Page> Page* page() const {
        for (WorkspacePage* p : pages_)
            if (auto* found = qobject_cast<Page*>(p))
                return found;
        return nullptr;
    }

    QMenu* File1 = nullptr;           // " File "
    QAction* ShowCommand1 = nullptr;  // "Show Command", Ctrl+Shift+C
    QAction* Exit1 = nullptr;         // "  Exit"
    QMenu* Help1 = nullptr;           // "Help"
    QAction* HelpContents1 = nullptr; // "Help Contents", F1
    // Ctrl+O: the current page's own loader (not shown in a menu).
    QAction* openAction = nullptr;

    // The page on the current tab; nullptr when that sheet has none.
    WorkspacePage* currentPage() const;
    void openClick();

    // What the window and its pages remember between runs: the window's
    // position and each page's choices, one group per tab sheet.
    void saveSettings(QSettings& s) const;
    void restoreSettings(QSettings& s);

    // Values shared between pages: lastAddFolder, selectingForJob,
    // batchOutputFolder.
    SharedValues& shared() { return shared_; }
    // The state of the one job that runs at a time: activeJob,
    // cancelRequested, taskPercent.
    JobState& jobState() { return jobState_; }

    QString mediaLibraryFolder; // where the libraries were looked for first
    QString programFolder;      // the folder of working files

    JobRunner& jobs() { return jobs_; }
    WindowDragger& dragger() { return dragger_; }
    DragHints& hints() { return hints_; }
    // Group boxes and panels of the pages register here to move the window.
    void installDragArea(QWidget* area) { dragger_.installDragArea(area); }

    // Called once every form exists: the progress dialog for the jobs, the
    // hint windows for the drop hints, the pages' dialogs.
    void attachForms(Forms* forms);
    Forms* forms() const { return forms_; }

    void Exit1Click();
    // "Show Command": the current page's command lines in a window.
    void ShowCommand1Click();
    void HelpContents1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createEncoders();
    void createSheets();
    void createMenu();
    void createPages();

    JobState jobState_;
    SharedValues shared_;
    QList<WorkspacePage*> pages_;
    JobRunner jobs_;
    WindowDragger dragger_;
    DragHints hints_;
    Forms* forms_ = nullptr;
    bool centred_ = false;
};
