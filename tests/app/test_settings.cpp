// What the program remembers between runs: each remembered choice survives a
// restart, a damaged or foreign settings file changes nothing and stops
// nothing, and the reset switch starts from the defaults.
#include "app/forms.h"
#include "app/p_main.h"
#include "app/startup.h"
#include "common/settingsstore.h"
#include "support/scriptedui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// One control's value: "on"/"off" for a button, "!" for the opposite of
// its start-up state, "@N" for a combo box's entry N, else a field's text.
struct Step {
    // Object name of the control, looked up only under the case's sheet by control().
    const char* control;
    const char* value;
};

// One remembered choice: what labels failure messages, sheet is the object name of the page
// searched for the controls, and steps are applied in the order listed.
struct Case {
    const char* what;
    const char* sheet;
    QList<Step> steps;
};

// Reads a control as text comparable with wanted(): any button gives "on" or "off", a combo box
// its shown text, a line edit its text, and any other widget "?".
QString valueOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isChecked() ? "on" : "off";
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return "?";
}

// The value step asks for, as valueOf reads it, in a window as it starts.
QString wanted(QWidget* w, const Step& step) {
    // For example, "!" on a check box that starts "on" gives "off", and "@2" gives the text of
    // entry 2, so a case needs no list wording or default state written into it.
    const QString v = QString::fromLatin1(step.value);
    if (v == "!")
        return valueOf(w) == "on" ? "off" : "on";
    if (v.startsWith('@'))
        return qobject_cast<QComboBox*>(w)->itemText(v.mid(1).toInt());
    return v;
}

// A combo box is set through findText, so the value must be an entry's exact text; if it is not
// found, the index becomes -1 and the assert that follows in the test fails.
void apply(QWidget* w, const QString& value) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setChecked(value == "on");
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(c->findText(value));
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(value);
}

// Each test gets its own temporary folder, so the settings file starts absent and is deleted with
// the folder.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt's test mode points standard locations at test folders, so any settings the program
        // keeps there stay apart from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("korvanta.conf");
    }
    // A new program run: a new main window over the settings file.
    Tmain* start(bool restore = true) {
        // The old windows are destroyed before new ones are built, so at most one main window
        // exists at a time.
        forms.reset();
        forms = createForms(defaultLibraryFolders());
        if (restore)
            forms->main->restoreSettings(*openSettings(path));
        return forms->main.get();
    }
    void quit() {
        // Saving and then destroying the windows stands for the end of a run; a later start()
        // reads what was saved here.
        forms->main->saveSettings(*openSettings(path));
        forms.reset();
    }
    // A missing control is recorded as a failure but nullptr is still returned; the first loop of
    // the restart test asserts on it, while the later loops would pass it on to valueOf.
    QWidget* control(Tmain* main, const Case& c, const Step& s) {
        QWidget* sheet = main->findChild<QWidget*>(c.sheet);
        QWidget* w = sheet ? sheet->findChild<QWidget*>(s.control) : nullptr;
        EXPECT_NE(w, nullptr) << c.what << ": no " << s.control;
        return w;
    }

    // Declared before forms, so in reverse destruction order the windows are destroyed first,
    // while ui and the temporary folder still exist.
    ScriptedUi ui;
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Forms> forms;
};

const QList<Case> kCases = {
    {"cut output kind", "TabSheet1", {{"toaudio_cut", "on"}}},
    {"cut volume", "TabSheet1", {{"radio_changevolume_cut", "on"}, {"spin_volume_cut", "150"}}},
    {"cut tempo", "TabSheet1", {{"radio_changetempo_cut", "on"}, {"spin_tempo_cut", "75"}}},
    {"cut frame size",
     "TabSheet1",
     {{"radio_customframesize_cut", "on"},
      {"cb_proportion_cut", "off"},
      {"EdCustomWidth_cut", "640"},
      {"Edcustomheight_cut", "360"},
      {"cb_pad_cut", "off"}}},
    {"cut motion", "TabSheet1", {{"radio_changemotion_cut", "on"}, {"spin_motion_cut", "200"}}},
    {"batch kind and format", "TabSheet2", {{"tomutevideo_batch", "on"}, {"toformats_batch", "@2"}}},
    {"batch join", "TabSheet2", {{"join_batch", "on"}}},
    {"batch size",
     "TabSheet2",
     {{"radio_customframesize_batch", "on"},
      {"cb_proportion_batch", "off"},
      {"EdCustomWidth_batch", "320"},
      {"Edcustomheight_batch", "200"}}},
    {"images format and naming",
     "TabSheet6",
     {{"cb_imageformats", "@2"}, {"radio_asstring", "on"}, {"ck_maxlength", "!"}, {"chk_padzero", "!"}}},
    {"batch images format and naming",
     "TabSheet8",
     {{"cb_imageformatsb", "@1"}, {"radio_asstring2", "on"}, {"ck_maxlength2", "!"}, {"chk_padzero2", "!"}}},
    {"slideshow volume and play",
     "TabSheet4",
     {{"radio_changevolume", "on"}, {"spin_volume", "120"}, {"ch_isopenvideofile", "!"}}},
    {"pairs format and names",
     "TabSheet7",
     {{"cb_videoformatsb", "@1"}, {"combo_namedfiles", "@1"}, {"ch_isopenfolderivb", "!"}}},
    {"merge tempo", "TabSheet3", {{"radio_changetempo_mux", "on"}, {"spin_tempo_mux", "130"}}},
};

