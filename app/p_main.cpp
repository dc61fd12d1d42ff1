#include "app/p_main.h"

#include "app/forms.h"
#include "common/folders.h"
#include "common/ui/progressdialog.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "media/ui/previewimage.h"
#include "workspaces/batch/batchlist.h"
#include "workspaces/batch/ui/batchpage.h"
#include "workspaces/cut/ui/cutpage.h"
#include "workspaces/video_to_images/ui/videotoimagespage.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The pages in tab order with the words their tab pictures show.
struct PageInfo {
    QWidget* Tmain::*member;
    const char* name;
    const char* words;
    TabGlyph glyph;
};

const PageInfo kPages[] = {
    {&Tmain::TabSheet1, "TabSheet1", "Cut Video", TabGlyph::Cut},
    {&Tmain::TabSheet2, "TabSheet2", "Batch Conversion", TabGlyph::Batch},
    {&Tmain::TabSheet6, "TabSheet6", "Video to Images", TabGlyph::VideoToImages},
    {&Tmain::TabSheet8, "TabSheet8", "Videos to Images", TabGlyph::VideosToImages},
    {&Tmain::TabSheet4, "TabSheet4", "Images to Video", TabGlyph::ImagesToVideo},
    {&Tmain::TabSheet7, "TabSheet7", "Single Images to Video", TabGlyph::PairsToVideo},
    {&Tmain::TabSheet3, "TabSheet3", "Merge Video Audio", TabGlyph::Merge},
};

const QSize kClientSize(1006, 656);
const QSize kTabPictureSize(150, 50);

} // namespace

