#pragma once
// The merge's two engine stages and the mix between them, as pure
// functions of the settings, the start time and the probed facts.
//
// Mix mode, driven by the page's timers:
//   1. timer_mix_pre: for each of work.videoSound and (preCutVideo)
//      work.videoCopy, removeWorkFile(); then one task from mergeFirstStage()
//      on FFmux1 ("ffmux1", caption mergeFirstStageCaption).
//   2. FFmux1's final report: a failed or cancelled task ends the merge with
//      a message; only a task that finished gives timer_mux.
//   3. timer_mux: N := mergeNewSound(). When mergeNeedsExtraction(), remove
//      work.newAudio, show the extraction dialog (newaudiojob.h), and end the
//      merge with a message unless it finished and the file is there.
//      Probe N and Vin (mergeVideoInput) for mergeMixOrder(); remove
//      work.mixed; then TAudioEditor: openFile(base), mixFile(added, 100,
//      100), setFormat(44100, 2, 16), saveFile(work.mixed) with Tprocessing2
//      showing blockOperation and its Cancel calling abortOperation().
//   4. operationEnded: Saved goes on; Failed shows the error; Aborted ends
//      the merge silently. No final stage runs on a missing or partial mix.
//   5. Probe work.mixed and Vin into MergeProbes (newSoundLength := N's
//      duration), then one task from mergeFinalStage() on FFmux2 ("ffmux2",
//      caption mergeFinalStageCaption); its final report gives
//      timer_ffmux_end with "Process is finished!".
// Remove mode goes straight to step 5 with the audio file as the sound.

#include "common/mediafacts.h"
#include "workspaces/merge/mergesettings.h"

#include <QList>
#include <QString>
#include <QtGlobal>

inline constexpr const char* mergeFirstStageTag = "ffmux1";
inline constexpr const char* mergeFinalStageTag = "ffmux2";
inline constexpr const char* mergeFirstStageCaption = "Gather Audio Information......";
inline constexpr const char* mergeFinalStageCaption = "Merge......";
inline constexpr const char* mergeFinishedText = "Process is finished!";

// Lets ffmpeg's WAV writer switch to RF64 when the sound passes 4 GiB; a
// smaller sound stays a plain WAV.
inline constexpr const char* wavSizeOption = " -rf64 auto";

// The working files, in the program folder (given with or without its
// trailing "/").
struct MergeWorkFiles {
    QString videoSound; // "mix_v2a.wav": the video's own sound from the start time
    QString videoCopy;  // "mix_v2v.avi": the video without sound from the start time
    QString newAudio;   // "mix_newaudio.wav": the audio file converted by the extraction dialog
    QString mixed;      // "mix_mixed.wav": the mix
};
MergeWorkFiles mergeWorkFiles(const QString& programFolder);

// Removes a working file (or a link standing under its name) before the step
// that writes it, so that a failed step never leaves an older file to be
// taken for its result. True when nothing is left under the name.
bool removeWorkFile(const QString& path);

// One engine task: its inputs and outputs with their option texts.
struct MergeInput {
    QString file;
    QString options;
};
struct MergeOutput {
    QString file;
    QString options;
};
struct MergeTask {
    QList<MergeInput> inputs;
    QList<MergeOutput> outputs;
};

// The first stage (mix mode): the video read from the start time into
// work.videoSound and, when mergePreCutsVideo(), into work.videoCopy without
// sound. video: the merge video's facts. Throws std::domain_error where the
// codec rules need a frame rate the video lacks.
MergeTask mergeFirstStage(const MergeSettings& settings, qint64 startTime, const MediaFacts& video,
                          const MergeWorkFiles& work);

// The extensions whose files the mixer takes directly; any other audio file
// is converted by the extraction dialog first.
extern const QString mixerDirectExts;
bool mergeNeedsExtraction(const QString& audioFile);
// The new sound of the mix: the audio file, or work.newAudio after extraction.
QString mergeNewSound(const MergeSettings& settings, const MergeWorkFiles& work);

// Which sound the mixer opens and which it mixes in: the video's own sound
// is the base when the new sound is the shorter of the new sound and the
// video input, otherwise the new sound is. The mix holds both whole.
struct MixOrder {
    QString base;
    QString added;
};
MixOrder mergeMixOrder(qint64 newSoundLength, qint64 videoInputLength, const QString& newSound,
                       const MergeWorkFiles& work);

// The final stage's inputs: the copy cut by the first stage or the video
// file; the mix (mix mode) or the audio file (remove mode).
QString mergeVideoInput(const MergeSettings& settings, const MergeWorkFiles& work);
QString mergeSoundInput(const MergeSettings& settings, const MergeWorkFiles& work);

// What the final stage's probes found.
struct MergeProbes {
    MediaFacts sound;           // the sound input
    MediaFacts video;           // the video input
    qint64 newSoundLength = -1; // mix mode: the new sound's own length
};

// The length "Set Duration as" gives the output: the video input's length
// (divided by motion / 100), or the sound's (divided by tempo / 100), each
// rounded half to even. In mix mode the sound's length is the new sound's,
// not the mix's, so that "Audio File" means the same in both modes.
qint64 mergeOutputLength(const MergeSettings& settings, const MergeProbes& probes);

// The output options of the final stage: " -y", the maps by index, " -t ",
// the codec and quality options, the frame size or crop, " -af " (volume,
// tempo), " -vf " (speed, flips and rotations, size). Throws
// std::domain_error as mergeFirstStage does.
QString mergeOutputOptions(const MergeSettings& settings, const MergeProbes& probes,
                           const QString& videoInput);

// The final stage: the video input (from the start time unless the first
// stage cut it) and the sound input into settings.outputFile.
MergeTask mergeFinalStage(const MergeSettings& settings, qint64 startTime, const MergeProbes& probes,
                          const MergeWorkFiles& work);
