/*
 * Turns the page's settings and a video's facts into ffmpeg option texts, image file names, the
 * task list and the numbers a job needs. Every number field goes through strictNumber, so an
 * unreadable field throws before any task exists. buildExtractJob ties the pieces together: it
 * computes the names, the expected frame count and one output option text shared by all tasks,
 * then an input option text for each task. The size functions share the filter builders, using
 * only the size they report, so the size checked in gridSizeProblem matches the size the filters
 * produce.
 */
#include "workspaces/video_to_images/extractjob.h"

#include "common/numbers.h"
#include "common/paths.h"
#include "common/timetext.h"
#include "options/filterpieces.h"
#include "options/proportion.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

namespace {

// fieldNumber gives no value for text it cannot read; the exception carries what as its message.
int strictNumber(const QString& text, const char* what) {
    const std::optional<int> v = fieldNumber(text);
    if (!v)
        throw std::invalid_argument(what);
    return *v;
}

// Range positions are on a 0..beginMax scale: begin 250 and end 750 with beginMax 1000 give 0.5 of
// the video.
double rangeFraction(const ExtractRange& r) {
    return double(r.end - r.begin) / double(r.beginMax);
}

// The duration is in microseconds: 0.5 of 120 000 000 gives 60 seconds.
double rangeSeconds(const ExtractRange& r) {
    return rangeFraction(r) * double(r.duration) / 1000000.0;
}

// 7 becomes 8; 8 stays 8.
int evenUp(int v) {
    return v % 2 ? v + 1 : v;
}

QString tilePiece(const ExtractSettings& s) {
    return ",tile=" + QString::number(s.columns) + 'x' + QString::number(s.lines);
}

// An odd number of quarter turns swaps width and height.
bool swapsSides(const TransformFlags& t) {
    return t.transpose1 != t.transpose2;
}

// The engine tiles in the remaining modes (all frames, every N frames, total, scene change).
bool tiledByEngine(const ExtractSettings& s) {
    return s.tile && !composesFrames(s);
}

} // namespace

// Dropping the first two characters removes the "*." of the format item.
QString imageExtension(const QString& formatItem) {
    return formatItem.mid(2).toLower();
}

QString imageBaseName(const ExtractSettings& s) {
    if (s.naming == ImageNaming::AsString)
        return s.nameString;
    // The last part after the final '/'. A negative length empties the name.
    QString name = s.sourcePath.section('/', -1);
    if (s.maxLength && s.maxLengthValue < name.size())
        name.truncate(std::max(0, s.maxLengthValue));
    return name;
}

bool composesFrames(const ExtractSettings& s) {
    return s.tile && (s.mode == ExtractMode::EverySeconds || s.mode == ExtractMode::FrameRate ||
                      s.mode == ExtractMode::Express);
}

bool expressAboveLimit(const ExtractSettings& s) {
    if (s.mode != ExtractMode::Express)
        return false;
    // Text that is not a number counts as within the limit.
    const std::optional<int> k = fieldNumber(s.express.trimmed());
    return k && *k > expressMaximum;
}

int extractTaskCount(const ExtractSettings& s) {
    if (s.mode != ExtractMode::Express)
        return 1;
    return strictNumber(s.express, "Express Total is not a number");
}

// With the batch rules no -ss is written, except in Express mode.
QString extractInputOptions(const ExtractSettings& s, int k, const ExtractTextRules& rules) {
    if (rules.wholeVideo && s.mode != ExtractMode::Express)
        return QString();
    const ExtractRange& r = s.range;
    double position = double(r.begin);
    if (s.mode == ExtractMode::Express) {
        const int count = extractTaskCount(s);
        // With K = 4 and a range from 0 to 1000, task k = 1 seeks to 125, the middle of the first
        // quarter.
        position = (double(k) - 0.5) / double(count) * double(r.end - r.begin) + double(r.begin);
    }
    // Scales the position to microseconds: 125 of beginMax 1000 over 60 000 000 µs gives 7 500
    // 000, rounded half to even.
    return " -ss " + formatTimeUs(roundHalfEven(position / double(r.beginMax) * double(r.duration)));
}

