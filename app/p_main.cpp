#include "app/p_main.h"

#include "app/forms.h"
#include "app/pagelist.h"
#include "common/folders.h"
#include "common/settingsstore.h"
#include "common/ui/accessiblenames.h"
#include "common/ui/commanddialog.h"
#include "common/ui/progressdialog.h"
#include "common/uiservices.h"
#include "engine/encoder.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

#include <cstdlib>

namespace {

// The tab sheets and the encoders under their names, in loading order.
struct SheetMember {
    const char* name;
    QWidget* Tmain::*member;
};
const SheetMember kSheets[] = {
    {"TabSheet1", &Tmain::TabSheet1}, {"TabSheet2", &Tmain::TabSheet2}, {"TabSheet6", &Tmain::TabSheet6},
    {"TabSheet8", &Tmain::TabSheet8}, {"TabSheet4", &Tmain::TabSheet4}, {"TabSheet7", &Tmain::TabSheet7},
    {"TabSheet3", &Tmain::TabSheet3},
};

struct EncoderMember {
    const char* name;
    TFFEncoder* Tmain::*member;
};
const EncoderMember kEncoders[] = {
    {"FFcut", &Tmain::FFcut},     {"FFbatch", &Tmain::FFbatch}, {"FFi2v", &Tmain::FFi2v},
    {"FFi2vbb", &Tmain::FFi2vbb}, {"FFVCL", &Tmain::FFVCL},     {"FFVCLbb", &Tmain::FFVCLbb},
    {"FFmux1", &Tmain::FFmux1},   {"FFmux2", &Tmain::FFmux2},
};

const QSize kClientSize(1006, 656);
const QSize kTabPictureSize(150, 50);

} // namespace

Tmain::Tmain(const LibraryFolders& folders, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      jobs_(jobState_), dragger_(this), hints_(this) {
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

    createSheets();
    createMenu();
    createPages();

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
    QList<TFFEncoder*> list;
    for (const EncoderMember& e : kEncoders)
        list.append(this->*e.member);
    return list;
}

TFFEncoder* Tmain::encoder(const QString& name) const {
    for (const EncoderMember& e : kEncoders)
        if (name == QLatin1String(e.name))
            return this->*e.member;
    return nullptr;
}

QList<QWidget*> Tmain::tabSheets() const {
    QList<QWidget*> sheets;
    for (const SheetMember& sheet : kSheets)
        sheets.append(this->*sheet.member);
    return sheets;
}

void Tmain::createEncoders() {
    for (const EncoderMember& e : kEncoders) {
        auto* encoder = new TFFEncoder(this);
        encoder->setObjectName(e.name);
        this->*e.member = encoder;
    }
}

void Tmain::createSheets() {
    auto* client = new QWidget(this);
    client->setObjectName("client");
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(4, 4, 4, 4);

    RzPageControl1 = new PageControl(client);
    RzPageControl1->setObjectName("RzPageControl1");
    RzPageControl1->setIconSize(kTabPictureSize);
    layout->addWidget(RzPageControl1);

    for (const PageEntry& info : pageEntries()) {
        auto* sheet = new QWidget;
        sheet->setObjectName(info.sheet);
        sheet->setAccessibleName(info.words);
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        for (const SheetMember& member : kSheets)
            if (qstrcmp(member.name, info.sheet) == 0)
                this->*member.member = sheet;
        const int index =
            RzPageControl1->addTab(sheet, tabPicture(info.words, info.glyph, kTabPictureSize), "");
        RzPageControl1->setTabToolTip(index, info.words);
        // The words are painted into the picture; assistive technology
        // reads them from here.
        RzPageControl1->tabBar()->setAccessibleTabName(index, info.words);
        RzPageControl1->setTabWhatsThis(index, info.words);
    }
    RzPageControl1->setCurrentWidget(TabSheet1);
    RzPageControl1->tabBar()->setAccessibleName(QStringLiteral("Pages"));
    setCentralWidget(client);
    // A hint belongs to the page it was shown over.
    connect(RzPageControl1, &QTabWidget::currentChanged, &hints_, &DragHints::hideAll);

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
    ShowCommand1 = File1->addAction("Show Command");
    ShowCommand1->setObjectName("ShowCommand1");
    ShowCommand1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(ShowCommand1, &QAction::triggered, this, &Tmain::ShowCommand1Click);
    Exit1 = File1->addAction("  Exit");
    Exit1->setObjectName("Exit1");
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(Exit1, &QAction::triggered, this, &Tmain::Exit1Click);

    Help1 = menuBar()->addMenu("Help");
    Help1->setObjectName("Help1");
    HelpContents1 = Help1->addAction("Help Contents");
    HelpContents1->setObjectName("HelpContents1");
    HelpContents1->setShortcut(QKeySequence(Qt::Key_F1));
    connect(HelpContents1, &QAction::triggered, this, &Tmain::HelpContents1Click);

    openAction = new QAction(QStringLiteral("Open"), this);
    openAction->setObjectName("openAction");
    openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    addAction(openAction);
    connect(openAction, &QAction::triggered, this, &Tmain::openClick);

    // The menus open with Alt and their first letter. The titles keep their
    // exact texts, so the keys are separate shortcuts rather than "&" marks.
    const auto menuKey = [this](Qt::Key key, QMenu* menu) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), this);
        connect(shortcut, &QShortcut::activated, this,
                [this, menu] { menuBar()->setActiveAction(menu->menuAction()); });
    };
    menuKey(Qt::Key_F, File1);
    menuKey(Qt::Key_H, Help1);
}

