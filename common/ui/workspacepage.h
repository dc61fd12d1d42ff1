#pragma once
// The one shape every workspace page has. The main window creates each page
// into its tab sheet from the list of pages (app/pagelist.cpp) and from then
// on only talks to it through this interface: it hands over the dialogs that
// are created after it, lets the page register its drop hints and the areas
// that move the window, and passes files dropped on the page. A page owns
// everything else: its controls, its settings record and its job.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class DragHints;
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
    // Files dropped on the page, in the order they were dropped. Called after
    // the drop has returned, never while a job runs.
    virtual void loadDroppedFiles(const QStringList& paths);

    // A job of any page is running (the progress dialog is up).
    bool jobRunning() const;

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
    // Accepts file drops on this widget and hands them to loadDroppedFiles
    // after the drop returns.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    PageContext context_;
};
