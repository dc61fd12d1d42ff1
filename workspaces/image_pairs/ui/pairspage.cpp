/*
 * Builds the pairs page: an image list and an audio list whose rows pair up by index, the output
 * options, and a PairsRun that runs one encoder job per pair. The constructor creates the two
 * PathList models first, then the widgets and layout, then the timers and the run. The run reads
 * the controls through the settings callback and calls forceImageNaming before each pair. "Create
 * Video" and the command preview both pass through startChecksPass first. The run then writes into
 * the same shared output folder that the page asks the user for.
 */
#include "workspaces/image_pairs/ui/pairspage.h"

#include "common/extlists.h"
#include "common/folders.h"
#include "common/ui/commandpreview.h"
#include "common/ui/draghints.h"
#include "common/ui/jobrunner.h"
#include "common/ui/numberfield.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "workspaces/image_pairs/pairjob.h"
#include "workspaces/image_pairs/ui/pairsrun.h"
#include "workspaces/images_to_video/pathlist.h"
#include "workspaces/images_to_video/pathlistconfig.h"
#include "workspaces/images_to_video/ui/pathlistview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

PairsPage::PairsPage(const PageContext& context, QWidget* parent) : WorkspacePage(context, parent) {
    setObjectName(QStringLiteral("PairsPage"));
    // The models must exist before buildLists, because each PathListView is built over a
    // dereferenced list pointer.
    imageList_ = new PathList(pairsImageListConfig(), this);
    audioList_ = new PathList(pairsAudioListConfig(), this);
    // Both lists point at one shared flag, which PairsRun raises with FlagGuard while it selects a
    // row for the job.
    imageList_->setSelectingForJob(&shared().selectingForJob);
    audioList_->setSelectingForJob(&shared().selectingForJob);
    buildLists();
    buildOptions();
    buildLayout();
    rememberControls({cb_videoformatsb, combo_namedfiles, ch_isopenfolderivb});

    // The timers are created before the run because PairsRun::Parts takes them, and its
    // constructor asserts that they are non-null and makes them single-shot.
    timer_i2vbb = new QTimer(this);
    timer_i2vbb->setObjectName(QStringLiteral("timer_i2vbb"));
    timer_ffi2vbb_end = new QTimer(this);
    timer_ffi2vbb_end->setObjectName(QStringLiteral("timer_ffi2vbb_end"));
    run_ = new PairsRun(PairsRun::Parts{&encoder(), &jobs(), &shared(), imageList_, audioList_, timer_i2vbb,
                                        timer_ffi2vbb_end},
                        this);
    // The run calls settings() at each pair, after beforePair, so the controls as they stand at
    // that moment decide that pair's task, including a naming choice that forceImageNaming has
    // just changed.
    run_->settings = [this] { return settings(); };
    run_->beforePair = [this] { forceImageNaming(); };

    connectLists();
    connectOptions();
}

PairsPage::~PairsPage() = default;

void PairsPage::registerHints(DragHints& hints) {
    // Each hint's condition is its list being empty, and it is checked through the lambda rather
    // than fixed at registration.
    hints.registerTrigger(imagelist_i2vbb, HintKind::Images, [this] { return imageList_->count() == 0; },
                          {240, 50, imagelist_i2vbb});
    hints.registerTrigger(audiolist_i2vbb, HintKind::Audios, [this] { return audioList_->count() == 0; },
                          {600, 50, audiolist_i2vbb});
}

QList<QWidget*> PairsPage::dragAreas() const {
    return {imageGroup, audioGroup, optionsGroup};
}

// The width and height are read even when "Original" is chosen; customSize decides whether they
// matter. namedByAudio is true only when the combo text equals pairsNamedByAudio exactly.
PairSettings PairsPage::settings() const {
    PairSettings s;
    s.audioDuration = radio_audioduration->isChecked();
    s.customDuration = edit_customduration->text();
    s.customSize = radio_customwh->isChecked();
    s.width = static_cast<int>(edwidthivb->value());
    s.height = static_cast<int>(edheightivb->value());
    s.framesPerSecond = edit_fpsbb->text();
    s.videoFormat = cb_videoformatsb->currentText();
    s.namedByAudio = combo_namedfiles->currentText() == QLatin1String(pairsNamedByAudio);
    s.openFolder = ch_isopenfolderivb->isChecked();
    return s;
}

