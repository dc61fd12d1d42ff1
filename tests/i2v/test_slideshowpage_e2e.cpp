// Slideshow videos made through the page with the real ffmpeg: pictures of
// mixed formats and sizes into each container, with a generated sound, a
// picture deleted after it was listed, the bar while encoding, and Cancel.
// After every run the working folder holds no file.
#include "slideshowpage_harness.h"

#include "media/imageload.h"

#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

using i2vtest::picture;
using i2vtest::SlideshowPageTest;
using i2vtest::str;

namespace {

struct Slide {
    const char* name;
    const char* colour;
    QColor rgb;
    int w;
    int h;
};

const Slide kSlides[] = {
    {"pg_red.png", "red", Qt::red, 320, 240},
    {"pg_lime.bmp", "lime", Qt::green, 160, 120},
    {"pg_blue.jpg", "blue", Qt::blue, 200, 150},
    {"pg_yellow.pcx", "yellow", Qt::yellow, 100, 80},
};

// The picture of video at t seconds.
QImage frameAt(const QString& video, double t) {
    const QString png = media::tempDir() + "/frame.png";
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-ss", QString::number(t),
                       "-i", video, "-frames:v", "1", png});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return loadImage(png).image;
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// What the progress dialog showed: every bar change with the label at that
// moment, and the bar and label right after each progress report of the
// encoder (connected after the page's own handler, so they are its result).
struct BarLog {
    std::vector<std::pair<QString, int>> entries;
    std::vector<std::pair<QString, int>> reports;
    BarLog(Tbatchaudioc& dialog, TFFEncoder& encoder) {
        QObject::connect(dialog.progresstotal, &QProgressBar::valueChanged, dialog.progresstotal,
                         [this, &dialog](int v) { entries.emplace_back(dialog.Label1->text(), v); });
        QObject::connect(&encoder, &TFFEncoder::OnProgress, &dialog,
                         [this, &dialog](QObject*, PProgressInfo) {
                             reports.emplace_back(dialog.Label1->text(), dialog.progresstotal->value());
                         });
    }
};

} // namespace

class SlideshowRunTest : public SlideshowPageTest {
protected:
    QStringList slides() {
        QStringList out;
        for (const Slide& s : kSlides)
            out << copyOf(picture(s.name, s.colour, s.w, s.h), s.name);
        return out;
    }
    // A run ended normally: the end message, nothing else, no copies left.
    void expectFinished() {
        EXPECT_EQ(scripted.messageTexts(), QStringList({"Process is finished!"}));
        if (!scripted.messages().isEmpty()) {
            EXPECT_EQ(scripted.messages().last().caption, "");
            EXPECT_EQ(scripted.messages().last().icon, MsgIcon::Warning);
        }
        EXPECT_EQ(tmpEntries(), QStringList());
        EXPECT_FALSE(dialog.isVisible());
    }
};

TEST_F(SlideshowRunTest, MixedPicturesBecomeOneVideoInEachContainer) {
    add(slides());
    page->edit_ips->setText("1");
    for (const char* ext : {"avi", "mkv", "mp4"}) {
        SCOPED_TRACE(ext);
        scripted.clear();
        const QString out = dir + "/show." + ext;
        make(out);
        expectFinished();
        EXPECT_EQ(state.activeJob, "ffi2v");
        // The first picture was selected and gave the size.
        EXPECT_EQ(page->list().selected(), 0);
        EXPECT_EQ(page->edwidth->text(), "320");
        EXPECT_NEAR(media::probeDuration(out), 4.0, 0.15);
        const QJsonObject video = media::probeFirstStream(out, "video");
        EXPECT_EQ(video.value("width").toInt(), 320);
        EXPECT_EQ(video.value("height").toInt(), 240);
        EXPECT_EQ(media::probeStreamCount(out, "audio"), 0);
        for (int i = 0; i < 4; ++i) {
            const QImage f = frameAt(out, i + 0.5);
            ASSERT_FALSE(f.isNull());
            const QColor c = f.pixelColor(f.width() / 2, f.height() / 2);
            EXPECT_TRUE(near(c, kSlides[i].rgb)) << "slide " << i << ": " << str(c.name());
        }
    }
}

TEST_F(SlideshowRunTest, CustomSizeWithAGeneratedSoundAndPlayingAfterwards) {
    const QString song =
        media::fixture("i2v_sine_6s.wav", {"-f", "lavfi", "-i", "sine=frequency=330:duration=6"});
    add(slides());
    page->edit_ips->setText("1");
    page->radio_custom->click();
    page->edwidth->setText("240");
    page->edheight->setText("160");
    page->chk_mixaudio->click();
    page->edit_mixaudio->setText(song);
    page->radio_changemotion->click();
    page->spin_motion->setText("150");
    page->radio_changevolume->click();
    page->spin_volume->setText("50");
    page->ch_isopenvideofile->click();
    const QString out = dir + "/sound.mp4";
    make(out);
    expectFinished();
    EXPECT_NEAR(media::probeDuration(out), 4.0, 0.15);
    const QJsonObject video = media::probeFirstStream(out, "video");
    EXPECT_EQ(video.value("width").toInt(), 240);
    EXPECT_EQ(video.value("height").toInt(), 160);
    EXPECT_EQ(media::probeStreamCount(out, "audio"), 1);
    ASSERT_FALSE(scripted.calls.isEmpty());
    EXPECT_EQ(scripted.calls.last().kind, "url");
    EXPECT_EQ(scripted.calls.last().url, QUrl::fromLocalFile(out));
    // Custom size: the list's selection was left alone.
    EXPECT_EQ(page->list().selected(), 3);
}

