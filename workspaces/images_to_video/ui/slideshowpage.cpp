/*
 * Drives the slideshow page: it reads its controls into SlideshowSettings, checks them, and runs
 * the job in steps chained through timers and signals. The make button asks for the output name
 * and snapshots the settings, the path and the rows. timer_copyimage then empties the working
 * folder and starts ImageCopyStep, copyFinished adds the held last slide and starts timer_i2v, and
 * the Job calls buildTask to queue the encoder task. A failure goes through abandonRun, which
 * reports it, empties the working folder and closes the dialog. commandPreview runs the same
 * checks and builder against a scratch encoder without copying anything.
 */
#include "workspaces/images_to_video/ui/slideshowpage.h"

#include "common/extlists.h"
#include "common/folders.h"
#include "common/ui/commandpreview.h"
#include "common/ui/draghints.h"
#include "common/ui/jobrunner.h"
#include "common/ui/numberfield.h"
#include "common/ui/progressdialog.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "media/imageload.h"
#include "media/ui/previewimage.h"
#include "options/ui/outputoptionspanel.h"
#include "workspaces/images_to_video/imagecopystep.h"
#include "workspaces/images_to_video/pathlist.h"
#include "workspaces/images_to_video/slideshowjob.h"
#include "workspaces/images_to_video/ui/pathlistview.h"

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace {

const QString kError = QStringLiteral("Error");
const QString kProcessError = QStringLiteral("Process Error! Please try again!");

// A size field as it reads once left: within 20..10000, a text that is no
// number counting as the minimum.
int sizeValue(const NumberField* field) {
    bool ok = false;
    const qint64 v = field->value(&ok);
    // The value is clamped in 64 bits before the cast to int, so a huge entry cannot wrap: 99999
    // gives 10000, 5 gives 20, and text that is no number gives 20.
    return ok ? clampListSize(int(std::clamp<qint64>(v, listSizeMin, listSizeMax))) : listSizeMin;
}

// "The First Image" sizes a video output after the first picture.
bool usesFirstImageSize(const SlideshowSettings& s, const QString& output) {
    // A custom size, or an output without a listed video extension, needs no first picture.
    return !s.customSize && hasListedExt(output, videoOutputExts);
}

} // namespace

SlideshowPage::SlideshowPage(const PageContext& context, QWidget* parent)
    : WorkspacePage(context, parent), FFi2v(encoder()) {
    setObjectName(QStringLiteral("SlideshowPage"));
    // The list is built from the slideshow record, so selecting a row loads its picture for the
    // preview and reports the picture's size.
    list_ = new PathList(slideshowImageListConfig(), this);
    copyStep_ = new ImageCopyStep(this);
    createControls();
    layOutControls();
    rememberPart(soundOptions);
    rememberControls({ch_isopenvideofile});

    timer_copyimage = new QTimer(this);
    timer_copyimage->setObjectName(QStringLiteral("timer_copyimage"));
    timer_copyimage->setSingleShot(true);
    // This timer is single shot at 1 ms. btn_makeClick starts it before showing the dialog, so the
    // copy begins later from the event loop, not inside the click handler.
    timer_copyimage->setInterval(1);
    timer_i2v = new QTimer(this);
    timer_i2v->setObjectName(QStringLiteral("timer_i2v"));
    timer_ffi2v_end = new QTimer(this);
    timer_ffi2v_end->setObjectName(QStringLiteral("timer_ffi2v_end"));

    // Connected before the job's own handler: the final report empties the
    // working folder (closing the dialog) before the job decides on the end
    // message, so that message never comes in the middle of the emptying.
    connect(&FFi2v, &TFFEncoder::OnTerminate, this,
            [this](QObject*, const TTerminateInfo& info) { encoderTerminated(info); });

    Job::Setup setup;
    setup.tag = QString::fromLatin1(slideshowJobTag);
    setup.encoder = &FFi2v;
    setup.catchAll = true;
    setup.timerInterval = 2;
    // The Job receives the encoder and both timers; timer_i2vTimer and timer_ffi2v_endTimer only
    // forward their timeouts to it.
    job_ = new Job(jobs(), setup, timer_i2v, timer_ffi2v_end, this);
    job_->caption = [] { return QString::fromLatin1(slideshowStartLabel); };
    job_->build = [this](TFFEncoder& e) { return buildTask(e); };
    job_->progressRule = [this](const TProgressInfo& info) {
        JobState& state = jobs().state();
        // Reports for a task index outside the job state's percentage table are dropped.
        if (info.taskIndex < 0 || info.taskIndex >= state.taskPercent.size())
            return;
        state.taskPercent[info.taskIndex] = taskPercentOf(info.currentTime, info.totalTime);
        Tbatchaudioc* dialog = jobs().dialog();
        if (!dialog)
            return;
        // The total bar shows overallPercentOf over every task's percentage. Once the bar is above
        // 0, the label switches from the start caption to the processing label.
        dialog->progresstotal->setValue(overallPercentOf(state.taskPercent, FFi2v.taskCount()));
        if (dialog->progresstotal->value() > 0)
            dialog->Label1->setText(QString::fromLatin1(slideshowProgressLabel));
    };
    job_->endAction = [this] {
        // pending_ holds the settings read when the run began, so changing the play-afterwards box
        // during the run has no effect.
        if (pending_.playAfterwards)
            ui().openUrl(QUrl::fromLocalFile(output_));
    };

    connectControls();
}

