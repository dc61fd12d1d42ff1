/*
 * Builds the option texts for the merge's two engine tasks. The first stage reads the video from
 * the start time into the working sound file, and in some cases into a copy of the video without
 * sound. The final stage joins the video input (that copy or the original file) with the sound
 * input (the mix or the audio file). Its output options gather maps, length, quality and size
 * pieces in a Chains record, which closeChains completes before the options are read.
 */
#include "workspaces/merge/mergejob.h"

#include "common/extlists.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/timetext.h"
#include "options/codecoptions.h"
#include "options/framegeometry.h"
#include "options/sourcefacts.h"
#include "workspaces/merge/mergestart.h"

#include <QFile>
#include <QFileInfo>

const QString mixerDirectExts =
    QStringLiteral("*.WAV;*.MP3;*.VOX;*.RAW;*.G726;*.OGG;*.G721;*.G723;*.MPC;*.WMA;*.MP2;");

namespace {

// A percent setting counts only when it is enabled and not at 100. An enabled setting at 100 adds
// no filter and leaves the length unchanged.
bool changed(const PercentSetting& s) {
    return s.enabled && s.value != 100;
}

// The first stage's quality rule for the video copy: an .avi video keeps its
// bit rate when it is known and not above the container's; anything else is
// written at the best quantiser.
QString copyQuality(const QString& videoFile, const SourceFacts& f) {
    // The extension is lowercased, so ".AVI" also matches. For example, an .avi file with a video
    // rate of 1500000 and a container rate of 1600000 gives " -b:v 1500000". An unknown rate (0)
    // or a rate above the container's falls back to " -q:v 0".
    if (fileExtension(videoFile).toLower() != QLatin1String(".avi"))
        return QStringLiteral(" -q:v 0");
    if (f.videoBitRate <= 0 || f.videoBitRate > f.containerBitRate)
        return QStringLiteral(" -q:v 0");
    return " -b:v " + QString::number(f.videoBitRate);
}

} // namespace

MergeWorkFiles mergeWorkFiles(const QString& programFolder) {
    // withTrailingSlash makes "dir" and "dir/" produce the same names. The four names are in the
    // same order as the fields of MergeWorkFiles.
    const QString dir = withTrailingSlash(programFolder);
    return {dir + "mix_v2a.wav", dir + "mix_v2v.avi", dir + "mix_newaudio.wav", dir + "mix_mixed.wav"};
}

// QFileInfo::exists follows links, so a dangling link reports that it does not exist, yet
// isSymLink is true and the link is still removed. A real directory is refused with false rather
// than deleted.
bool removeWorkFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return false;
    return QFile::remove(path);
}

MergeTask mergeFirstStage(const MergeSettings& s, qint64 startTime, const MediaFacts& video,
                          const MergeWorkFiles& work) {
    const SourceFacts& facts = video;
    MergeTask task;
    // -ss is placed before the input, so reading starts at the start time. Both outputs then begin
    // there: the sound with -vn and the copy with -an.
    task.inputs.append({s.videoFile, " -ss " + formatTimeUs(startTime)});
    task.outputs.append({work.videoSound, QStringLiteral(" -vn") + wavSizeOption});
    if (mergePreCutsVideo(s)) {
        Chains c;
        c.options = " -an" + codecOptions(work.videoCopy, facts) + copyQuality(s.videoFile, facts);
        // The copy keeps the source frame size. c.options is read only after closeChains has run.
        sourceSizePiece(c, work.videoCopy, facts);
        closeChains(c);
        task.outputs.append({work.videoCopy, c.options});
    }
    return task;
}

bool mergeNeedsExtraction(const QString& audioFile) {
    return !hasListedExt(audioFile, mixerDirectExts);
}

QString mergeNewSound(const MergeSettings& s, const MergeWorkFiles& work) {
    return mergeNeedsExtraction(s.audioFile) ? work.newAudio : s.audioFile;
}

MixOrder mergeMixOrder(qint64 newSoundLength, qint64 videoInputLength, const QString& newSound,
                       const MergeWorkFiles& work) {
    // Example: a new sound of 30 s and a video of 60 s makes the video's sound the base. When the
    // two lengths are equal, the new sound is the base.
    if (newSoundLength < videoInputLength)
        return {work.videoSound, newSound};
    return {newSound, work.videoSound};
}

QString mergeVideoInput(const MergeSettings& s, const MergeWorkFiles& work) {
    return mergePreCutsVideo(s) ? work.videoCopy : s.videoFile;
}

QString mergeSoundInput(const MergeSettings& s, const MergeWorkFiles& work) {
    return s.sound == MergeSound::Mix ? work.mixed : s.audioFile;
}

qint64 mergeOutputLength(const MergeSettings& s, const MergeProbes& p) {
    if (s.durationAs == MergeDurationAs::Video) {
        const qint64 video = p.video.duration;
        // Example: a 10,000,000 us video with motion enabled at 200 gives 5,000,000; at 50 it
        // gives 20,000,000.
        return changed(s.motion) ? roundHalfEven(video / (s.motion.value / 100.0)) : video;
    }
    const qint64 audio = s.sound == MergeSound::Mix ? p.newSoundLength : p.sound.duration;
    return changed(s.tempo) ? roundHalfEven(audio / (s.tempo.value / 100.0)) : audio;
}

QString mergeOutputOptions(const MergeSettings& s, const MergeProbes& p, const QString& videoInput) {
    const SourceFacts& facts = p.video;
    const QString& output = s.outputFile;
    Chains c;
    // The two -map options pick one stream from each input, by index: the video from input 0 and
    // the audio from input 1. No other stream reaches the output.
    c.options = " -y -map 0:" + QString::number(p.video.videoStream) +
                " -map 1:" + QString::number(p.sound.audioStream);
    c.options += " -t " + formatTimeUs(mergeOutputLength(s, p));
    c.audio = volumePiece(s.volume) + tempoPiece(s.tempo);
    c.video = speedPiece(s.motion) + transformPiece(s.transform);
    c.options += qualityOptions(videoInput, output, facts);
    // Only outputs with a listed video extension get a size or crop piece.
    if (hasListedExt(output, videoOutputExts)) {
        switch (s.frameSize) {
        case MergeFrameSize::Original:
            sourceSizePiece(c, output, facts);
            break;
        case MergeFrameSize::Custom:
            customSizePiece(c, CustomSize{s.customWidth, s.customHeight, s.pad}, output, facts);
            break;
        case MergeFrameSize::Crop:
            cropPiece(c, s.crop, output, facts);
            break;
        }
    }
    closeChains(c);
    return c.options;
}

MergeTask mergeFinalStage(const MergeSettings& s, qint64 startTime, const MergeProbes& p,
                          const MergeWorkFiles& work) {
    const QString video = mergeVideoInput(s, work);
    MergeTask task;
    // The copy made by the first stage already starts at the start time.
    task.inputs.append({video, mergePreCutsVideo(s) ? QString() : " -ss " + formatTimeUs(startTime)});
    task.inputs.append({mergeSoundInput(s, work), QString()});
    task.outputs.append({s.outputFile, mergeOutputOptions(s, p, video)});
    return task;
}