void Tmain::openClick() {
    if (WorkspacePage* page = currentPage())
        page->openPrimary();
}

void Tmain::saveSettings(QSettings& s) const {
    s.setValue("window/pos", pos());
    for (WorkspacePage* page : pages_) {
        s.beginGroup(page->parentWidget()->objectName());
        page->saveSettings(s);
        s.endGroup();
    }
}

void Tmain::restoreSettings(QSettings& s) {
    const QVariant pos = s.value("window/pos");
    if (pos.typeId() == QMetaType::QPoint) {
        // Only where a screen still shows the window's corner.
        const QPoint corner = pos.toPoint();
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->availableGeometry().contains(corner + QPoint(40, 40))) {
                move(corner);
                centred_ = true;
                break;
            }
    }
    for (WorkspacePage* page : pages_) {
        s.beginGroup(page->parentWidget()->objectName());
        page->restoreSettings(s);
        s.endGroup();
    }
}

void Tmain::createPages() {
    // Each page is made into its sheet in tab order, with its encoders, the
    // job runner and the shared values; it registers its own drop hints and
    // the areas that move the window. Its start-up state is its own.
    for (const PageEntry& entry : pageEntries()) {
        if (!entry.make)
            continue;
        PageContext context;
        for (const char* name : entry.encoders)
            context.encoders.append(encoder(QString::fromLatin1(name)));
        context.jobs = &jobs_;
        context.shared = &shared_;
        QWidget* sheet = findChild<QWidget*>(QString::fromLatin1(entry.sheet));
        WorkspacePage* page = entry.make(context, nullptr);
        installPage(sheet, page);
        for (QWidget* area : page->dragAreas())
            installDragArea(area);
        page->registerHints(hints_);
        completeAccessibleNames(page);
        pages_.append(page);
    }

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
    // A job's progress dialog takes the hints away.
    hints_.hideWhenShown(forms->batchaudioc.get());
    const WorkspacePage::FormLookup lookup = [forms](const QString& name) { return forms->byName(name); };
    for (WorkspacePage* page : pages_)
        page->attachForms(lookup);
}

void Tmain::Exit1Click() {
    close();
}

WorkspacePage* Tmain::currentPage() const {
    QWidget* sheet = RzPageControl1 ? RzPageControl1->currentWidget() : nullptr;
    for (WorkspacePage* page : pages_)
        if (sheet && page->parentWidget() == sheet)
            return page;
    return nullptr;
}

void Tmain::ShowCommand1Click() {
    WorkspacePage* page = currentPage();
    // While a job runs its dialog is modal; the preview must not disturb it.
    if (!page || page->jobRunning())
        return;
    QString note;
    QStringList commands;
    try {
        commands = page->commandPreview(&note);
    } catch (const std::exception& e) {
        showUnhandledException(e);
        return;
    } catch (...) {
        showUnhandledException();
        return;
    }
    // A check that failed has shown its message; nothing more to show.
    if (commands.isEmpty() && note.isEmpty())
        return;
    CommandDialog dialog(commands, note, this);
    dialog.exec();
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