Tmain::Tmain(const LibraryFolders& folders, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      jobs_(*this), dragger_(this), hints_(this) {
    setObjectName("Tmain");
    setWindowTitle("Korvanta V1.2.7");

    // Already at its size and place, so that a box owned by the window
    // (the load error below) opens in the middle of the screen.
    resize(kClientSize);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The libraries come first: without them there is no program, and
    // nothing may be shown.
    createEncoders();
    mediaLibraryFolder = folders.primary;
    if (!loadMediaLibraries(encoders(), folders))
        std::_Exit(EXIT_FAILURE); // at once, without further clean-up

    createPages();
    createMenu();
    setUpPages();

    // Fixed border: the client area below the menu is exactly kClientSize.
    centralWidget()->setFixedSize(kClientSize);
    setFixedSize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
}

Tmain::~Tmain() {
    // The encoders are children and go after the jobs' shared parts; a task
    // still reporting while they stop must find nobody listening.
    for (TFFEncoder* encoder : encoders())
        disconnect(encoder, nullptr, nullptr, nullptr);
}

QList<TFFEncoder*> Tmain::encoders() const {
    return {FFcut, FFbatch, FFi2v, FFi2vbb, FFVCL, FFVCLbb, FFmux1, FFmux2};
}

QList<QWidget*> Tmain::tabSheets() const {
    QList<QWidget*> sheets;
    for (const PageInfo& page : kPages)
        sheets.append(this->*page.member);
    return sheets;
}

void Tmain::createEncoders() {
    auto make = [this](const char* name) {
        auto* encoder = new TFFEncoder(this);
        encoder->setObjectName(name);
        return encoder;
    };
    FFcut = make("FFcut");
    FFbatch = make("FFbatch");
    FFi2v = make("FFi2v");
    FFi2vbb = make("FFi2vbb");
    FFVCL = make("FFVCL");
    FFVCLbb = make("FFVCLbb");
    FFmux1 = make("FFmux1");
    FFmux2 = make("FFmux2");
}

void Tmain::createPages() {
    auto* client = new QWidget(this);
    client->setObjectName("client");
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(4, 4, 4, 4);

    RzPageControl1 = new PageControl(client);
    RzPageControl1->setObjectName("RzPageControl1");
    RzPageControl1->setIconSize(kTabPictureSize);
    layout->addWidget(RzPageControl1);

    for (const PageInfo& info : kPages) {
        auto* sheet = new QWidget;
        sheet->setObjectName(info.name);
        sheet->setAccessibleName(info.words);
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        this->*info.member = sheet;
        const int index =
            RzPageControl1->addTab(sheet, tabPicture(info.words, info.glyph, kTabPictureSize), "");
        RzPageControl1->setTabToolTip(index, info.words);
        RzPageControl1->setTabWhatsThis(index, info.words);
    }
    RzPageControl1->setCurrentWidget(TabSheet1);
    setCentralWidget(client);

    // The window background, the page control outside its tabs and the tab
    // sheets move the window; the pages' group boxes and panels add
    // themselves through installDragArea.
    dragger_.installDragArea(this);
    dragger_.installDragArea(client);
    dragger_.installDragArea(RzPageControl1);
    dragger_.installDragArea(RzPageControl1->tabBar());
    for (QWidget* sheet : tabSheets())
        dragger_.installDragArea(sheet);
}

void Tmain::installPage(QWidget* tabSheet, QWidget* page) {
    tabSheet->layout()->addWidget(page);
}

void Tmain::createMenu() {
    File1 = menuBar()->addMenu(" File ");
    File1->setObjectName("File1");
    Exit1 = File1->addAction("  Exit");
    Exit1->setObjectName("Exit1");
    connect(Exit1, &QAction::triggered, this, &Tmain::Exit1Click);

    Help1 = menuBar()->addMenu("Help");
    Help1->setObjectName("Help1");
    HelpContents1 = Help1->addAction("Help Contents");
    HelpContents1->setObjectName("HelpContents1");
    HelpContents1->setShortcut(QKeySequence(Qt::Key_F1));
    connect(HelpContents1, &QAction::triggered, this, &Tmain::HelpContents1Click);
}

void Tmain::setUpPages() {
    // Each workspace page is created here, in tab order, and put into its
    // sheet with installPage. When the pages are in place, their start-up
    // state follows in this order:
    //   - the three preview bitmaps; Image_start, image_end, Image_start_cut,
    //     image_end_cut and Image_start_mux filled black;
    //   - tovideo_batch checked and its click handler run;
    //   - cb_imageformats and cb_imageformatsb filled with the items of
    //     imageExts, the first ("*.JPG") selected;
    //   - cb_videoformatsb filled with the items of videoOutputExts, the
    //     first ("*.AVI") selected;
    //   - file drops accepted on TabSheet1, ListView1, ImageList,
    //     ImageEnView1, TabSheet6, imagelist_i2vbb, audiolist_i2vbb,
    //     videolist and TabSheet3, and the drop routing installed;
    //   - the program folder (below);
    //   - edwidth/edheight and edwidthivb/edheightivb set to 480 x 320.
    // The pages register their drop-hint triggers with hints() and their
    // group boxes and panels with installDragArea.
    cutPage = new CutPage(*FFcut, jobs_);
    installPage(TabSheet1, cutPage);
    for (QWidget* area : cutPage->dragAreas())
        installDragArea(area);
    const auto noCutVideo = [page = cutPage] {
        return !QFileInfo(page->label_fromvideo_cut->text()).isFile();
    };
    hints_.registerTrigger(cutPage->Image_start_cut, HintKind::Video, noCutVideo, {260, 170});
    hints_.registerTrigger(cutPage->image_end_cut, HintKind::Video, noCutVideo, {680, 170});

    batchPage = new BatchPage(*FFbatch, jobs_, lastAddFolder, selectingForJob);
    installPage(TabSheet2, batchPage);
    for (QWidget* area : batchPage->dragAreas())
        installDragArea(area);
    batchPage->tovideo_batch->setChecked(true);
    batchPage->tovideo_batchClick();
    // "Drag Video Files Here!" over the empty list, centred as over a list of
    // 416 x 331 (the hint window is 238 x 37).
    const auto emptyBatchList = [page = batchPage] { return page->list()->count() == 0; };
    hints_.registerTrigger(batchPage->ListView1, HintKind::Videos, emptyBatchList,
                           {430 + (416 - 238) / 2, 50 + (331 - 37) / 2});

    videoToImagesPage = new VideoToImagesPage(*FFVCL);
    installPage(TabSheet6, videoToImagesPage);
    for (QWidget* area : videoToImagesPage->dragAreas())
        installDragArea(area);
    // "Drag Video File Here!" over the previews while no file is loaded.
    const auto noExtractVideo = [page = videoToImagesPage] {
        return !QFileInfo(page->label_fromvideo->text()).isFile();
    };
    hints_.registerTrigger(videoToImagesPage->Image_start, HintKind::Video, noExtractVideo, {260, 180});
    hints_.registerTrigger(videoToImagesPage->image_end, HintKind::Video, noExtractVideo, {680, 180});

    // Working files live in the per-user data folder, created here.
    programFolder = workingFolder();
}

void Tmain::attachForms(Forms* forms) {
    forms_ = forms;
    jobs_.setDialog(forms->batchaudioc.get());
    hints_.setWindow(HintKind::Video, forms->showdragvideo.get());
    hints_.setWindow(HintKind::Videos, forms->showdragvideos.get());
    hints_.setWindow(HintKind::Image, forms->showdragimage.get());
    hints_.setWindow(HintKind::Images, forms->showdragimages.get());
    hints_.setWindow(HintKind::Audios, forms->showdragaudios.get());
    cutPage->attachDialogs(forms->effects_cut.get(), forms->setcrop_cut.get());
    batchPage->setTransformDialog(forms->effects_batch.get());
    videoToImagesPage->attachDialogs(forms->effects.get(), forms->setcrop_v2i.get());
}

void Tmain::Exit1Click() {
    close();
}

void Tmain::HelpContents1Click() {
    ui().openUrl(QUrl(QString::fromLatin1(kHelpUrl)));
}

void Tmain::showEvent(QShowEvent* event) {
    // Centred on the screen the first time it is shown, frame included
    // (the frame is known only once the window exists on the screen).
    if (!centred_ && !event->spontaneous()) {
        centred_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QMainWindow::showEvent(event);
}

void Tmain::changeEvent(QEvent* event) {
    // Minimizing (any change of the window's state) takes the hints away.
    if (event->type() == QEvent::WindowStateChange)
        hints_.hideAll();
    QMainWindow::changeEvent(event);
}