SlideshowPage::~SlideshowPage() = default;

void SlideshowPage::registerHints(DragHints& hints) {
    // Both hints show only while the list has no rows.
    const auto empty = [this] { return list_->count() == 0; };
    hints.registerTrigger(ImageList, HintKind::Images, empty, {230, 40, ImageList});
    hints.registerTrigger(ImageEnView1, HintKind::Image, empty, {670, 60, ImageEnView1});
}

QList<QWidget*> SlideshowPage::dragAreas() const {
    return {GroupBox_images, GroupBox_output, panel_sound_i2v};
}

void SlideshowPage::connectControls() {
    connect(btn_add, &QToolButton::clicked, list_, &PathList::addFiles);
    connect(btn_openfolder, &QToolButton::clicked, this,
            [this] { list_->addFolder(shared().lastAddFolder); });
    connect(btn_copy, &QToolButton::clicked, list_, &PathList::copySelected);
    connect(btn_insert, &QToolButton::clicked, list_, &PathList::insertFiles);
    connect(btn_delete, &QToolButton::clicked, list_, &PathList::removeSelected);
    connect(btn_clear, &QToolButton::clicked, list_, &PathList::clearAll);
    connect(btn_up, &QToolButton::clicked, list_, &PathList::moveUp);
    connect(btn_down, &QToolButton::clicked, list_, &PathList::moveDown);
    connect(btn_load, &QToolButton::clicked, list_, &PathList::loadList);
    connect(btn_save, &QToolButton::clicked, list_, &PathList::saveList);
    acceptDropsOn(DropTarget::ImageList, ImageList);
    acceptDropsOn(DropTarget::ImageEnView1, ImageEnView1);

    connect(list_, &PathList::totalTextChanged, Label_Total, &QLabel::setText);
    connect(list_, &PathList::previewChanged, this, &SlideshowPage::showPreview);
    // A size the list reports for a selected picture is written into the width and height fields.
    connect(list_, &PathList::sizeFound, this, [this](int width, int height) {
        edwidth->setValue(width);
        edheight->setValue(height);
    });

    connect(chk_mixaudio, &QCheckBox::toggled, this, &SlideshowPage::chk_mixaudioClick);
    connect(radio_firstimage, &QRadioButton::toggled, this, &SlideshowPage::radio_sizeClick);
    connect(Button1, &QPushButton::clicked, this, &SlideshowPage::Button1Click);
    connect(btn_make, &QPushButton::clicked, this, &SlideshowPage::btn_makeClick);

    connect(timer_copyimage, &QTimer::timeout, this, &SlideshowPage::timer_copyimageTimer);
    connect(copyStep_, &ImageCopyStep::progress, this, [this](int position) {
        if (Tbatchaudioc* dialog = jobs().dialog())
            dialog->progresstotal->setValue(position);
    });
    connect(copyStep_, &ImageCopyStep::finished, this, &SlideshowPage::copyFinished);
    // Called once so the enabled state of the audio and size controls matches their initial
    // values.
    chk_mixaudioClick();
    radio_sizeClick();
}

void SlideshowPage::showPreview(const QImage& image) {
    // A null image leaves the preview filled black.
    ImageEnView1->fillBlack();
    if (!image.isNull())
        ImageEnView1->drawFitted(image);
}

