#pragma once
// The records the conversion engine takes and reports. Times are signed 64-bit
// microseconds, -1 when unknown.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <stdexcept>

// Options of one input of a task.
struct TInputOptions {
    QString fileName; // filled by AddTask/AddInput when empty
    QString options;  // ffmpeg options for this input, each with a leading blank (" -ss 00:00:05.000")
    QString presets;  // always left empty
    // The name is an image-sequence pattern ("img%d.jpg") put there by the
    // program itself. Otherwise the name is always read as exactly one file.
    bool isPattern = false;
    // With isPattern, while the sequence is not written yet (a preview of
    // the command): this existing picture is probed in place of the
    // sequence's first one. The command line does not depend on it.
    QString sequenceStandIn;
    int reserved1 = 0;
    int reserved2 = 0;

    void clear() { *this = TInputOptions{}; }
};

// Options of one output of a task.
struct TOutputOptions {
    QString fileName;  // filled by SetOutput when empty
    QString options;   // ffmpeg options for this output, each with a leading blank (" -y", " -t ...")
    QString presets;   // always left empty
    bool join = false; // concatenate all inputs of the task, in order, into this output
    // The name is an image-sequence pattern ("shot-%d.png") put there by the
    // program itself. Otherwise the name is always written as exactly one file.
    bool isPattern = false;
    // Hook flags, bits per pixel and two integers kept at their cleared values.
    bool videoHook = false;
    bool audioHook = false;
    bool frameHook = false;
    int bitsPerPixel = 32;
    int reserved1 = 0;
    int reserved2 = 0;

    void clear() { *this = TOutputOptions{}; }
};

// Progress of one running task, reported every 500 ms.
struct TProgressInfo {
    int taskIndex = -1;
    qint64 currentTime = 0; // microseconds of output written so far
    qint64 totalTime = 0;   // microseconds the task is expected to write (-1 when unknown)
    qint64 frameNumber = 0;
    double fps = 0;
    double quality = 0;
    qint64 bitRate = 0;
    qint64 currentSize = 0; // bytes written
    double speed = 0;       // ffmpeg's own speed, times real time (0: not reported)
};
using PProgressInfo = const TProgressInfo*;

// End of one task; taskIndex -1 in the final report after the last task.
struct TTerminateInfo {
    int taskIndex = -1;
    bool finished = false; // ran to its end and was not stopped; true in the final report
    bool failed = false;   // ended because of an error
    QString errorText;
    // A finished task whose output is kept but is not what was asked (much
    // shorter than expected); "" otherwise. Shown once the job has ended.
    QString warningText;
    // Of a task that ran: the last lines ffmpeg wrote to its log (at most
    // 200, one per line, levels removed), and the program and arguments it
    // was started with (its outputs under their temporary names). Empty in
    // the final report and for a task that never started.
    QString logTail;
    QString program;
    QStringList arguments;
};

struct TFileStreamInfo {
    QString fileName;
    QString formatName;   // short name of the container format ("mov,mp4,m4a,3gp,3g2,mj2")
    qint64 duration = -1; // container duration
    qint64 startTime = 0;
    qint64 bitRate = -1; // container bit rate in bits per second, -1 when unknown
    int streamCount = 0;
};

struct TVideoStreamInfo {
    int streamIndex = -1;
    QString codecName;    // "h264", "mpeg2video", ...
    QString codecTag;     // the four-character code the file stores ("XVID"), "" when none
    qint64 duration = -1; // the stream's own duration
    // The upright picture size: a stream stored sideways (rotation 90 or 270)
    // has width and height swapped against the stored size, as ffmpeg turns
    // its pictures upright when it converts.
    int width = -1;
    int height = -1;
    int codedWidth = -1; // the size as the stream stores it
    int codedHeight = -1;
    int rotation = 0;     // clockwise turn to upright: 0, 90, 180 or 270
    int frameRateNum = 0; // average frame rate, else the base frame rate
    int frameRateDen = 1; // 1 when nothing is known
    qint64 bitRate = -1;  // bits per second, -1 when unknown
    QString pixelFormat;
};

struct TAudioStreamInfo {
    int streamIndex = -1;
    QString codecName;
    qint64 duration = -1;
    int sampleRate = -1;
    int channels = -1;
    qint64 bitRate = -1;
};

// Raised by engine operations that cannot be carried out at all (ClearTasks
// while tasks run). The message is meant to be shown to the user.
class EEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