QString extractSizeFilter(const CustomSize& size, int sourceWidth, int sourceHeight, FrameSize* used) {
    if (!size.pad) {
        if (used)
            *used = {size.width, size.height};
        return ",scale=" + QString::number(size.width) + ':' + QString::number(size.height);
    }
    const double a = double(size.width) / double(sourceWidth);
    const double b = double(size.height) / double(sourceHeight);
    const int w = evenUp(size.width);
    const int h = evenUp(size.height);
    if (used)
        *used = {w, h};
    const QString ws = QString::number(w);
    const QString hs = QString::number(h);
    // Source 1920x1080 into 640x640: a = 0.33 < b = 0.59, so the frame is scaled to 640:360 and
    // padded to 640:640 with (640 - 360) / 2 = 140 rows above it.
    if (a < b) // relatively taller source: full width, bars above and below
        return ",scale=" + ws + ':' + ws + "/(iw/ih),pad=" + ws + ':' + hs + ":0:(oh-ow/(iw/ih))/2:black";
    if (a > b) // full height, bars left and right
        return ",scale=" + hs + "*(iw/ih):" + hs + ",pad=" + ws + ':' + hs + ":(ow-oh*(iw/ih))/2:0:black";
    return ",scale=" + ws + ':' + hs;
}

QString extractPaddedOddFilter(const CustomSize& size, int sourceWidth, int sourceHeight, FrameSize* used) {
    const QString ws = QString::number(size.width);
    const QString hs = QString::number(size.height);
    if (used)
        *used = {size.width, size.height};
    if (!size.pad)
        return ",scale=" + ws + ':' + hs;
    const double a = double(size.width) / double(sourceWidth);
    const double b = double(size.height) / double(sourceHeight);
    // Here the pad width is W + 1, and used reports it: W = 640 gives 641.
    if (a < b) {
        if (used)
            used->width = size.width + 1;
        return ",scale=" + ws + ':' + ws + "/(iw/ih),pad=" + QString::number(size.width + 1) + ':' + hs +
               ":0:(oh-ow/(iw/ih))/2:black";
    }
    if (a > b) {
        if (used)
            used->height = size.height + 1;
        return ",scale=" + hs + "*(iw/ih):" + hs + ",pad=" + ws + ':' + QString::number(size.height + 1) +
               ":(ow-oh*(iw/ih))/2:0:black";
    }
    return ",scale=" + ws + ':' + hs;
}

qint64 totalModeStep(const ExtractSettings& s) {
    const int t = strictNumber(s.imageAmount, "Total is not a number");
    if (t == 0)
        throw std::domain_error("Total of 0 frames");
    const double frames = rangeFraction(s.range) * double(s.range.frameCount);
    return std::max<qint64>(1, roundHalfEven(frames / double(t)));
}