// --- the lists -------------------------------------------------------------

void PairsPage::connectLists() {
    // Bundles one list with its widgets and the opposite list, so that a single wiring loop serves
    // both sides; other is used only by Fill.
    struct Side {
        PathList* list;
        PathListView* view;
        QLabel* total;
        QToolButton *add, *folder, *copy, *insert, *remove, *clear, *fill, *up, *down, *load, *save;
        PathList* other;
    };
    const Side sides[] = {
        {imageList_, imagelist_i2vbb, Label_Totalivb_image, btn_addivb_image, btn_openfolderivb_image,
         btn_copy_image, btn_insert_image, btn_deleteivb_image, btn_clearivb_image, btn_fillivb_image,
         btn_upivb_image, btn_downivb_image, btn_loadivb_image, btn_saveivb_image, audioList_},
        {audioList_, audiolist_i2vbb, Label_Totalivb_audio, btn_addivb_audio, btn_openfolderivb_audio,
         btn_copy_audio, btn_insert_audio, btn_deleteivb_audio, btn_clearivb_audio, btn_fillivb_audio,
         btn_upivb_audio, btn_downivb_audio, btn_loadivb_audio, btn_saveivb_audio, imageList_},
    };
    for (const Side& side : sides) {
        PathList* list = side.list;
        PathList* other = side.other;
        connect(list, &PathList::totalTextChanged, side.total, &QLabel::setText);
        connect(side.add, &QToolButton::clicked, list, &PathList::addFiles);
        connect(side.folder, &QToolButton::clicked, this,
                [this, list] { list->addFolder(shared().lastAddFolder); });
        connect(side.copy, &QToolButton::clicked, list, &PathList::copySelected);
        connect(side.insert, &QToolButton::clicked, list, &PathList::insertFiles);
        connect(side.remove, &QToolButton::clicked, list, &PathList::removeSelected);
        connect(side.clear, &QToolButton::clicked, list, &PathList::clearAll);
        // Fill pads this list against the other one, so the image side's Fill matches the audio
        // list and the audio side's Fill matches the image list.
        connect(side.fill, &QToolButton::clicked, list, [list, other] { list->fillToMatch(*other); });
        connect(side.up, &QToolButton::clicked, list, &PathList::moveUp);
        connect(side.down, &QToolButton::clicked, list, &PathList::moveDown);
        connect(side.load, &QToolButton::clicked, list, &PathList::loadList);
        connect(side.save, &QToolButton::clicked, list, &PathList::saveList);
    }
    acceptDropsOn(DropTarget::imagelist_i2vbb, imagelist_i2vbb);
    acceptDropsOn(DropTarget::audiolist_i2vbb, audiolist_i2vbb);
    // Only the image list reports sizes. The found size goes into the width and height fields even
    // while they are disabled, so choosing "Custom" later starts from the last found size.
    connect(imageList_, &PathList::sizeFound, this, [this](int width, int height) {
        edwidthivb->setValue(width);
        edheightivb->setValue(height);
    });
}

PathList& PairsPage::droppedList(DropTarget target) const {
    // Any target other than the audio list goes to the image list.
    return target == DropTarget::audiolist_i2vbb ? *audioList_ : *imageList_;
}

bool PairsPage::takeDroppedFile(DropTarget target, const QString& path) {
    return droppedList(target).append(path);
}

void PairsPage::finishDrop(DropTarget target) {
    PathList& list = droppedList(target);
    list.select(list.count() - 1);
    list.requestFocus();
}

// --- output options ----------------------------------------------------------

void PairsPage::connectOptions() {
    connect(radio_customduration, &QRadioButton::clicked, this, &PairsPage::radio_customdurationClick);
    connect(radio_audioduration, &QRadioButton::clicked, this, &PairsPage::radio_audiodurationClick);
    connect(radio_originalwh, &QRadioButton::clicked, this, &PairsPage::radio_originalwhClick);
    connect(radio_customwh, &QRadioButton::clicked, this, &PairsPage::radio_customwhClick);
    connect(btn_makeivb, &QPushButton::clicked, this, &PairsPage::btn_makeivbClick);
}

