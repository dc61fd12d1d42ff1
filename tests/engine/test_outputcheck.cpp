// Whether a run that ffmpeg ended cleanly delivered what was asked: the
// length check from (source, asked range, what ffmpeg wrote), the facts it is
// made from, and the temporary output names.

#include "engine/outputcheck.h"

#include "test_encoder_support.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace outcheck;

namespace {

struct Source {
    qint64 duration; // what the index announces, -1 unknown
    bool video;
};

struct Asked {
    const char* inputOptions;
    const char* muxer;
    const char* outputOptions;
    bool timestamps = true; // false for single-picture formats
};

struct Wrote {
    qint64 length; // the last out_time
    qint64 frames;
};

struct Row {
    const char* what;
    Source source;
    Asked asked;
    Wrote wrote;
    Verdict verdict;
};

ffargs::TaskInput inputOf(const Source& s, const char* options) {
    ffargs::TaskInput in;
    in.path = QStringLiteral("/v/src.mp4");
    in.options.options = QString::fromUtf8(options);
    in.facts.duration = s.duration;
    in.facts.videoStream = s.video ? 0 : -1;
    in.facts.audioStream = 1;
    return in;
}

ffargs::TaskOutput outputOf(const Asked& a) {
    ffargs::TaskOutput out;
    out.path = QStringLiteral("/o/out");
    out.muxer = QString::fromUtf8(a.muxer);
    out.options.options = QString::fromUtf8(a.outputOptions);
    out.muxerHoldsVideo = true; // even mp3 holds a picture (a cover)
    out.muxerHasTimestamps = a.timestamps;
    return out;
}

Written writtenOf(const Row& row) {
    const std::vector<ffargs::TaskInput> inputs{inputOf(row.source, row.asked.inputOptions)};
    const ffargs::TaskOutput out = outputOf(row.asked);
    Written w;
    w.expected = checkedLength(inputs, out);
    w.length = row.wrote.length;
    w.frames = row.wrote.frames;
    w.video = outputHasVideo(inputs, out, out.muxerHoldsVideo);
    w.timed = outputIsTimed(out, out.muxerHasTimestamps);
    return w;
}

constexpr qint64 s = 1'000'000;

} // namespace

