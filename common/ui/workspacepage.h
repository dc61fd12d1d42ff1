#pragma once
// The one shape every workspace page has. The main window creates each page
// into its tab sheet from the list of pages (app/pagelist.cpp) and from then
// on only talks to it through this interface: it hands over the dialogs that
// are created after it and lets the page register its drop hints and the
// areas that move the window. Files dropped on the page's drop targets come
// through the drop router (common/ui/droprouter.h), one at a time. A page
// owns everything else: its controls, its settings record and its job.

#include "common/droprouting.h"

#include "common/ui/rememberedcontrols.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class DragHints;
class QSettings;
class JobRunner;
class TFFEncoder;

// Values the pages share, owned by the main window.
struct SharedValues {
    QString lastAddFolder;        // the folder last chosen by any add-from-folder command
    bool selectingForJob = false; // a job is selecting list rows: leave size fields and previews alone
    QString batchOutputFolder;    // output folder of the batch video-to-images and pairs jobs
};

// What the main window gives a page when it creates it.
struct PageContext {
    // The page's encoders in the order the page names them ("FFmux1",
    // "FFmux2" for the merge page; one for every other page). The first is
    // the page's own encoder, whose decoder probes its sources.
    QList<TFFEncoder*> encoders;
    JobRunner* jobs = nullptr;
    SharedValues* shared = nullptr;
};

class WorkspacePage : public QWidget {
    Q_OBJECT
public:
    explicit WorkspacePage(const PageContext& context, QWidget* parent = nullptr);

    // The page's own encoder.
    TFFEncoder& encoder() const { return *context_.encoders.first(); }
    const PageContext& context() const { return context_; }
    JobRunner& jobs() const { return *context_.jobs; }
    SharedValues& shared() const { return *context_.shared; }

    // Finds a window created after the main window by its form name
    // ("Teffects_cut", "Tsetcrop_cut", ...); nullptr when there is none.
    using FormLookup = std::function<QWidget*(const QString& formName)>;
    // Called once every form exists: the page takes the dialogs it uses.
    virtual void attachForms(const FormLookup& forms);
    // Called once the hint windows exist: the page registers the hints it
    // shows over its empty previews and lists.
    virtual void registerHints(DragHints& hints);
    // The group boxes and panels that move the main window when pressed.
    virtual QList<QWidget*> dragAreas() const;
    // One file dropped on target (one of the page's own targets), in the
    // order dropped, after the drop has returned and never while a job
    // runs. False when an error leaves the rest of the drop ignored.
    virtual bool takeDroppedFile(DropTarget target, const QString& path);
    // After the last file of a drop on target: the list's last step (select
    // the last row, focus the list).
    virtual void finishDrop(DropTarget target);

    // A job of any page is running (the progress dialog is up).
    bool jobRunning() const;

    // Loads the page's main input through its own open dialog (Ctrl+O);
    // false when the page has no such input.
    virtual bool openPrimary();

    // The page's choices remembered between runs, under the group the main
    // window has opened for the page. By default: the controls and parts the
    // page registered with rememberControls and rememberPart. Loaded files,
    // lists and anything a load resets are never remembered.
    virtual void saveSettings(QSettings& s) const;
    virtual void restoreSettings(const QSettings& s);

    // The ffmpeg command lines the page's job would run with its current
    // settings, in run order, shell-quoted, built by the job's own build
    // function on a scratch encoder (see previewCommands). Nothing starts,
    // and no dialog opens but the messages of the job's own checks; a name
    // the job would ask for is a placeholder. note says what the lines
    // cannot show yet (placeholders, steps decided by earlier results).
    // By default the page says that its commands are decided when the job
    // runs.
    virtual QStringList commandPreview(QString* note);

protected:
    // On its first showing the page chains its controls' Tab order in
    // reading order (common/ui/taborder.h), once its layouts are complete.
    void showEvent(QShowEvent* event) override;

    // widget (the page itself or one of its controls) takes file drops for
    // target, on itself and on its children.
    void acceptDropsOn(DropTarget target, QWidget* widget);

    // Controls whose state is remembered under their objectNames.
    void rememberControls(std::initializer_list<QWidget*> controls);
    // A part that saves and restores itself (the output panel).
    void rememberPart(std::function<void(QSettings&)> save, std::function<void(const QSettings&)> restore);
    // A part with saveSettings(QSettings&) and restoreSettings(const QSettings&).
    template <class Part> void rememberPart(Part* part) {
        rememberPart([part](QSettings& s) { part->saveSettings(s); },
                     [part](const QSettings& s) { part->restoreSettings(s); });
    }

private:
    PageContext context_;
    RememberedControls remembered_;
    bool tabsOrdered_ = false;
    QList<std::pair<std::function<void(QSettings&)>, std::function<void(const QSettings&)>>> parts_;
};
