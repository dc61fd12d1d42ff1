// The command line and the window share their code paths: the same choices
// made on a page and on the command line queue the same ffmpeg argument
// lists.
#include "batch/batchpage_harness.h"
#include "cli/cliargs.h"
#include "cli/commands.h"
#include "cut/cutpage_harness.h"
#include "workspaces/cut/cutjob.h"
#include "workspaces/cut/cutrun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>

#include <functional>

namespace {

std::string str(const QString& s) {
    return s.toStdString();
}

// The tasks queued on encoder, one argument list each.
QList<QStringList> taskArgumentLists(const TFFEncoder& encoder) {
    // Reads the queue by index from 0 to taskCount()-1, so the lists keep queue order and two
    // queues compare element by element.
    QList<QStringList> lists;
    for (int i = 0; i < encoder.taskCount(); ++i)
        lists.append(encoder.taskArguments(i));
    return lists;
}

// The tasks korvanta-cli queues for args.
QList<QStringList> cliTasks(const QStringList& args) {
    // Both calls return -1 when no exit status is due. Any other value fails the expectation, but
    // the queue, possibly empty, is still returned.
    const CliParse parsed = parseCommandLine(args);
    EXPECT_EQ(parsed.exitCode, -1) << str(parsed.text);
    // A fresh encoder on each call, so no tasks from earlier cases remain in its queue.
    TFFEncoder encoder;
    EXPECT_TRUE(loadFfmpeg(encoder));
    EXPECT_EQ(queueCommand(encoder, parsed.options), -1);
    return taskArgumentLists(encoder);
}

class CliVsBatchPage : public batchtest::BatchPageTest {};

TEST_F(CliVsBatchPage, SameChoicesQueueTheSameTasks) {
    dir = media::tempDir();
    const QStringList sources = {copyOf(media::h264Aac(), "one.mp4"), copyOf(media::mpeg2Mpg(), "two.mpg"),
                                 copyOf(media::h264Aac10s(), "three.mp4")};
    add(sources);
    ASSERT_EQ(page->list()->count(), 3);
    const QString outDir = dir + "/out";
    QDir().mkpath(outDir);
    const QString joined = dir + "/joined.mkv";
    // The proportion box is cleared once for all cases, and the command lines below never name it.
    control<QCheckBox>("cb_proportion_batch")->setChecked(false);

    const struct {
        const char* what;
        std::function<void()> choose; // on the page, from its defaults
        QStringList cli;
    } cases[] = {
        {"video to mp4", [&] { control<QComboBox>("toformats_batch")->setCurrentText("*.MP4"); },
         QStringList{"convert", "--to", "mp4", "--out", outDir} + sources},
        {"mute, custom size with pad",
         [&] {
             control<QRadioButton>("tomutevideo_batch")->click();
             control<QComboBox>("toformats_batch")->setCurrentText("*.MKV");
             control<QRadioButton>("radio_customframesize_batch")->click();
             control<NumberField>("EdCustomWidth_batch")->setValue(200);
             control<NumberField>("Edcustomheight_batch")->setValue(100);
             control<QCheckBox>("cb_pad_batch")->setChecked(true);
         },
         QStringList{"convert", "--mute", "--size", "200x100", "--pad", "--to", "mkv", "--out", outDir} +
             sources},
        {"sound with volume and tempo",
         [&] {
             control<QRadioButton>("toaudio_batch")->click();
             control<QComboBox>("toformats_batch")->setCurrentText("*.MP3");
             control<QRadioButton>("radio_changevolume_batch")->click();
             control<NumberField>("spin_volume_batch")->setValue(150);
             control<QRadioButton>("radio_changetempo_batch")->click();
             control<NumberField>("spin_tempo_batch")->setValue(80);
         },
         QStringList{"convert", "--audio-only", "--volume", "150", "--tempo", "80", "--to", "mp3", "--out",
                     outDir} +
             sources},
        {"join with changed motion",
         [&] {
             control<QRadioButton>("join_batch")->click();
             control<QRadioButton>("radio_changemotion_batch")->click();
             control<NumberField>("spin_motion_batch")->setValue(150);
         },
         QStringList{"join", joined, "--motion", "150"} + sources},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same defaults: video, convert, and original size, volume,
        // tempo and motion. The radios are clicked again because the previous case changed them.
        control<QRadioButton>("tovideo_batch")->click();
        control<QRadioButton>("convertto_batch")->click();
        control<QRadioButton>("radio_originalframesize_batch")->click();
        control<QRadioButton>("radio_originalvolume_batch")->click();
        control<QRadioButton>("radio_originaltempo_batch")->click();
        control<QRadioButton>("radio_originalmotion_batch")->click();
        c.choose();

        // The page's build step with the folder or file its dialogs would give.
        BatchSettings s = page->settings();
        s.outputFolder = outDir;
        s.joinOutput = joined;
        // The shared encoder is emptied before and after queuing, so fromPage holds only this
        // case's tasks and the next case starts clean.
        encoder.ClearTasks();
        bool selecting = false;
        ASSERT_TRUE(queueBatch(encoder, *page->list(), s, selecting));
        const QList<QStringList> fromPage = taskArgumentLists(encoder);
        encoder.ClearTasks();

        const QList<QStringList> fromCli = cliTasks(c.cli);
        // A non-empty page queue keeps two empty lists from passing as equal.
        ASSERT_FALSE(fromPage.isEmpty());
        // On a mismatch, the first task of each side is printed for comparison.
        EXPECT_EQ(fromCli, fromPage) << str(fromCli.value(0).join(' ')) << "\n"
                                     << str(fromPage.value(0).join(' '));
    }
}

class CliVsCutPage : public cuttest::CutPageTest {};

TEST_F(CliVsCutPage, SameRangeAndChoicesQueueTheSameTask) {
    const QString source = media::h264Aac();
    load(source);
    // A positive cutDuration is needed for the slider fractions to stand for times.
    ASSERT_GT(page->cutDuration, 0);
    auto* begin = control<QSlider>("split_begin_cut");
    auto* end = control<QSlider>("split_end_cut");
    // The times of a quarter and three quarters of the range, as the page
    // computes them, given to the command line to the microsecond.
    begin->setValue(begin->maximum() / 4);
    end->setValue(end->maximum() * 3 / 4);
    // cutTimes gives microseconds. A start of 500000 µs, for example, becomes "0.500000": six
    // decimals carry exactly the microsecond the page used.
    const CutTimes times = cutTimes(page->settings(), page->cutDuration);
    const QString from = QString::number(double(times.start) / 1e6, 'f', 6);
    // The end is the start plus the length.
    const QString to = QString::number(double(times.start + times.length) / 1e6, 'f', 6);

    const struct {
        const char* what;
        const char* kindRadio;
        QString output;
        QStringList extra;
    } cases[] = {
        {"video", "tovideo_cut", dir + "/part.mkv", {}},
        {"sound", "toaudio_cut", dir + "/part.mp3", {"--audio-only"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The kind radio is clicked before the settings are read, so s carries the chosen kind.
        control<QRadioButton>(c.kindRadio)->click();
        CutSettings s = page->settings();
        s.outputPath = c.output;
        // The page's path needs its own encoder, with libraries loaded from the ffmpeg folder and
        // the source opened before queueCut.
        TFFEncoder pageEncoder;
        pageEncoder.loadLibraries(cuttest::ffmpegFolder());
        ASSERT_TRUE(pageEncoder.decoder().openSource(source));
        ASSERT_TRUE(queueCut(pageEncoder, s, page->cutDuration));
        const QList<QStringList> fromPage = taskArgumentLists(pageEncoder);

        const QList<QStringList> fromCli =
            cliTasks(QStringList{"cut", source, c.output, "--from", from, "--to", to} + c.extra);
        // A cut queues exactly one task.
        ASSERT_EQ(fromPage.size(), 1);
        EXPECT_EQ(fromCli, fromPage) << str(fromCli.value(0).join(' ')) << "\n"
                                     << str(fromPage.value(0).join(' '));
    }
}

} // namespace
