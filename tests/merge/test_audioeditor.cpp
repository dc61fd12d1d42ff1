// The audio editor of the merge: the mix of two generated sounds of
// different lengths, rates and channel counts, compared sample by sample
// with each sound converted alone; the format and length of the result;
// abort and failure leave nothing under the name; refused inputs; the RF64
// form of the WAV writer.
#include "engine/audioeditor.h"
#include "engine/audiosource.h"
#include "engine/wavwriter.h"
#include "support/media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Every sample of a 16-bit WAV read back through the library, interleaved.
std::vector<int16_t> samplesOf(const QString& path, int rate, int channels) {
    // Reads the file through TAudioSource converted to the asked rate and channel count, then
    // pulls blocks until read returns zero or less. EXPECT is used instead of ASSERT because
    // gtest's ASSERT macros only work in functions returning void, so a failed open is reported
    // and an empty vector comes back.
    TAudioSource src;
    EXPECT_TRUE(src.open(path)) << src.lastError().toStdString();
    EXPECT_TRUE(src.setOutput(rate, channels));
    std::vector<int16_t> all;
    // Room for 4096 frames of every channel: read takes a frame count, so with 2 channels this
    // buffer holds 8192 values.
    std::vector<int16_t> block(4096 * static_cast<size_t>(channels));
    for (;;) {
        const int n = src.read(block.data(), 4096);
        EXPECT_GE(n, 0) << src.lastError().toStdString();
        // Zero ends the stream and a negative count is an error that already failed the EXPECT
        // above; both leave the loop, so a broken source cannot spin here.
        if (n <= 0)
            break;
        // n counts frames, so n times channels values are copied: n = 100 in stereo appends 200
        // values, and whatever lies past them in block is left over from an earlier read.
        all.insert(all.end(), block.begin(), block.begin() + static_cast<qsizetype>(n) * channels);
    }
    return all;
}

// Saves base (mixed with added unless empty) as 44100 Hz, 2 channels, 16
// bits to target, without the event loop.
TAudioEditor::Outcome save(const QString& base, const QString& added, const QString& target,
                           TAudioEditor* editorIn = nullptr) {
    TAudioEditor local;
    // A caller may pass its own editor to set options first, such as the plain WAV limit;
    // otherwise a local one is used and dropped on return.
    TAudioEditor& editor = editorIn ? *editorIn : local;
    EXPECT_TRUE(editor.openFile(base, 0)) << editor.lastError().toStdString();
    if (!added.isEmpty()) {
        // Both levels at 100 keep each sound at full scale, which lets MixTable compare the mix
        // with the plain sum of the two sounds saved alone.
        EXPECT_TRUE(editor.mixFile(added, 100.0, 100.0)) << editor.lastError().toStdString();
    }
    EXPECT_TRUE(editor.setFormat(44100, 2, 16));
    EXPECT_TRUE(editor.saveFile(target, 0, 0)) << editor.lastError().toStdString();
    // The callers assert this outcome, so a step that only failed an EXPECT above still shows up
    // as a result other than Saved.
    return editor.runToEnd();
}

