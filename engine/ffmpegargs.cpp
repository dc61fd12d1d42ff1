#include "engine/ffmpegargs.h"

#include "engine/demuxers.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/parseutils.h>
}

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace ffargs {

namespace {

// Frame rate used for a joined video when the first file tells none (or an
// absurd one, as some files with variable rate report).
constexpr int FallbackFps = 25;
constexpr int MaxPlausibleFps = 240;
constexpr int FallbackSampleRate = 44100;

int even(int v) {
    return v + (v & 1);
}

QString channelLayoutName(int channels) {
    if (channels <= 0)
        channels = 2;
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    char name[64] = {};
    const int ret = av_channel_layout_describe(&layout, name, sizeof name);
    av_channel_layout_uninit(&layout);
    return ret > 0 ? QString::fromLatin1(name) : QStringLiteral("stereo");
}

// Removes "name value" pairs from tokens and returns the last value.
QString takeOption(QStringList& tokens, const QStringList& names) {
    QString value;
    for (int i = 0; i < tokens.size();) {
        if (names.contains(tokens[i]) && i + 1 < tokens.size()) {
            value = tokens[i + 1];
            tokens.remove(i, 2);
        } else {
            ++i;
        }
    }
    return value;
}

// Length of one input after its own -ss and -t; -1 when unknown.
qint64 inputLength(const TaskInput& in) {
    const QStringList tokens = splitOptions(in.options.options);
    qint64 length = in.facts.duration;
    const qint64 start = parseTimeUs(optionValue(tokens, QStringLiteral("-ss")));
    if (length >= 0 && start > 0)
        length = std::max<qint64>(0, length - start);
    const qint64 limit = parseTimeUs(optionValue(tokens, QStringLiteral("-t")));
    if (limit >= 0)
        length = length < 0 ? limit : std::min(length, limit);
    return length;
}

QString fileLabel(const TaskInput& in) {
    return QFileInfo(in.path).fileName();
}

} // namespace

QStringList globalFlags() {
    // Warnings and errors only, each line marked with its level, so that the
    // log can be judged by what ffmpeg itself calls an error.
    return {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),      QStringLiteral("-nostats"),
            QStringLiteral("-loglevel"),    QStringLiteral("level+warning"), QStringLiteral("-progress"),
            QStringLiteral("pipe:1"),       QStringLiteral("-stats_period"), QStringLiteral("0.5")};
}