void PairsPage::radio_customdurationClick() {
    edit_customduration->setEnabled(true);
}

void PairsPage::radio_audiodurationClick() {
    edit_customduration->setEnabled(false);
}

void PairsPage::radio_originalwhClick() {
    edwidthivb->setEnabled(false);
    edheightivb->setEnabled(false);
}

void PairsPage::radio_customwhClick() {
    edwidthivb->setEnabled(true);
    edheightivb->setEnabled(true);
}

void PairsPage::forceImageNaming() {
    // The naming is forced only when there are no audio rows; with audio rows present, the user's
    // choice stands.
    if (audioList_->count() == 0)
        combo_namedfiles->setCurrentText(QString::fromLatin1(pairsNamedByImage));
}

// --- the run -----------------------------------------------------------------

bool PairsPage::startChecksPass() {
    // The check uses only the two row counts and whether "Audio Duration" is chosen.
    const PairsStartCheck check =
        pairsStartCheck(imageList_->count(), audioList_->count(), radio_audioduration->isChecked());
    if (check == PairsStartCheck::Ok)
        return true;
    ui().message(pairsStartMessage(check), QString(), MsgIcon::Error);
    // setChecked does not emit clicked, so the handler is called directly to re-enable the seconds
    // field just as a real click would.
    if (check == PairsStartCheck::NoAudioForDuration) {
        radio_customduration->setChecked(true);
        radio_customdurationClick();
    }
    return false;
}

QStringList PairsPage::commandPreview(QString* note) {
    // The note is cleared first, so a failed check returns an empty list with an empty note.
    if (note)
        note->clear();
    if (!startChecksPass())
        return {};
    QStringList notes;
    // This is a copy, so the placeholder never reaches the shared folder that the run writes into.
    QString folder = shared().batchOutputFolder;
    if (folder.isEmpty()) {
        folder = QString::fromLatin1(kFolderPlaceholder);
        notes << placeholderNote(QStringLiteral("output folder"), QStringLiteral("Create Video"));
    }
    QString stop;
    const QStringList lines = run_->preview(settings(), folder, stop);
    // The preview stops at the first pair that cannot be queued. With one line per pair, 3 lines
    // for 5 image rows reports that the run stops at pair 4.
    if (lines.size() < imageList_->count())
        notes << QStringLiteral("The run would stop at pair %1: %2").arg(lines.size() + 1).arg(stop);
    notes << QStringLiteral("A name an earlier output of the run has taken by then gets \"-2\", \"-3\", ... "
                            "before its extension.");
    const QStringList images = imageList_->rows();
    // The GIF note is added if any image row matches isGifImage.
    if (std::any_of(images.cbegin(), images.cend(), isGifImage))
        notes << QStringLiteral(
            "A GIF picture is read through a JPEG copy made in the working folder for its pair.");
    notes << QString::fromLatin1(kTemporaryOutputNote);
    if (note)
        *note = notes.join(QLatin1Char(' '));
    return lines;
}

void PairsPage::btn_makeivbClick() {
    if (!startChecksPass())
        return;
    // This is a reference, so the folder the user picks in the dialog becomes the shared
    // batchOutputFolder that the run and the end report use.
    QString& folder = shared().batchOutputFolder;
    if (!browseForFolder(QString::fromLatin1(pairsFolderCaption), QString(), folder))
        return;
    // The run starts only if the folder already is a directory or mkpath creates it.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        ui().message(QString::fromLatin1(pairsFolderError), QString(), MsgIcon::Error);
        return;
    }
    run_->start();
}

// Both timer handlers just forward to the run, which also connects the timers' timeouts itself.
void PairsPage::timer_i2vbbTimer() {
    run_->stepTimerFired();
}

void PairsPage::timer_ffi2vbb_endTimer() {
    run_->endTimerFired();
}