bool SlideshowPage::takeDroppedFile(DropTarget, const QString& path) {
    // A name the list cannot keep is refused with its message: the rest of
    // the drop is ignored and no row is selected.
    return list_->append(path);
}

void SlideshowPage::finishDrop(DropTarget) {
    // Selects the last row, where appended files end up; on an empty list this passes -1.
    list_->select(list_->count() - 1);
    list_->requestFocus();
}

// --- Controls ------------------------------------------------------------

void SlideshowPage::chk_mixaudioClick() {
    const bool on = chk_mixaudio->isChecked();
    edit_mixaudio->setEnabled(on);
    Button1->setEnabled(on);
    // The panel's own rule keeps each percentage field with its "Change To".
    panel_sound_i2v->setEnabled(on);
}

void SlideshowPage::radio_sizeClick() {
    const bool custom = radio_custom->isChecked();
    edwidth->setEnabled(custom);
    edheight->setEnabled(custom);
}

void SlideshowPage::Button1Click() {
    OpenFileRequest request;
    request.title = QStringLiteral("Audio File Name");
    request.filter = QStringLiteral("Audio Files|") + audioInputExts;
    // Only the first of the chosen files is used.
    const QStringList files = ui().openFiles(request);
    if (!files.isEmpty())
        edit_mixaudio->setText(files.first());
}

SlideshowSettings SlideshowPage::settings() const {
    // The settings are read fresh at each start and each preview; the run keeps its own copy in
    // pending_.
    SlideshowSettings s;
    s.imagesPerSecond = edit_ips->text();
    s.framesPerSecond = edit_fps->text();
    s.customSize = radio_custom->isChecked();
    s.width = sizeValue(edwidth);
    s.height = sizeValue(edheight);
    s.addAudio = chk_mixaudio->isChecked();
    s.audioFile = edit_mixaudio->text();
    const OutputChoices sound = soundOptions->settings();
    s.volume = sound.volume;
    s.tempo = sound.tempo;
    s.playAfterwards = ch_isopenvideofile->isChecked();
    return s;
}

// --- The run -------------------------------------------------------------

bool SlideshowPage::startChecksPass(const SlideshowSettings& s) {
    const QString refusal = slideshowStartCheck(s, list_->count());
    if (!refusal.isEmpty()) {
        ui().message(refusal, QString(), MsgIcon::Error);
        return false;
    }
    // mkpath also succeeds when the folder already exists, so only a failed creation refuses the
    // start.
    if (!QDir().mkpath(tmpFolder())) {
        ui().message(QString::fromLatin1(slideshowTmpFolderError), kError, MsgIcon::Error);
        return false;
    }
    return true;
}

QStringList SlideshowPage::commandPreview(QString* note) {
    if (note)
        note->clear();
    const SlideshowSettings s = settings();
    if (!startChecksPass(s))
        return {};
    // The save dialog asks for the output: a name in the folder of the last
    // one, with the dialog's default extension.
    const QString folder =
        output_.isEmpty() ? QString::fromLatin1(kFolderPlaceholder) : QFileInfo(output_).absolutePath();
    const QString output = placeholderOutput(folder, slideshowSaveRequest().defaultExt);
    const QStringList rows = list_->rows();
    QStringList notes{
        placeholderNote(QStringLiteral("output name"), QStringLiteral("Create Video")),
        QStringLiteral("The pictures are first copied as numbered JPEG pictures into the working "
                       "folder, and the command reads those copies.")};
    QString stop;
    QSize firstImage;
    // rows is not empty here, because startChecksPass refused any list with fewer than two images.
    if (usesFirstImageSize(s, output)) {
        // The size the run reads when it shows the first picture.
        const ImageLoad first = loadImage(rows.first());
        if (first.ok())
            firstImage = first.image.size();
        else
            stop = ImageCopyStep::failureMessage(rows.first());
    }
    QStringList lines;
    if (stop.isEmpty()) {
        try {
            lines = previewCommands([&](TFFEncoder& scratch) {
                // The first row stands in for the sequence that is not yet written. A refusal's
                // message lands in stop.
                return queueTask(scratch, s, output, int(rows.size()), firstImage, stop, rows.first());
            });
        } catch (...) {
            // Anything the option builders throw turns into the generic process error. An example
            // is images per second "abc": it is read as 0, passes the start check, and is then
            // refused by slideshowLengthPiece.
            stop = kProcessError;
        }
    }
    if (lines.isEmpty())
        notes << QStringLiteral("The run would stop before its command: ") + stop;
    notes << QString::fromLatin1(kTemporaryOutputNote);
    if (note)
        *note = notes.join(QLatin1Char(' '));
    return lines;
}