QString extractOutputOptions(const ExtractSettings& s, const MediaFacts& facts,
                             const ExtractTextRules& rules) {
    QString o =
        rules.qualityFirst ? QStringLiteral(" -y -q:v 0 -f image2") : QStringLiteral(" -y -f image2 -q:v 0");
    QString v;
    if (s.frameSize == ExtractFrameSize::Custom) {
        FrameSize used;
        const CustomSize size{strictNumber(s.customWidth, "custom width is not a number"),
                              strictNumber(s.customHeight, "custom height is not a number"), s.pad};
        if (rules.oddPadding) {
            v += extractPaddedOddFilter(size, facts.width, facts.height, &used);
        } else {
            v += extractSizeFilter(size, facts.width, facts.height, &used);
            // The aspect ratio is the size actually written, so it uses the even size when
            // padding.
            o += " -aspect " + QString::number(used.width) + ':' + QString::number(used.height);
        }
    } else if (s.frameSize == ExtractFrameSize::Crop) {
        const CropEdges& c = s.crop;
        // The crop filter takes width:height:x:y; left 10, right 110, top 0, bottom 50 give
        // crop=100:50:10:0.
        v += ",crop=" + QString::number(c.right - c.left) + ':' + QString::number(c.bottom - c.top) + ':' +
             QString::number(c.left) + ':' + QString::number(c.top);
    }
    const ExtractRange& r = s.range;
    if (s.mode != ExtractMode::Express && !rules.wholeVideo) {
        // The end uses its own scale, endMax: end 900 of 1000 and begin 100 of 1000 over 60 s give
        // 48 s.
        const double length =
            (double(r.end) / double(r.endMax) - double(r.begin) / double(r.beginMax)) * double(r.duration);
        o += " -t " + formatTimeUs(roundHalfEven(length));
    }
    switch (s.mode) {
    case ExtractMode::AllFrames:
        if (s.tile)
            v += tilePiece(s);
        break;
    case ExtractMode::EverySeconds: {
        const int n = strictNumber(s.everySeconds, "seconds are not a number");
        if (n == 0)
            throw std::domain_error("every 0 seconds");
        // One frame every n seconds: n = 4 gives " -r 0.25".
        o += " -r " + shortestDecimal(1.0 / n);
        break;
    }
    case ExtractMode::FrameRate:
        o += " -r " + s.frameRate;
        break;
    case ExtractMode::EveryFrames:
        // The call only checks that the field is a number; the text itself goes into the filter.
        // select keeps frames whose index is a multiple of the step, and the comma is escaped for
        // the filter graph.
        strictNumber(s.everyFrames, "frames are not a number");
        v += ",select=not(mod(n\\," + s.everyFrames + "))";
        o += " -vsync vfr";
        if (s.tile)
            v += tilePiece(s);
        break;
    case ExtractMode::Total:
        // The step is computed here, so a Total of 0 throws while the options are built.
        v += ",select=not(mod(n\\," + QString::number(totalModeStep(s)) + "))";
        o += " -vsync vfr";
        if (s.tile)
            v += tilePiece(s);
        break;
    case ExtractMode::SceneChange:
        // A field of 30 gives gt(scene\,0.3).
        v += ",select=gt(scene\\," + shortestDecimal(s.sceneChange / 100.0) + ')';
        o += " -vsync vfr";
        if (s.tile)
            v += tilePiece(s);
        break;
    case ExtractMode::Express:
        // Each Express task writes a single frame at its own -ss.
        o += " -vframes 1";
        break;
    }
    // The transforms come last, after the tile filter, so an engine grid is turned as a whole;
    // extractImageSize follows the same order.
    v += transformPiece(s.transform);
    return o + closeChains(QString(), v);
}

QString escapePatternLiteral(const QString& text) {
    QString out = text;
    // "50%.mp4" becomes "50%%.mp4".
    return out.replace('%', QStringLiteral("%%"));
}

ExtractNames extractNames(const ExtractSettings& s, const QString& framesFolder) {
    ExtractNames n;
    n.imageFolder = withTrailingSlash(s.outputFolder);
    n.imageBaseName = imageBaseName(s);
    n.ext = imageExtension(s.imageFormat);
    n.compositePrefix = n.imageFolder + n.imageBaseName + '-';
    if (composesFrames(s)) {
        n.framesFolder = withTrailingSlash(framesFolder);
        // tmpFramePrefix is set only for composing runs; compositePrefix is always set.
        n.tmpFramePrefix = n.framesFolder + n.imageBaseName + '-';
    }
    return n;
}

