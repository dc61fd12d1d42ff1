#pragma once
// The slideshow job as pure pieces: the start checks, the working files'
// names, the option texts of its one task, and queueing that task.
//
// A page runs it as: slideshowStartCheck (message, error icon, empty
// caption, when not ""); create the working folder (tmpFolder()), else
// slideshowTmpFolderError; the save dialog (slideshowSaveRequest) and the
// replace question; the copy step (ImageCopyStep) over the list's rows into
// the working folder; then, from the start timer, queueSlideshowTask and
// StartTask(3). For "The First Image" the page selects row 0 of the list
// first and passes PathList::shownSize().

#include "workspaces/images_to_video/slideshowsettings.h"

#include "common/uiservices.h"

#include <QSize>
#include <QString>

class TFFEncoder;

// Tag of the running slideshow in the main window's job state.
inline constexpr const char* slideshowJobTag = "ffi2v";

// Labels of the progress dialog during the copy, the start and the encoding.
inline constexpr const char* slideshowCopyLabel = "Sort image files, please wait......";
inline constexpr const char* slideshowStartLabel = "Analyzing images, please wait......";
inline constexpr const char* slideshowProgressLabel = "Processing......";
inline constexpr const char* slideshowTmpFolderError =
    "Can not create tmp folder. Please be sure the installation folder is NOT read only!";

// The copy of list row index in folder (with its trailing "/"):
// folder + "from" + index + ".jpg", index in decimal without leading zeros.
QString slideshowCopyName(const QString& folder, int index);
// The image-sequence pattern over those copies: folder + "from%d.jpg".
QString slideshowPattern(const QString& folder);

// Writes one more copy of the last picture after the imageCount copies in
// folder (a copy of slideshowCopyName(folder, imageCount - 1) under index
// imageCount). ffmpeg gives the last picture of a sequence only its first
// frame in some cases (two pictures at one per second make a 1.04 s video in
// every container); with a picture after it, the length option cuts the
// video where the last slide's time ends. False when the copy could not be
// written.
bool holdLastSlide(const QString& folder, int imageCount);

// The checks of the start button that need no dialog, in order: at least
// two images; images per second not above frames per second (both read as
// numbers); the audio file present when Add Audio is on. The first failing
// check's message, or "" when all pass.
QString slideshowStartCheck(const SlideshowSettings& settings, int imageCount);

// The save dialog: avi first, then every video output extension.
SaveFileRequest slideshowSaveRequest();

// " -framerate " and the images-per-second text.
QString slideshowInputOptions(const SlideshowSettings& settings);

// " -t " and the length: t = n / images per second; Round(t) (half to even)
// when t > 1, otherwise 1. Throws std::invalid_argument when the rate is not
// a number above 0.
QString slideshowLengthPiece(const QString& imagesPerSecond, int imageCount);

// The output options in order: " -y", the length, " -r " and the frames per
// second, " -fps_mode cfr" (every picture fills its time in every
// container), the sound chain (tempo, then volume) when audioPresent, the codec
// options of outputName without a source, " -q:v 0 -q:a 0", for video
// outputs " -aspect W:H" and a scale to the adapted size (firstImage or the
// custom size), then " -af " and " -vf ".
QString slideshowOutputOptions(const SlideshowSettings& settings, int imageCount, const QString& outputName,
                               QSize firstImage, bool audioPresent);

// Clears encoder's old tasks and queues the one task: the pattern over folder's copies (marked
// as a pattern) with the input options, the audio file as a second input
// when Add Audio is on and the file exists, and the output. On a refusal
// the task is removed again and message holds the text the page shows
// before "Process Error! Please try again!"; false then. Throws what the
// option builders throw. A preview of the command, made before the copies
// exist, names the picture the first copy will be made from as
// sequenceStandIn; the run passes "".
bool queueSlideshowTask(TFFEncoder& encoder, const SlideshowSettings& settings, const QString& folder,
                        int imageCount, const QString& outputName, QSize firstImage, QString& message,
                        const QString& sequenceStandIn = QString());