void SlideshowPage::btn_makeClick() {
    const SlideshowSettings s = settings();
    if (!startChecksPass(s))
        return;
    const QString output = ui().saveFile(slideshowSaveRequest());
    if (output.isEmpty())
        return;
    const QFileInfo existing(output);
    // isSymLink also catches a link whose target is gone, which exists() reports as absent.
    if ((existing.exists() || existing.isSymLink()) &&
        !ui().confirm(output + QStringLiteral(" already exists.\nDo you want to replace it?"), QString(),
                      MsgIcon::Question))
        return;

    // The settings, output and rows are frozen here, so later edits to the page or the list do not
    // reach the running job.
    pending_ = s;
    output_ = output;
    rows_ = list_->rows();
    // Cancel during the copy step stops nothing: it reaches this workspace's
    // idle encoder, and the start step clears the request.
    JobState& state = jobs().state();
    state.activeJob = QString::fromLatin1(slideshowJobTag);
    state.cancelRequested = false;
    timer_copyimage->start();
    jobs().showDialogModal(QString::fromLatin1(slideshowCopyLabel));
}

void SlideshowPage::timer_copyimageTimer() {
    timer_copyimage->stop();
    // Copies left by a run that ended abnormally would add slides.
    emptyFolder(tmpFolder());
    copyStep_->start(rows_, tmpFolder());
}

void SlideshowPage::copyFinished(bool ok, const QString& message) {
    // A successful copy still fails here when the extra copy of the last picture cannot be
    // written; that case reports the last row's copy failure.
    if (ok && holdLastSlide(tmpFolder(), int(rows_.size()))) {
        timer_i2v->start();
        return;
    }
    ui().message(ok ? ImageCopyStep::failureMessage(rows_.last()) : message, QString(), MsgIcon::Error);
    abandonRun();
}

void SlideshowPage::timer_i2vTimer() {
    job_->startTimerFired();
}

bool SlideshowPage::buildTask(TFFEncoder& encoder) {
    try {
        QSize firstImage;
        if (usesFirstImageSize(pending_, output_)) {
            // Shows the first picture and puts its size into the size fields.
            list_->select(0);
            firstImage = list_->shownSize();
            if (!firstImage.isValid()) {
                abandonRun();
                return false;
            }
        }
        QString message;
        // On a refusal, queueSlideshowTask has already removed its task. Its message is shown
        // before abandonRun's Process Error.
        if (!queueTask(encoder, pending_, output_, int(rows_.size()), firstImage, message)) {
            ui().message(message, QString(), MsgIcon::Error);
            abandonRun();
            return false;
        }
        return true;
    } catch (...) {
        // A throw from the option builders becomes an abandoned run instead of leaving buildTask.
        abandonRun();
        return false;
    }
}

bool SlideshowPage::queueTask(TFFEncoder& encoder, const SlideshowSettings& s, const QString& output,
                              int imageCount, QSize firstImage, QString& message,
                              const QString& sequenceStandIn) {
    // The copies always live in tmpFolder(), so the preview and the run build the same pattern.
    return queueSlideshowTask(encoder, s, tmpFolder(), imageCount, output, firstImage, message,
                              sequenceStandIn);
}

void SlideshowPage::abandonRun() {
    ui().message(kProcessError, kError, MsgIcon::Error);
    // The copies are removed so the next run does not pick them up; the dialog is handed to
    // emptyFolder before it is closed.
    emptyFolder(tmpFolder(), jobs().dialog());
    jobs().closeDialog();
}

void SlideshowPage::encoderTerminated(const TTerminateInfo& info) {
    // Only a report that did not fail and carries no task index, the final one, empties the folder
    // here. A failure or a single task's report leaves the copies in place.
    if (info.failed || info.taskIndex >= 0)
        return;
    emptyFolder(tmpFolder(), jobs().dialog());
}

void SlideshowPage::timer_ffi2v_endTimer() {
    job_->endTimerFired();
}