ExtractJob buildExtractJob(const ExtractSettings& s, const MediaFacts& facts, const QString& framesFolder,
                           const ExtractTextRules& rules) {
    ExtractJob job;
    job.composite = composesFrames(s);
    // This check comes before any other work, so a composing job never gets an empty frames
    // prefix.
    if (job.composite && framesFolder.isEmpty())
        throw std::invalid_argument("no folder for the single frames");
    job.names = extractNames(s, framesFolder);
    job.expectedFrames = expectedFrameCount(s);
    const QString folder = job.composite ? job.names.framesFolder : job.names.imageFolder;
    // Built once and shared by every task; any exception from it leaves no task built.
    const QString outputOptions = extractOutputOptions(s, facts, rules);
    const int count = extractTaskCount(s);
    for (int k = 1; k <= count; ++k) {
        ExtractTask t;
        t.inputFile = s.sourcePath;
        t.input.options = extractInputOptions(s, k, rules);
        t.output.options = outputOptions;
        if (s.mode == ExtractMode::Express) {
            // One file per task, named by the program: a literal name.
            t.outputFile = folder + job.names.imageBaseName + '-' + QString::number(k) + '.' + job.names.ext;
        } else {
            // Only the folder and base name are escaped, and "-%d." is added unescaped, so
            // "clip.mp4" gives files "clip.mp4-1.jpg", "clip.mp4-2.jpg" and so on, the names the
            // composite pass reads from q = 1.
            t.outputFile = escapePatternLiteral(folder + job.names.imageBaseName) + QStringLiteral("-%d.") +
                           job.names.ext;
            t.output.isPattern = true;
        }
        job.tasks.append(t);
    }
    return job;
}

int expectedFrameCount(const ExtractSettings& s) {
    if (!composesFrames(s))
        return 0;
    switch (s.mode) {
    case ExtractMode::EverySeconds: {
        const int b = strictNumber(s.everySeconds, "seconds are not a number");
        if (b == 0)
            throw std::domain_error("every 0 seconds");
        // A 62-second range every 4 seconds: 15.5 rounds half to even to 16, plus 1 gives 17.
        return int(roundHalfEven(rangeSeconds(s.range) / b) + 1);
    }
    case ExtractMode::FrameRate: {
        bool ok = false;
        const double rate = s.frameRate.toDouble(&ok);
        if (!ok)
            throw std::invalid_argument("frame rate is not a number");
        // A rate of 2.5 over 10 seconds gives 25 + 1 = 26.
        return int(roundHalfEven(rate * rangeSeconds(s.range)) + 1);
    }
    case ExtractMode::Express:
        return extractTaskCount(s);
    default:
        return 0;
    }
}

int expressQueueProgress(int k, int taskCount) {
    // k = 1 of 4 gives 8.33, rounded to 8; k = K gives 33, the first third.
    return int(roundHalfEven(100.0 * k / taskCount / 3.0));
}

int expressRunProgress(int started, int taskCount, bool composite) {
    const double q = composite ? 1 : 2;
    // Starting from 33: with all tasks started, a composite run reaches 67 and leaves the last
    // third to the pass; otherwise it reaches 100.
    return int(roundHalfEven((double(started) / taskCount * q / 3.0 + 1.0 / 3.0) * 100.0));
}

int taskPercent(qint64 currentTime, qint64 totalTime) {
    if (totalTime <= 0)
        return 0;
    // The product is formed in 64 bits before the division.
    return int(roundHalfEven(double(currentTime * 100) / double(totalTime)));
}

int rangeRunProgress(qint64 percentSum, int taskCount, bool composite) {
    if (composite)
        return int(roundHalfEven((2.0 * double(percentSum) / 3.0) / taskCount));
    return int(roundHalfEven(double(percentSum) / taskCount));
}

