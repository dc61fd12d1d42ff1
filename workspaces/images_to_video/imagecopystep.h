#pragma once
// The slideshow's copy step: every listed picture, whatever its format, is
// loaded through the guarded loader and written as a JPEG copy numbered by
// its row (folder + "from" + i + ".jpg"), so that the engine reads one
// numbered JPEG sequence. A sequence of mixed formats would silently drop
// slides.
//
// Two worker threads share the rows (QImage loading and saving is
// reentrant); the numbering stays the row's, and the bar advances by
// Round(100 / n) per finished picture (half to even), as one thread would
// move it, up to 100. A picture that cannot be read or written stops the
// run: no further picture is started, the ones under way finish, and
// finished(false, ...) names the first failure; the engine is then not
// started. The step has no cancel of its own; destroying it waits for the
// pictures under way.
//
// A page drives it: connect progress to the bar and finished to the start
// step (ok) or to "Process Error! Please try again!" after showing message
// (not ok), then call start(rows, tmpFolder()). Signals arrive on the
// thread that owns the object.

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class ImageCopyStep : public QObject {
    Q_OBJECT
public:
    // JPEG quality of the copies: they are encoded again, and a high
    // quality costs no more time than the default here.
    static constexpr int jpegQuality = 92;

    explicit ImageCopyStep(QObject* parent = nullptr);
    ~ImageCopyStep() override;

    // Starts copying sources[i] to slideshowCopyName(folder, i); returns at
    // once. Ignored while a run is under way. threads: 1 or more workers.
    void start(const QStringList& sources, const QString& folder, int threads = 2);
    bool isRunning() const { return running_; }

    // The message for a picture that could not be copied.
    static QString failureMessage(const QString& path);

signals:
    // The bar's new position (0..100) after each finished picture.
    void progress(int position);
    // ok: every copy is written. Otherwise message names the picture
    // ("Load image file error!" and its path).
    void finished(bool ok, const QString& message);

private:
    struct Shared;
    void work(std::shared_ptr<Shared> shared);
    void pictureDone(int index, bool ok);
    void joinWorkers();

    std::shared_ptr<Shared> shared_;
    std::vector<std::thread> workers_;
    bool running_ = false;
    int done_ = 0;
    int total_ = 0;
    int failedIndex_ = -1;
    int workersLeft_ = 0;
};