TEST(OutputCheck, WhatWasWrittenAgainstWhatWasAsked) {
    const Row rows[] = {
        {"exact cut",
         {10 * s, true},
         {" -ss 00:00:02.000", "mp4", " -y -t 00:00:03.000"},
         {3'018'594, 75},
         Verdict::Whole},
        {"cut ending 0.4 s early, within 0.5 s",
         {10 * s, true},
         {" -ss 2", "mp4", " -y -t 3"},
         {2'600'000, 65},
         Verdict::Whole},
        {"cut ending 0.6 s early",
         {10 * s, true},
         {" -ss 2", "mp4", " -y -t 3"},
         {2'400'000, 60},
         Verdict::Short},
        {"index announces 10 s, data ends at 4.8 s",
         {10 * s, true},
         {" -ss 00:00:00.000", "mp4", " -y -t 10"},
         {4'800'000, 120},
         Verdict::Short},
        {"truncated mkv converted whole",
         {20 * s, true},
         {"", "matroska", " -y"},
         {4'900'000, 122},
         Verdict::Short},
        {"cut starting past the real end",
         {10 * s, true},
         {" -ss 6", "mp4", " -y -t 2"},
         {0, 0},
         Verdict::Empty},
        {"video output with sound but no picture",
         {10 * s, true},
         {"", "mp4", " -y"},
         {10 * s, 0},
         Verdict::Empty},
        {"variable frame rate clip, last frame short",
         {10 * s, true},
         {"", "mp4", " -y"},
         {9'930'000, 180},
         Verdict::Whole},
        {"audio-only output from a video",
         {10 * s, true},
         {"", "mp3", " -y -vn"},
         {10'032'086, 0},
         Verdict::Whole},
        {"sound only from a video into mp4",
         {10 * s, true},
         {"", "mp4", " -y -vn"},
         {10 * s, 0},
         Verdict::Whole},
        {"audio-only output, nothing written",
         {10 * s, false},
         {" -ss 20", "mp3", " -y"},
         {0, 0},
         Verdict::Empty},
        {"long source, 5 % allowed", {100 * s, true}, {"", "mp4", " -y"}, {96 * s, 2400}, Verdict::Whole},
        {"long source, more than 5 % missing",
         {100 * s, true},
         {"", "mp4", " -y"},
         {94 * s, 2350},
         Verdict::Short},
        {"unknown source length is not checked", {-1, true}, {"", "mp4", " -y"}, {1 * s, 25}, Verdict::Whole},
        {"range reaching past the end asks only what is there",
         {10 * s, true},
         {" -ss 8", "mp4", " -y -t 5"},
         {2 * s, 50},
         Verdict::Whole},
        {"tempo 200 % halves the sound",
         {10 * s, false},
         {"", "mp3", " -y -af atempo=2"},
         {5 * s, 0},
         Verdict::Whole},
        {"tempo 800 % in three pieces",
         {16 * s, false},
         {"", "mp3", " -y -af atempo=2,atempo=2,atempo=2"},
         {2 * s, 0},
         Verdict::Whole},
        {"single picture has no length",
         {10 * s, true},
         {"", "image2", " -y", false},
         {40'000, 1},
         Verdict::Whole},
        {"frame count asked", {10 * s, true}, {"", "mp4", " -y -frames:v 5"}, {200'000, 5}, Verdict::Whole},
    };
    for (const Row& row : rows) {
        const Written w = writtenOf(row);
        EXPECT_EQ(judgeWritten(w), row.verdict) << row.what << " expected " << w.expected;
    }
}

TEST(OutputCheck, MessagesNameTheFileAndBothLengths) {
    Written w;
    w.expected = 10 * s;
    w.length = 4'800'000;
    w.frames = 120;
    w.video = true;
    EXPECT_EQ(shortWarning("clip.mp4", w),
              "clip.mp4 is 00:00:04.800 long; 00:00:10.000 was expected. The source "
              "may be damaged or shorter than it says.");
    w.frames = 0;
    EXPECT_TRUE(emptyError("clip.mp4", w).startsWith("clip.mp4 holds no picture"))
        << emptyError("clip.mp4", w).toStdString();
    w.video = false;
    EXPECT_TRUE(emptyError("a.mp3", w).startsWith("a.mp3 holds nothing"));
}

TEST(OutputCheck, AllowanceIsHalfASecondOrFivePercent) {
    const std::pair<qint64, qint64> rows[] = {
        {1 * s, 500'000}, {10 * s, 500'000}, {11 * s, 550'000}, {60 * s, 3 * s}, {0, 500'000}};
    for (const auto& [expected, allowance] : rows)
        EXPECT_EQ(shortfallAllowance(expected), allowance) << expected;
}

TEST(OutputCheck, TemporaryNamesKeepFolderAndExtension) {
    const struct {
        const char* path;
        const char* expected;
    } rows[] = {
        {"/o/clip.mp4", "/o/.clip.krv-t1.mp4"},
        {"/o/a.b.mkv", "/o/.a.b.krv-t1.mkv"},
        {"/o/noext", "/o/.noext.krv-t1"},
        {"/o/.hidden", "/o/..hidden.krv-t1"},
        {"/o/shot%d.png", "/o/.shot%d.krv-t1.png"},
        {"/o/x/../line\nbreak.mp4", "/o/x/../.line\nbreak.krv-t1.mp4"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(temporaryName(row.path, "t1"), QString::fromUtf8(row.expected)) << row.path;

    // A name at the file system's limit is shortened, by whole characters.
    const QString longName = "/o/" + QString(100, QChar(0x00e9)) + QString(60, 'x') + ".mp4";
    const QString temp = temporaryName(longName, "abcdef");
    EXPECT_LE(QFile::encodeName(temp.mid(3)).size(), 255);
    EXPECT_TRUE(temp.startsWith("/o/." + QString(100, QChar(0x00e9)))) << temp.toStdString();
    EXPECT_TRUE(temp.endsWith(".krv-abcdef.mp4"));
}

TEST(OutputCheck, ReplacingNeedsYesAndNoNo) {
    const std::pair<const char*, bool> rows[] = {
        {" -y -t 2", true}, {" -t 2", false}, {" -y -n", false}, {" -yy", false}, {"", false}};
    for (const auto& [options, replaces] : rows) {
        ffargs::TaskOutput out;
        out.options.options = QString::fromUtf8(options);
        EXPECT_EQ(replacesExisting(out), replaces) << options;
    }
}