FrameSize extractFrameSize(const ExtractSettings& s, const MediaFacts& facts, const ExtractTextRules& rules) {
    // The frame starts at the source size; the custom size filters are called only for the size
    // they report.
    FrameSize f{facts.width, facts.height};
    if (s.frameSize == ExtractFrameSize::Custom) {
        const CustomSize size{strictNumber(s.customWidth, "custom width is not a number"),
                              strictNumber(s.customHeight, "custom height is not a number"), s.pad};
        if (rules.oddPadding)
            extractPaddedOddFilter(size, facts.width, facts.height, &f);
        else
            extractSizeFilter(size, facts.width, facts.height, &f);
    } else if (s.frameSize == ExtractFrameSize::Crop) {
        f = {s.crop.right - s.crop.left, s.crop.bottom - s.crop.top};
    }
    // When the engine tiles, each frame keeps its sides and the whole grid is swapped in
    // extractImageSize.
    if (swapsSides(s.transform) && !tiledByEngine(s))
        std::swap(f.width, f.height);
    return f;
}

FrameSize extractImageSize(const ExtractSettings& s, const MediaFacts& facts, const ExtractTextRules& rules) {
    FrameSize f = extractFrameSize(s, facts, rules);
    if (!s.tile)
        return f;
    // Frames of 320x180 in a 4x3 grid give 1280x540; with an engine grid and a quarter turn this
    // becomes 540x1280.
    f = {f.width * s.columns, f.height * s.lines};
    // The engine's grid is turned as a whole, after the tile filter.
    if (tiledByEngine(s) && swapsSides(s.transform))
        std::swap(f.width, f.height);
    return f;
}

int imageSideLimit(const QString& ext) {
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return 65500;
    // Formats that store each side in 16 bits.
    if (ext == QLatin1String("gif") || ext == QLatin1String("pcx") || ext == QLatin1String("tga") ||
        ext == QLatin1String("sgi"))
        return 65535;
    // 0 leaves only the memory check in gridSizeProblem.
    return 0;
}

std::optional<QString> gridSizeProblem(const ExtractSettings& s, const MediaFacts& facts,
                                       const ExtractTextRules& rules) {
    if (!s.tile)
        return std::nullopt;
    FrameSize size;
    try {
        size = extractImageSize(s, facts, rules);
    } catch (const std::exception&) {
        return std::nullopt; // the unreadable field fails the queuing itself
    }
    // A non-positive size, such as a crop whose right edge is left of its left edge, gets no
    // message here.
    if (size.width <= 0 || size.height <= 0)
        return std::nullopt;
    const QString dims = QString::number(size.width) + " x " + QString::number(size.height);
    const QString advice = QStringLiteral(" Please choose fewer lines or columns, or a smaller frame size.");
    const QString ext = imageExtension(s.imageFormat);
    const int limit = imageSideLimit(ext);
    if (limit > 0 && (size.width > limit || size.height > limit))
        return "The multiple frames image would be " + dims + " pixels, but a " + ext.toUpper() +
               " image can be at most " + QString::number(limit) + " pixels wide and high." + advice;
    // The canvas uses four bytes per pixel: 20000 x 15000 needs 1.2e9 bytes, above the cap of 1
    // 073 741 824, which the message shows as 1024 MB.
    if (qint64(size.width) * qint64(size.height) * 4 > gridMemoryCap)
        return "The multiple frames image would be " + dims + " pixels, more than " +
               QString::number(gridMemoryCap >> 20) + " MB of memory." + advice;
    return std::nullopt;
}

QString createRunFramesFolder(const QString& tmp, QString* error) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(tmp)) {
        if (error)
            *error = "Cannot create " + tmp;
        return {};
    }
    // QTemporaryDir replaces the XXXXXX with unique characters; the "frames-" name is what
    // CompositePass::removeFramesFolder requires before it deletes a folder.
    QTemporaryDir dir(withTrailingSlash(tmp) + QStringLiteral("frames-XXXXXX"));
    if (!dir.isValid()) {
        if (error)
            *error = dir.errorString();
        return {};
    }
    // Without this the QTemporaryDir destructor would delete the folder when this function
    // returns.
    dir.setAutoRemove(false);
    return withTrailingSlash(dir.path());
}