TEST_F(SlideshowRunTest, APictureDeletedAfterItWasListedStopsTheRunBeforeEncoding) {
    const QStringList pictures = slides();
    add(pictures);
    ASSERT_TRUE(QFile::remove(pictures[2]));
    const QString out = dir + "/never.mp4";
    make(out);
    ASSERT_EQ(scripted.messages().size(), 2) << str(scripted.messageTexts().join('|'));
    EXPECT_EQ(scripted.messages()[0].text, "Load image file error!\n" + pictures[2]);
    EXPECT_EQ(scripted.messages()[0].caption, "");
    EXPECT_EQ(scripted.messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(scripted.messages()[1].text, "Process Error! Please try again!");
    EXPECT_EQ(scripted.messages()[1].caption, "Error");
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(encoder.taskCount(), 0);
    EXPECT_EQ(tmpEntries(), QStringList());
    EXPECT_FALSE(dialog.isVisible());
    // The list is left as it was.
    EXPECT_EQ(page->list().count(), 4);
}

TEST_F(SlideshowRunTest, TwoSlidesKeepTheirTimeAndOldCopiesAddNone) {
    add(slides().mid(0, 2)); // red, lime
    const QString blue = picture("pg_blue.jpg", "blue", 200, 150);
    const struct {
        const char* ips;
        const char* output;
        double seconds; // the last slide keeps its whole time
    } rows[] = {
        {"1", "two.mkv", 2.0},
        {"1", "two.avi", 2.0},
        // 0.4 s of pictures under a length of one second: copies left
        // behind by an earlier run would fill the rest.
        {"5", "short.mp4", 0.4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.output);
        scripted.clear();
        ASSERT_TRUE(QDir().mkpath(tmpFolder()));
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(QFile::copy(blue, tmpFolder() + QString("from%1.jpg").arg(i)));
        page->edit_ips->setText(r.ips);
        const QString out = dir + "/" + r.output;
        make(out);
        expectFinished();
        const double length = media::probeDuration(out);
        EXPECT_GE(length, r.seconds - 0.05);
        EXPECT_LE(length, r.seconds + 0.25);
        const QImage first = frameAt(out, 0.05);
        const QImage last = frameAt(out, length - 0.1);
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(last.isNull());
        EXPECT_TRUE(near(first.pixelColor(first.width() / 2, first.height() / 2), Qt::red));
        EXPECT_TRUE(near(last.pixelColor(last.width() / 2, last.height() / 2), Qt::green));
    }
}

TEST_F(SlideshowRunTest, OnMp4TheBarOnlyRisesAndEndsFull) {
    // Ten slides over 20 s: the muxer duplicates frames, the bar must not
    // move back because of it.
    QStringList ten;
    const QStringList four = slides();
    for (int i = 0; i < 10; ++i)
        ten << four[i % 4];
    add(ten);
    page->radio_custom->click();
    page->edwidth->setText("1280"); // slow enough for several reports
    page->edheight->setText("720");
    BarLog bar(dialog, encoder);
    const QString out = dir + "/bar.mp4";
    make(out);
    expectFinished();
    EXPECT_NEAR(media::probeDuration(out), 20.0, 0.2);
    ASSERT_GE(bar.reports.size(), 2u);
    for (size_t i = 1; i < bar.reports.size(); ++i)
        EXPECT_GE(bar.reports[i].second, bar.reports[i - 1].second) << "at " << i;
    EXPECT_EQ(bar.reports.back().second, 100);
    // "Processing......" exactly when the bar is above 0.
    for (const auto& [label, value] : bar.reports)
        EXPECT_EQ(label == "Processing......", value > 0) << str(label) << " " << value;
    // The copy step moved the bar by Round(100 / 10) per picture.
    std::vector<int> copying;
    for (const auto& [label, value] : bar.entries)
        if (label == "Sort image files, please wait......" && value > 0)
            copying.push_back(value);
    EXPECT_EQ(copying, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

TEST_F(SlideshowRunTest, CancelWhileEncodingShowsNoEndMessage) {
    const QString big = copyOf(picture("pg_big.png", "teal", 1280, 720), "big.png");
    add({big, big, big});
    page->edit_ips->setText("0.1"); // 30 s of 1280 x 720
    bool cancelled = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!cancelled && dialog.Label1->text() == "Processing......" && encoder.isWorking()) {
            cancelled = true;
            dialog.Button1->click();
        }
    });
    poll.start();
    make(dir + "/cancelled.mp4");
    poll.stop();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(state.cancelRequested);
    EXPECT_TRUE(scripted.messages().isEmpty()) << str(scripted.messageTexts().join('|'));
    EXPECT_FALSE(page->timer_ffi2v_end->isActive());
    EXPECT_EQ(tmpEntries(), QStringList());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SlideshowRunTest, CancelDuringTheCopyStepChangesNothing) {
    QStringList many;
    const QStringList four = slides();
    for (int i = 0; i < 12; ++i)
        many << four[i % 4];
    add(many);
    page->edit_ips->setText("4");
    bool clicked = false;
    QObject::connect(dialog.progresstotal, &QProgressBar::valueChanged, &dialog, [&](int v) {
        if (!clicked && v > 0 && dialog.Label1->text() == "Sort image files, please wait......") {
            clicked = true;
            dialog.Button1->click();
        }
    });
    const QString out = dir + "/kept.avi";
    make(out);
    EXPECT_TRUE(clicked);
    expectFinished();
    EXPECT_FALSE(state.cancelRequested);
    EXPECT_NEAR(media::probeDuration(out), 3.0, 0.15);
}