// Saturates a sum to the 16-bit range: 19661 + 22938 = 42599 becomes 32767, and -42599 becomes
// -32768.
int16_t clipped(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

// One row of the mix test: lavfi arguments for the two generated sounds, and the side on which
// their sum leaves the 16-bit range.
struct MixCase {
    const char* name;
    QStringList a;   // ffmpeg arguments of the first sound (1 s)
    QStringList b;   // of the second (2 s)
    int clippedSign; // +1 / -1: the sum passes that limit somewhere; 0: never
};

// gtest calls this to print a parameter, so a failing row is named by its name and not shown as
// raw bytes.
void PrintTo(const MixCase& c, std::ostream* os) {
    *os << c.name;
}

class MixTable : public ::testing::TestWithParam<MixCase> {};

// Each sound is also saved alone in the same format, so the check needs no knowledge of the
// resampler: every mixed value must equal clipped(a + b), taken at the same index in all three
// files.
TEST_P(MixTable, ResultIsBothSoundsAddedAndClippedAsLongAsTheLonger) {
    const MixCase& c = GetParam();
    // The row name is part of each fixture file name, so every row generates and reuses its own
    // pair of sounds.
    const QString a = media::fixture(QString("mix_a_%1.flac").arg(c.name), c.a);
    const QString b = media::fixture(QString("mix_b_%1.wav").arg(c.name), c.b);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    const QString dir = media::tempDir();
    const QString mix = dir + "/mix.wav", onlyA = dir + "/a.wav", onlyB = dir + "/b.wav";
    ASSERT_EQ(save(a, b, mix), TAudioEditor::Outcome::Saved);
    ASSERT_EQ(save(a, QString(), onlyA), TAudioEditor::Outcome::Saved);
    ASSERT_EQ(save(b, QString(), onlyB), TAudioEditor::Outcome::Saved);

    const QJsonObject stream = media::probeFirstStream(mix, "audio");
    EXPECT_EQ(stream.value("sample_rate").toString(), "44100");
    EXPECT_EQ(stream.value("channels").toInt(), 2);
    EXPECT_EQ(stream.value("bits_per_sample").toInt(), 16);
    EXPECT_EQ(stream.value("codec_name").toString(), "pcm_s16le");
    // The mix lasts as long as b (2 s), within 10 ms, even though a is the base sound and lasts
    // only 1 s.
    EXPECT_NEAR(media::probeDuration(mix), 2.0, 0.01);

    // All three files are read at 44100 Hz stereo, so index i is the same frame and channel in
    // each: about 88200 values for a and 176400 for b and for the mix.
    const std::vector<int16_t> m = samplesOf(mix, 44100, 2);
    const std::vector<int16_t> sa = samplesOf(onlyA, 44100, 2);
    const std::vector<int16_t> sb = samplesOf(onlyB, 44100, 2);
    ASSERT_LT(sa.size(), sb.size());
    ASSERT_EQ(m.size(), sb.size()); // as long as the longer sound
    size_t clips = 0, mismatches = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        // Past the end of the 1 s sound, only b contributes to the expected value.
        const int sum = (i < sa.size() ? sa[i] : 0) + sb[i];
        clips += sum > 32767 || sum < -32768;
        mismatches += m[i] != clipped(sum);
    }
    EXPECT_EQ(mismatches, 0u);
    if (c.clippedSign != 0) {
        // In the loud rows 0.6 + 0.7 = 1.3 of full scale exceeds the limit through the whole first
        // second, which is half of the mix, so well over a quarter of the values clip.
        EXPECT_GT(clips, m.size() / 4);
        // Middle of the first second: the limit itself, not a scaled value.
        EXPECT_EQ(m[44100], c.clippedSign > 0 ? 32767 : -32768);
    } else {
        // The tones row must never reach the limit, so the mismatch count above already covers it
        // as an exact sum.
        EXPECT_EQ(clips, 0u);
    }
}