QStringList splitOptions(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

QString optionValue(const QStringList& tokens, const QString& name) {
    for (int i = static_cast<int>(tokens.size()) - 2; i >= 0; --i)
        if (tokens[i] == name)
            return tokens[i + 1];
    return {};
}

qint64 parseTimeUs(const QString& text) {
    if (text.isEmpty())
        return -1;
    int64_t us = 0;
    if (av_parse_time(&us, text.toUtf8().constData(), 1) < 0)
        return -1;
    return us;
}

bool inputArguments(const TaskInput& in, QStringList& args, QString& error) {
    QStringList tokens = splitOptions(in.options.options);
    // ffmpeg reads the input with the demuxer the probe approved, never one it
    // guesses itself (a text file named .mp4 could be a playlist that makes it
    // open other files or addresses), and opens nothing but plain files.
    if (optionValue(tokens, QStringLiteral("-f")).isEmpty()) {
        if (in.options.isPattern) {
            // A numbered sequence is read by the image sequence demuxer; the
            // probe saw only its first picture.
            tokens << QStringLiteral("-f") << QStringLiteral("image2");
        } else {
            const QString format = demuxers::optionName(in.facts.formatName);
            if (format.isEmpty()) {
                error = QStringLiteral("Not a media file the program reads: ") + fileLabel(in);
                return false;
            }
            tokens << QStringLiteral("-f") << format;
            // A '%' or a wildcard in a plain name must not make the image
            // demuxer read it as a pattern (and open other files).
            if (format == QLatin1String("image2"))
                tokens << QStringLiteral("-pattern_type") << QStringLiteral("none");
        }
    }
    tokens << QStringLiteral("-protocol_whitelist") << QStringLiteral("file");
    args = tokens << QStringLiteral("-i") << in.path;
    return true;
}

bool buildJoinGraph(const std::vector<TaskInput>& inputs, QStringList& outputOptions, const QString& prefix,
                    JoinGraph& out, QString& error) {
    out = {};
    if (inputs.empty()) {
        error = QStringLiteral("Cannot join: the task has no input");
        return false;
    }
    const QString videoChain =
        takeOption(outputOptions, {QStringLiteral("-vf"), QStringLiteral("-filter:v")});
    const QString audioChain =
        takeOption(outputOptions, {QStringLiteral("-af"), QStringLiteral("-filter:a")});

    // Each kind of stream is joined when every file has it and the output
    // keeps it; a kind only some files have cannot be concatenated.
    auto kindIsJoined = [&](bool wanted, auto has, const QString& kind, bool& joined) {
        joined = false;
        if (!wanted)
            return true;
        const auto withIt = std::count_if(inputs.begin(), inputs.end(), has);
        if (withIt == 0)
            return true;
        if (withIt < static_cast<qsizetype>(inputs.size())) {
            const auto missing = std::find_if_not(inputs.begin(), inputs.end(), has);
            error =
                QStringLiteral("Cannot join files with different kinds of streams: \"%1\" has no %2 stream")
                    .arg(fileLabel(*missing), kind);
            return false;
        }
        joined = true;
        return true;
    };
    bool video = false, audio = false;
    if (!kindIsJoined(
            !outputOptions.contains(QStringLiteral("-vn")),
            [](const TaskInput& in) { return in.facts.videoStream >= 0; }, QStringLiteral("video"), video) ||
        !kindIsJoined(
            !outputOptions.contains(QStringLiteral("-an")),
            [](const TaskInput& in) { return in.facts.audioStream >= 0; }, QStringLiteral("audio"), audio))
        return false;
    if (!video && !audio) {
        error = QStringLiteral("Cannot join: the files have no video or audio stream to join");
        return false;
    }

    // Every file is brought to the picture size, frame rate and sound format
    // of the first one, which concat requires.
    const InputFacts& first = inputs.front().facts;
    const int w = even(std::max(2, first.width));
    const int h = even(std::max(2, first.height));
    QString rate = QStringLiteral("%1/%2").arg(first.frameRateNum).arg(first.frameRateDen);
    if (first.frameRateNum <= 0 || first.frameRateDen <= 0 ||
        first.frameRateNum > MaxPlausibleFps * static_cast<qint64>(first.frameRateDen))
        rate = QString::number(FallbackFps);
    const int sampleRate = first.sampleRate > 0 ? first.sampleRate : FallbackSampleRate;
    const QString layout = channelLayoutName(first.channels);

    QStringList chains;
    QString concatInputs;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const InputFacts& f = inputs[i].facts;
        if (video) {
            const QString label = QStringLiteral("[%1v%2]").arg(prefix).arg(i);
            chains << QStringLiteral("[%1:%2]scale=%3:%4:force_original_aspect_ratio=decrease:"
                                     "force_divisible_by=2,pad=%3:%4:(ow-iw)/2:(oh-ih)/2,setsar=1,fps=%5")
                              .arg(i)
                              .arg(f.videoStream)
                              .arg(w)
                              .arg(h)
                              .arg(rate) +
                          label;
            concatInputs += label;
        }
        if (audio) {
            const QString label = QStringLiteral("[%1a%2]").arg(prefix).arg(i);
            chains << QStringLiteral("[%1:%2]aresample=%3,aformat=channel_layouts=%4")
                              .arg(i)
                              .arg(f.audioStream)
                              .arg(sampleRate)
                              .arg(layout) +
                          label;
            concatInputs += label;
        }
    }
    // The concat outputs feed the output's own chains when it has them.
    const QString videoOut = QStringLiteral("[%1v]").arg(prefix),
                  audioOut = QStringLiteral("[%1a]").arg(prefix);
    const QString videoCat = QStringLiteral("[%1cv]").arg(prefix),
                  audioCat = QStringLiteral("[%1ca]").arg(prefix);
    QString concatOutputs;
    if (video)
        concatOutputs += videoChain.isEmpty() ? videoOut : videoCat;
    if (audio)
        concatOutputs += audioChain.isEmpty() ? audioOut : audioCat;
    chains << concatInputs +
                  QStringLiteral("concat=n=%1:v=%2:a=%3")
                      .arg(inputs.size())
                      .arg(video ? 1 : 0)
                      .arg(audio ? 1 : 0) +
                  concatOutputs;
    if (video && !videoChain.isEmpty())
        chains << videoCat + videoChain + videoOut;
    if (audio && !audioChain.isEmpty())
        chains << audioCat + audioChain + audioOut;

    out.graph = chains.join(QLatin1Char(';'));
    if (video)
        out.maps << videoOut;
    if (audio)
        out.maps << audioOut;
    return true;
}

