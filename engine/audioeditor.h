#pragma once
// The audio editor of the merge: opens a sound, mixes a second sound into
// it, converts the result to a chosen format and saves it as WAV (RF64 past
// 4 GiB). Nothing is decoded until saveFile(): the save then streams both
// sounds block by block through their decoders side by side, so memory does
// not grow with their length, and runs in steps from the event loop (a 0 ms
// timer), so the window stays responsive without a nested event loop.
//
// The mix adds both sounds sample by sample at their levels (100 % each:
// plain addition, no halving), clips at the 16-bit limits, and lasts as long
// as the longer sound; the shorter one is followed by silence.
//
// A merge page drives it like this:
//   TAudioEditor editor;
//   editor.openFile(base, 0);                 // false: lastError()
//   editor.mixFile(added, 100.0, 100.0);      // false: lastError()
//   editor.setFormat(44100, 2, 16);           // the format of the result
//   connect(&editor, &TAudioEditor::blockOperation, &processing, &Tprocessing2::blockProgress);
//   processing.editorBusy = [&] { return editor.isBusy(); };
//   processing.abortOperation = [&] { editor.abortOperation(); };
//   connect(&editor, &TAudioEditor::operationEnded, page, [](TAudioEditor::Outcome o, QString error) {
//       // Saved: go on with the file; Failed: show error; Aborted: end the merge.
//   });
//   editor.saveFile(target, 0, 0);            // false: nothing started, lastError()
// saveFile() returns at once; blockOperation(percent) follows after every
// block and operationEnded exactly once. Only on Saved does a file appear
// under target: the sound is written under a temporary name and renamed
// when complete, so a failure or an abort leaves no file under the name
// (an older file there stays as it was).

#include "engine/audiosource.h"
#include "engine/wavwriter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <vector>

// Sample rate, channel count and bits per sample of a sound.
struct TAudioFormat {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
};

class TAudioEditor : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Saved, Failed, Aborted };

    // Sample frames per block: a tenth of a second at 44100 Hz, so an
    // abort takes effect quickly and a step stays short.
    static constexpr int DefaultBlockFrames = 4410;

    explicit TAudioEditor(QObject* parent = nullptr);
    ~TAudioEditor() override;

    // Makes fileName the current sound, replacing any earlier one together
    // with its mixed sound and its chosen format. flags: 0 (none defined).
    // False (lastError) when the file cannot be read or holds no sound.
    bool openFile(const QString& fileName, int flags = 0);
    // Mixes fileName into the current sound from its beginning; levels are
    // percent of the current sound and of the added sound. One added sound
    // at a time: a second call replaces the first. False (lastError) when no
    // sound is open or fileName cannot be read.
    bool mixFile(const QString& fileName, double currentLevel = 100.0, double addedLevel = 100.0);
    // The format the current sound is saved in: its own until setFormat().
    TAudioFormat audioFormat() const;
    // Converts the current sound to this format on saving. Any rate from
    // 1000 to 384000 Hz, 1 to 8 channels, 16 bits only.
    bool setFormat(int sampleRate, int channels, int bitsPerSample);
    // Starts writing the current sound (with the mixed one) to fileName as
    // WAV. flags1, flags2: 0 (none defined). False when nothing could be
    // started (lastError); then no operationEnded follows.
    bool saveFile(const QString& fileName, int flags1 = 0, int flags2 = 0);
    // Stops the running save: the temporary file is removed and
    // operationEnded(Aborted) follows, at once when called between blocks,
    // after the current block when called from a blockOperation handler.
    void abortOperation();

    bool isBusy() const;
    QString lastError() const;
    // Percent of the running save, 0..100.
    int percent() const;

    // Runs one block of the save; false once the save has ended. The timer
    // calls it; tests and benchmarks may call it directly instead.
    bool step();
    // Runs the started save to its end without the event loop.
    Outcome runToEnd();

    void setBlockFrames(int frames);
    // Lowers the size at which saving switches to RF64 (tests only).
    void setPlainWavLimit(quint64 riffBytes);

signals:
    // After each block: percent done, 0..100 (16-bit range as reported).
    void blockOperation(int percent);
    // Once per started save.
    void operationEnded(TAudioEditor::Outcome outcome, const QString& error);

private:
    void end(Outcome outcome, const QString& error);
    bool startSources();

    TAudioSource base_;
    TAudioSource added_;
    QString baseName_;
    QString addedName_;
    double baseGain_ = 1.0;
    double addedGain_ = 1.0;
    TAudioFormat format_;
    bool formatSet_ = false;

    TWavWriter writer_;
    QTimer timer_;
    bool busy_ = false;
    bool inStep_ = false;
    bool abortRequested_ = false;
    bool ended_ = false;
    int percent_ = 0;
    qint64 expectedFrames_ = 0; // of the result, 0 when unknown
    qint64 writtenFrames_ = 0;
    int blockFrames_ = DefaultBlockFrames;
    std::vector<int16_t> a_;
    std::vector<int16_t> b_;
    std::vector<int16_t> out_;
    QString error_;
};