// The name generator turns each row's name into the test name, for example
// Sounds/MixTable.ResultIsBothSoundsAddedAndClippedAsLongAsTheLonger/loud.
INSTANTIATE_TEST_SUITE_P(
    Sounds, MixTable,
    ::testing::Values(
        // Stereo 48 kHz FLAC with mono 22.05 kHz WAV, both loud: the sum clips.
        MixCase{"loud",
                {"-f", "lavfi", "-i", "aevalsrc=exprs=0.6|0.6:s=48000:d=1"},
                {"-f", "lavfi", "-i", "aevalsrc=exprs=0.7:s=22050:d=2"},
                +1},
        MixCase{"loudneg",
                {"-f", "lavfi", "-i", "aevalsrc=exprs=-0.6|-0.6:s=48000:d=1"},
                {"-f", "lavfi", "-i", "aevalsrc=exprs=-0.7:s=22050:d=2"},
                -1},
        // Two tones low enough that their sum never clips.
        MixCase{"tones",
                {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1", "-ac", "2"},
                {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=22050:duration=2"},
                0}),
    [](const ::testing::TestParamInfo<MixCase>& info) { return std::string(info.param.name); });

TEST(AudioEditor, LevelsSurviveTheConversionUnhalved) {
    // A constant 0.6 stays 0.6 of full scale after the rate change.
    const QString a =
        media::fixture("mix_a_loud.flac", {"-f", "lavfi", "-i", "aevalsrc=exprs=0.6|0.6:s=48000:d=1"});
    const QString out = media::tempDir() + "/a.wav";
    ASSERT_EQ(save(a, QString(), out), TAudioEditor::Outcome::Saved);
    const std::vector<int16_t> s = samplesOf(out, 44100, 2);
    ASSERT_GT(s.size(), 44100u);
    // Index 44100 in stereo is frame 22050, 0.5 s in and far from the ends; 0.6 * 32768 = 19660.8,
    // and the test allows 3 steps either way for the rate conversion.
    EXPECT_NEAR(s[44100], 0.6 * 32768, 3);
}

// The levels scale the base sound by 50 % and the added sound by 25 %: 0.6 * 0.5 + 0.7 * 0.25 =
// 0.475 of full scale, so nothing clips and each value must lie within half a step of the scaled
// sum.
TEST(AudioEditor, LevelsOtherThanAHundredScaleEachSound) {
    const QString a =
        media::fixture("mix_a_loud.flac", {"-f", "lavfi", "-i", "aevalsrc=exprs=0.6|0.6:s=48000:d=1"});
    const QString b =
        media::fixture("mix_b_loud.wav", {"-f", "lavfi", "-i", "aevalsrc=exprs=0.7:s=22050:d=2"});
    const QString dir = media::tempDir();
    TAudioEditor editor;
    ASSERT_TRUE(editor.openFile(a));
    ASSERT_TRUE(editor.mixFile(b, 50.0, 25.0));
    ASSERT_TRUE(editor.setFormat(44100, 2, 16));
    ASSERT_TRUE(editor.saveFile(dir + "/mix.wav"));
    ASSERT_EQ(editor.runToEnd(), TAudioEditor::Outcome::Saved);
    ASSERT_EQ(save(a, QString(), dir + "/a.wav"), TAudioEditor::Outcome::Saved);
    ASSERT_EQ(save(b, QString(), dir + "/b.wav"), TAudioEditor::Outcome::Saved);
    const std::vector<int16_t> m = samplesOf(dir + "/mix.wav", 44100, 2);
    const std::vector<int16_t> sa = samplesOf(dir + "/a.wav", 44100, 2);
    const std::vector<int16_t> sb = samplesOf(dir + "/b.wav", 44100, 2);
    ASSERT_EQ(m.size(), sb.size());
    size_t off = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        const double expected = (i < sa.size() ? sa[i] * 0.5 : 0.0) + sb[i] * 0.25;
        // A tolerance of 0.5 allows for rounding of the scaled double to an integer sample and
        // nothing more.
        off += std::abs(m[i] - expected) > 0.5;
    }
    EXPECT_EQ(off, 0u);
}

// saveFile only starts the job; the test expects the blocks to run from the event loop while
// waitUntil waits, each one reporting a percentage through blockOperation.
TEST(AudioEditor, RunsInStepsFromTheEventLoopWithRisingProgress) {
    const QString a =
        media::fixture("mix_a_loud.flac", {"-f", "lavfi", "-i", "aevalsrc=exprs=0.6|0.6:s=48000:d=1"});
    const QString b =
        media::fixture("mix_b_loud.wav", {"-f", "lavfi", "-i", "aevalsrc=exprs=0.7:s=22050:d=2"});
    const QString out = media::tempDir() + "/mix.wav";
    TAudioEditor editor;
    ASSERT_TRUE(editor.openFile(a));
    ASSERT_TRUE(editor.mixFile(b));
    ASSERT_TRUE(editor.setFormat(44100, 2, 16));
    std::vector<int> percents;
    int ended = 0;
    TAudioEditor::Outcome outcome = TAudioEditor::Outcome::Failed;
    QObject::connect(&editor, &TAudioEditor::blockOperation, [&](int p) { percents.push_back(p); });
    QObject::connect(&editor, &TAudioEditor::operationEnded, [&](TAudioEditor::Outcome o, const QString&) {
        ++ended;
        outcome = o;
    });
    ASSERT_TRUE(editor.saveFile(out, 0, 0));
    // saveFile returns before any block is done.
    EXPECT_TRUE(editor.isBusy());
    EXPECT_TRUE(percents.empty());
    // Not even an empty file may exist under the name before the first block has run.
    EXPECT_FALSE(QFileInfo::exists(out));
    ASSERT_TRUE(media::waitUntil([&] { return ended > 0; }));
    // operationEnded must fire exactly once, carrying the outcome Saved.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(outcome, TAudioEditor::Outcome::Saved);
    EXPECT_FALSE(editor.isBusy());
    ASSERT_GE(percents.size(), 20u); // 2 s in blocks of 0.1 s
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    // The reports never fall, begin below 10 and end at exactly 100.
    EXPECT_LT(percents.front(), 10);
    EXPECT_TRUE(QFileInfo(out).isFile());
}

// Abort is tried in two ways: from inside the third progress report, while the editor is still
// emitting, and by hand between blocks driven with step.
TEST(AudioEditor, AbortLeavesNoFileUnderTheName) {
    const QString a =
        media::fixture("mix_a_loud.flac", {"-f", "lavfi", "-i", "aevalsrc=exprs=0.6|0.6:s=48000:d=1"});
    const QString b =
        media::fixture("mix_b_loud.wav", {"-f", "lavfi", "-i", "aevalsrc=exprs=0.7:s=22050:d=2"});
    for (const bool fromProgress : {true, false}) {
        SCOPED_TRACE(fromProgress ? "abort from a progress report" : "abort between blocks");
        const QString dir = media::tempDir();
        const QString out = dir + "/mix.wav";
        TAudioEditor editor;
        ASSERT_TRUE(editor.openFile(a));
        ASSERT_TRUE(editor.mixFile(b));
        ASSERT_TRUE(editor.setFormat(44100, 2, 16));
        int blocks = 0;
        QList<TAudioEditor::Outcome> outcomes;
        QObject::connect(&editor, &TAudioEditor::blockOperation, [&](int) {
            // Calls abortOperation from inside the signal handler, the same path a Cancel click
            // during progress takes.
            if (++blocks == 3 && fromProgress)
                editor.abortOperation(); // as the processing dialog's Cancel does
        });
        QObject::connect(&editor, &TAudioEditor::operationEnded,
                         [&](TAudioEditor::Outcome o, const QString&) { outcomes.append(o); });
        ASSERT_TRUE(editor.saveFile(out, 0, 0));
        if (fromProgress) {
            ASSERT_TRUE(media::waitUntil([&] { return !outcomes.isEmpty(); }));
        } else {
            // Three blocks are run by hand without the event loop, so the abort below happens
            // while no block is running.
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(editor.step());
            editor.abortOperation();
            // The Aborted outcome must already be reported when abortOperation returns, without
            // waiting for the event loop.
            ASSERT_EQ(outcomes.size(), 1); // at once
        }
        EXPECT_EQ(outcomes, QList<TAudioEditor::Outcome>{TAudioEditor::Outcome::Aborted});
        // Exactly three blocks in both ways: no block runs after the abort.
        EXPECT_EQ(blocks, 3);
        EXPECT_FALSE(editor.isBusy());
        EXPECT_FALSE(QFileInfo::exists(out));
        // The folder must be empty, hidden entries included, so no partial or temporary file is
        // left beside the target name.
        EXPECT_TRUE(QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}

// An existing file under the target name must survive an aborted save byte for byte, so the save
// may only replace it once it has finished.
TEST(AudioEditor, AbortKeepsAnEarlierFileUnderTheName) {
    const QString a =
        media::fixture("mix_a_loud.flac", {"-f", "lavfi", "-i", "aevalsrc=exprs=0.6|0.6:s=48000:d=1"});
    const QString out = media::tempDir() + "/mix.wav";
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    TAudioEditor editor;
    ASSERT_TRUE(editor.openFile(a));
    ASSERT_TRUE(editor.saveFile(out, 0, 0));
    ASSERT_TRUE(editor.step());
    editor.abortOperation();
    QFile check(out);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("earlier"));
}

// Each bad path is tried both as the opened sound and as the mixed one, and each time the error
// text must contain the row's reason.
TEST(AudioEditor, UnreadableInputsAreRefusedWithAReason) {
    const QString dir = media::tempDir();
    const QString text = dir + "/notes.wav";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a sound\n");
    f.close();
    const QString video = media::silentVideo();
    const QString good =
        media::fixture("mix_a_loud.flac", {"-f", "lavfi", "-i", "aevalsrc=exprs=0.6|0.6:s=48000:d=1"});
    // A playlist named like a sound, naming another sound of the user's: the
    // mixer reads the file it was given and nothing else.
    const QString playlist = dir + "/list.wav";
    QFile list(playlist);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The playlist names a valid fixture, so opening it would succeed if the editor followed the
    // playlist; the row expects a refusal instead.
    list.write("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + good.toUtf8() + "\n#EXT-X-ENDLIST\n");
    list.close();
    struct Row {
        const char* what;
        QString path;
        const char* reasonPart; // in lastError
    };
    const Row rows[] = {
        {"missing", dir + "/none.wav", "No such file"},
        {"playlist naming another sound", playlist, "is a playlist, not a media file"},
        {"folder", dir, "Not a regular file"},
        {"text named .wav", text, "Invalid data"},
        {"video without sound", video, "No audio stream"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TAudioEditor editor;
        EXPECT_FALSE(editor.openFile(r.path, 0));
        EXPECT_TRUE(editor.lastError().contains(r.reasonPart)) << editor.lastError().toStdString();
        // Nothing is open, so nothing can be saved.
        EXPECT_FALSE(editor.saveFile(dir + "/out.wav", 0, 0));
        EXPECT_FALSE(QFileInfo::exists(dir + "/out.wav"));

        // A fresh editor with a good base for every row, so a failed mix can only come from
        // r.path.
        TAudioEditor mixing;
        ASSERT_TRUE(mixing.openFile(good, 0));
        EXPECT_FALSE(mixing.mixFile(r.path, 100.0, 100.0));
        EXPECT_TRUE(mixing.lastError().contains(r.reasonPart)) << mixing.lastError().toStdString();
    }
}

// setFormat is refused before anything is open, and also for 24 bits or 0 channels; until a valid
// call, audioFormat reports the source's own 48000 Hz stereo.
TEST(AudioEditor, FormatIsCheckedAndReported) {
    const QString a =
        media::fixture("mix_a_loud.flac", {"-f", "lavfi", "-i", "aevalsrc=exprs=0.6|0.6:s=48000:d=1"});
    TAudioEditor editor;
    EXPECT_FALSE(editor.setFormat(44100, 2, 16)); // nothing open
    ASSERT_TRUE(editor.openFile(a));
    EXPECT_EQ(editor.audioFormat().sampleRate, 48000);
    EXPECT_EQ(editor.audioFormat().channels, 2);
    EXPECT_FALSE(editor.setFormat(44100, 2, 24));
    EXPECT_FALSE(editor.setFormat(44100, 0, 16));
    ASSERT_TRUE(editor.setFormat(44100, 2, 16));
    EXPECT_EQ(editor.audioFormat().sampleRate, 44100);
    EXPECT_EQ(editor.audioFormat().bitsPerSample, 16);
}

// Reads a little-endian field at byte offset at, with no bounds check, so at + 4 must lie inside b
// (at + 8 for le64).
quint32 le32(const QByteArray& b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint64 le64(const QByteArray& b, int at) {
    return qFromLittleEndian<quint64>(b.constData() + at);
}

// In the plain header the RIFF size is the data size plus the header minus the 8 bytes of the RIFF
// tag and size: 1000 + HeaderSize - 8. The chunk at 12 is JUNK in plain files and ds64 in RF64
// files, so the data chunk is at 72 in both.
TEST(WavWriter, HeaderIsPlainBelowFourGibibytesAndRf64Above) {
    const QByteArray plain = TWavWriter::header(44100, 2, 16, 1000);
    ASSERT_EQ(plain.size(), TWavWriter::HeaderSize);
    EXPECT_EQ(plain.left(4), "RIFF");
    EXPECT_EQ(le32(plain, 4), 1000u + TWavWriter::HeaderSize - 8);
    EXPECT_EQ(plain.mid(12, 4), "JUNK");
    EXPECT_EQ(plain.mid(72, 4), "data");
    EXPECT_EQ(le32(plain, 76), 1000u);
    EXPECT_EQ(le32(plain, 60), 44100u);     // sample rate
    // Byte rate is 44100 frames * 2 channels * 2 bytes = 176400.
    EXPECT_EQ(le32(plain, 64), 44100u * 4); // byte rate

    // 5.5e9 bytes is more than 4 GiB (4294967296), so it cannot fit in a 32-bit size field.
    const quint64 big = 5'500'000'000ULL; // a two-hour 7.1 sound
    const QByteArray rf64 = TWavWriter::header(48000, 8, 16, big);
    EXPECT_EQ(rf64.left(4), "RF64");
    // In RF64 the 32-bit fields hold 0xFFFFFFFF, and the real sizes are in 64-bit ds64 fields: the
    // RIFF size at 20, the data size at 28 and the frame count at 36.
    EXPECT_EQ(le32(rf64, 4), 0xFFFFFFFFu);
    EXPECT_EQ(rf64.mid(12, 4), "ds64");
    EXPECT_EQ(le64(rf64, 20), big + TWavWriter::HeaderSize - 8);
    EXPECT_EQ(le64(rf64, 28), big);
    // A frame of 8 channels at 16 bits is 16 bytes, so 5.5e9 / 16 = 343,750,000 frames.
    EXPECT_EQ(le64(rf64, 36), big / 16); // sample frames
    EXPECT_EQ(le32(rf64, 76), 0xFFFFFFFFu);

    // The largest plain size and one byte more.
    const quint64 edge = TWavWriter::MaxPlainRiffSize - (TWavWriter::HeaderSize - 8);
    EXPECT_EQ(TWavWriter::header(44100, 2, 16, edge - 1).left(4), "RIFF"); // odd: one pad byte
    // Two bytes past the edge the RIFF size exceeds the limit, and the header switches to RF64.
    EXPECT_EQ(TWavWriter::header(44100, 2, 16, edge + 2).left(4), "RF64");
}

// A plain WAV limit of 1000 bytes forces RF64 for a 2 s sound; the samples must equal those of the
// normal plain save.
TEST(WavWriter, Rf64FileReadsBackLikeThePlainOne) {
    const QString a =
        media::fixture("mix_a_loud.flac", {"-f", "lavfi", "-i", "aevalsrc=exprs=0.6|0.6:s=48000:d=1"});
    const QString b =
        media::fixture("mix_b_loud.wav", {"-f", "lavfi", "-i", "aevalsrc=exprs=0.7:s=22050:d=2"});
    const QString dir = media::tempDir();
    TAudioEditor forced;
    forced.setPlainWavLimit(1000);
    ASSERT_EQ(save(a, b, dir + "/rf64.wav", &forced), TAudioEditor::Outcome::Saved);
    ASSERT_EQ(save(a, b, dir + "/plain.wav"), TAudioEditor::Outcome::Saved);
    QFile f(dir + "/rf64.wav");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(4), "RF64");
    const std::vector<int16_t> r = samplesOf(dir + "/rf64.wav", 44100, 2);
    const std::vector<int16_t> p = samplesOf(dir + "/plain.wav", 44100, 2);
    // 2 s at 44100 Hz stereo is 88200 frames, which is 176400 values.
    EXPECT_EQ(r.size(), 2u * 88200);
    EXPECT_TRUE(r == p);
    // The mixer reads its own RF64 output as a source.
    ASSERT_EQ(save(dir + "/rf64.wav", QString(), dir + "/again.wav"), TAudioEditor::Outcome::Saved);
    // Reading the RF64 mix and saving it again must give the same samples as the plain mix.
    EXPECT_TRUE(samplesOf(dir + "/again.wav", 44100, 2) == p);
}

} // namespace