bool buildArguments(const std::vector<TaskInput>& inputs, const std::vector<TaskOutput>& outputs,
                    QStringList& args, QString& error) {
    args = globalFlags();
    error.clear();
    for (const TaskInput& in : inputs) {
        QStringList inputArgs;
        if (!inputArguments(in, inputArgs, error))
            return false;
        args << inputArgs;
    }
    for (size_t k = 0; k < outputs.size(); ++k) {
        const TaskOutput& out = outputs[k];
        QStringList tokens = splitOptions(out.options.options);
        if (out.options.join) {
            JoinGraph join;
            if (!buildJoinGraph(inputs, tokens, QStringLiteral("j%1").arg(k), join, error))
                return false;
            args << QStringLiteral("-filter_complex") << join.graph;
            for (const QString& m : join.maps)
                args << QStringLiteral("-map") << m;
        }
        args << tokens;
        // The image muxer expands "%d" in a name; a plain name that holds a
        // '%' is written as exactly that one file.
        if (!out.options.isPattern && out.muxer == QLatin1String("image2") &&
            out.path.contains(QLatin1Char('%')))
            args << QStringLiteral("-update") << QStringLiteral("1");
        args << out.path;
    }
    return true;
}

double retimeFactor(const QStringList& tokens) {
    // Product of the numbers in front of "*PTS" in setpts filters, and of the
    // atempo factors, of one chain ("setpts=0.5*PTS" halves the picture's
    // length, "atempo=2" halves the sound's).
    const auto product = [](const QString& chain, const QRegularExpression& re) {
        double f = 1;
        auto it = re.globalMatch(chain);
        while (it.hasNext()) {
            bool ok = false;
            const double v = it.next().captured(1).toDouble(&ok);
            if (ok && v > 0)
                f *= v;
        }
        return f;
    };
    static const QRegularExpression setpts(QStringLiteral("(?:^|,)setpts=([0-9.]+)\\*PTS(?:,|$)"));
    static const QRegularExpression atempo(QStringLiteral("(?:^|,)atempo=([0-9.]+)(?=,|$)"));
    const double video = product(optionValue(tokens, QStringLiteral("-vf")), setpts);
    const double audio = 1 / product(optionValue(tokens, QStringLiteral("-af")), atempo);
    const bool noVideo = tokens.contains(QStringLiteral("-vn"));
    const bool noAudio = tokens.contains(QStringLiteral("-an"));
    if (noVideo)
        return audio;
    if (noAudio)
        return video;
    return std::max(video, audio);
}

qint64 expectedDuration(const std::vector<TaskInput>& inputs, const std::vector<TaskOutput>& outputs) {
    qint64 total = -1;
    for (const TaskOutput& out : outputs) {
        const QStringList tokens = splitOptions(out.options.options);
        qint64 length = parseTimeUs(optionValue(tokens, QStringLiteral("-t")));
        const bool limited = length >= 0;
        if (length < 0 && out.options.join) {
            length = 0;
            for (const TaskInput& in : inputs) {
                const qint64 l = inputLength(in);
                if (l < 0) {
                    length = -1;
                    break;
                }
                length += l;
            }
        } else if (length < 0) {
            const bool shortest = tokens.contains(QStringLiteral("-shortest"));
            for (const TaskInput& in : inputs) {
                const qint64 l = inputLength(in);
                if (l >= 0 && (length < 0 || (shortest ? l < length : l > length)))
                    length = l;
            }
        }
        // Without -t the output is as long as its inputs after a speed change.
        if (!limited && length > 0)
            length = static_cast<qint64>(std::llround(static_cast<double>(length) * retimeFactor(tokens)));
        total = std::max(total, length);
    }
    return total;
}

} // namespace ffargs