TEST_F(SettingsTest, EachRememberedChoiceSurvivesARestart) {
    for (const Case& c : kCases) {
        // Removing the file makes every case begin from the defaults, not from what the previous
        // case saved.
        QFile::remove(path);
        Tmain* main = start();
        QStringList values;
        bool differs = false;
        for (const Step& s : c.steps) {
            QWidget* w = control(main, c, s);
            ASSERT_NE(w, nullptr);
            values.append(wanted(w, s));
            // If no step changed a value, a matching value after the restart would prove nothing,
            // hence the assert below.
            differs = differs || valueOf(w) != values.last();
            apply(w, values.last());
            ASSERT_EQ(valueOf(w), values.last()) << c.what << ": " << s.control;
        }
        ASSERT_TRUE(differs) << c.what << ": the case must change something";
        quit();

        // A run that reads nothing must differ in at least one value; this shows the third run's
        // match comes from the file.
        main = start(false);
        bool freshDiffers = false;
        for (int i = 0; i < c.steps.size(); ++i)
            freshDiffers = freshDiffers || valueOf(control(main, c, c.steps[i])) != values[i];
        EXPECT_TRUE(freshDiffers) << c.what << ": a window that reads nothing starts from the defaults";

        main = start();
        for (int i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(valueOf(control(main, c, c.steps[i])), values[i])
                << c.what << ": " << c.steps[i].control;
        // Destroyed without quit(), so nothing more is saved for this case.
        forms.reset();
    }
}

TEST_F(SettingsTest, WindowPositionIsRememberedWhileAScreenShowsIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Tmain* main = start();
    // An offset of 37,23 from the primary screen's available top-left keeps the corner on that
    // screen.
    const QPoint corner = screen.topLeft() + QPoint(37, 23);
    main->move(corner);
    quit();
    EXPECT_EQ(start()->pos(), corner);
    forms.reset();

    // A corner off every screen (a monitor since removed) is not used.
    {
        // The store exists only inside this block, which ends before start() opens the file again.
        auto s = openSettings(path);
        s->setValue("window/pos", QPoint(-50000, -50000));
    }
    // Only the stored off-screen point is ruled out; where the window goes instead is not checked.
    EXPECT_NE(start()->pos(), QPoint(-50000, -50000));
}

// Files another program, a crash or a hand edit may leave behind.
TEST_F(SettingsTest, DamagedOrForeignFilesChangeNothing) {
    struct Bad {
        const char* what;
        QByteArray content;
    };
    // Three files: 16 bytes repeated 50 times (800 bytes), values of the wrong type under known
    // keys, and keys under another group.
    const QList<Bad> bads = {
        {"binary garbage", QByteArray("\x00\xff\xfe[[[\x01\x02=\n\x00==", 16).repeated(50)},
        {"values of the wrong kind",
         "[korvanta]\nformat=1\n[window]\npos=banana\n[TabSheet1]\noutput\\kind=sideways\n"
         "output\\volumeChanged=maybe\noutput\\volume=99999\noutput\\width=-5\noutput\\height=@Rect(1 2 3 "
         "4)\n"
         "[TabSheet2]\ntoformats_batch=*.EXE\njoin_batch=2\n"},
        {"another program's file",
         "[General]\nTabSheet1\\output\\kind=audio\n[TabSheet1]\noutput\\kind=audio\n"},
    };
    // The defaults are read once, from a window that restores nothing, and are compared for each
    // bad file.
    Tmain* defaults = start(false);
    QHash<QString, QString> initial;
    const QStringList watched = {"toaudio_cut",     "tovideo_cut",       "radio_changevolume_cut",
                                 "spin_volume_cut", "EdCustomWidth_cut", "Edcustomheight_cut",
                                 "join_batch",      "toformats_batch"};
    for (const QString& name : watched)
        initial.insert(name, valueOf(defaults->findChild<QWidget*>(name)));
    const QPoint defaultPos = defaults->pos();
    forms.reset();

    for (const Bad& bad : bads) {
        QFile f(path);
        // Truncate makes each bad content replace the whole file, including what quit() saved in
        // the previous iteration.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad.content);
        f.close();
        Tmain* main = start();
        for (const QString& name : watched)
            EXPECT_EQ(valueOf(main->findChild<QWidget*>(name)), initial.value(name))
                << bad.what << ": " << name.toStdString();
        EXPECT_EQ(main->pos(), defaultPos) << bad.what;

        // The program goes on remembering.
        main->findChild<QAbstractButton*>("tomutevideo_cut")->setChecked(true);
        quit();
        EXPECT_EQ(valueOf(start()->findChild<QWidget*>("tomutevideo_cut")), "on") << bad.what;
        forms.reset();
    }
}

TEST_F(SettingsTest, ResetSwitchStartsFromTheDefaults) {
    QStringList args = {"korvanta", "--reset-settings", "clip.mp4"};
    // The switch is removed from args and true returned; the second call returns false because the
    // switch is gone.
    EXPECT_TRUE(takeResetSettingsSwitch(args));
    EXPECT_EQ(args, QStringList({"korvanta", "clip.mp4"}));
    EXPECT_FALSE(takeResetSettingsSwitch(args));

    Tmain* main = start();
    main->findChild<QAbstractButton*>("toaudio_cut")->setChecked(true);
    quit();
    // The reset acts on the saved file, so the next start() must find toaudio_cut off even though
    // "on" was saved.
    resetSettings(*openSettings(path));
    EXPECT_EQ(valueOf(start()->findChild<QWidget*>("toaudio_cut")), "off");
}

} // namespace
