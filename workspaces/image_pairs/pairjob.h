#pragma once
// The pairs job as pure pieces: the start checks, the output names, the
// option texts of one pair's task and queueing that task.
//
// A page runs it as: pairsStartCheck (its message, error icon, empty
// caption); the folder picker and creating the folder; then one pair step
// per image row: queuePairTask, StartTask(3); the final report of each task
// goes on with the next pair (pairBarPosition moves the bar) until the last
// one, then "Process is finished!".

#include "workspaces/image_pairs/pairsettings.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

class TFFEncoder;

// Tag of the running pairs job in the main window's job state.
inline constexpr const char* pairsJobTag = "ffi2vbb";
inline constexpr const char* pairsProgressLabel = "Processing......";
inline constexpr const char* pairsFolderCaption = "Select an output folder for output files";
inline constexpr const char* pairsFolderError = "Please enter the correct output folder name!";
inline constexpr const char* pairsTmpFolderError =
    "Can not create tmp folder. Please be sure the installation folder is NOT read only!";
inline constexpr const char* pairsNoAudioForDuration =
    "Add audio files at first if you want to set video duration as audio duration!";
// The items of combo_namedfiles.
inline constexpr const char* pairsNamedByImage = "Image File";
inline constexpr const char* pairsNamedByAudio = "Audio File";
// The fallbacks of the length and rate fields when left empty or 0.
inline constexpr const char* pairsLengthFallback = "25";
inline constexpr const char* pairsRateFallback = "1";

enum class PairsStartCheck { Ok, NoImages, ListMismatch, NoAudioForDuration };

// The checks of "Create Video" that need no dialog, in order: an image
// list that is not empty; an audio list that is empty or as long as the
// image list; audio rows when Audio Duration is chosen.
PairsStartCheck pairsStartCheck(int imageCount, int audioCount, bool audioDuration);
// The message of a failed check ("" for Ok).
QString pairsStartMessage(PairsStartCheck check);

// The format item lower-cased without its "*.": "*.MP4" gives "mp4".
QString pairFormatExtension(const QString& formatItem);

// The output of one pair: folder (with its trailing "/") + name + "." +
// extension, name being the file name of the image or audio path. When that
// file exists, the first free one of name + "-2", "-3", ... before the
// extension: an existing file is never overwritten.
QString pairOutputName(const QString& folder, const QString& namedAfter, const QString& extension);

// The JPEG copy a GIF image is read through: folder + its file name + ".jpg"
// (anim.gif gives anim.gif.jpg).
QString pairGifCopyName(const QString& folder, const QString& imagePath);
bool isGifImage(const QString& imagePath);

// " -t " and the length: Custom, the seconds as typed; Audio Duration, the
// sound's length in microseconds as hh:mm:ss.mmm. A sound whose length is
// unknown (-1, or 0) gets " -shortest" instead: the video then lasts as
// long as its sound, where " -t 00:00:00.000" would write no frame at all.
QString pairLengthPiece(const PairSettings& settings, qint64 audioDuration);

// The output options in order: " -y", the length, " -r " and the rate as
// typed, the codec options of outputName without a source, " -q:v 0
// -q:a 0", then the frame size: Custom always scales to the adapted custom
// size with " -aspect "; Original only when the size rule changes
// imageSize; the video chain closes into " -vf ".
QString pairOutputOptions(const PairSettings& settings, const QString& outputName, QSize imageSize,
                          qint64 audioDuration);

// The bar of the run: Round((Round(task percent) + 100 x pairIndex) /
// pairCount), halves to even; pair k fills 100 k / n .. 100 (k + 1) / n.
int pairBarPosition(int taskPercent, int pairIndex, int pairCount);

// One pair's files.
struct PairRows {
    QString image;
    QString audio; // "" when the audio list is empty
};

// What building one pair's task gave.
struct PairStep {
    QString output;      // the queued task's output
    QString workingCopy; // the JPEG copy of a GIF this step wrote ("" for none)
    // A refusal: message first (error icon, caption as given), then, when
    // processError, "Process Error! Please try again!". The run ends there.
    QString message;
    QString caption;
    bool processError = false;
};

// Pair step checks 4 and 5: the image exists; when there are audio rows,
// the audio exists. False with step's message ("Can not find out the
// source image file:" or "... audio file:" and the path, caption "Error").
bool pairFilesPresent(const PairRows& rows, PairStep& step);

// Builds the pair's task on encoder (cleared first): the image (or the JPEG
// copy of a GIF, written into workFolder) with " -loop 1", the audio as
// second input, the output named in outputFolder. The length of an Audio
// Duration pair is probed with the encoder's decoder, which is closed again.
// False after a refusal described in step (a removed task is gone). Throws
// what the option builders throw and std::runtime_error when an image
// cannot be read or copied; step.workingCopy is set as soon as the copy
// exists.
bool queuePairTask(TFFEncoder& encoder, const PairSettings& settings, const PairRows& rows,
                   const QString& outputFolder, const QString& workFolder, PairStep& step);
