/*
 * Copies the listed pictures to numbered JPEGs on worker threads and reports back on the owner's
 * thread. start builds a fresh Shared block that each worker holds through its own shared_ptr;
 * workers claim rows through the atomic counter next and post one pictureDone per row, then one
 * end marker (index -1). pictureDone counts progress, keeps the first failure to arrive, and on
 * the last worker's end marker joins the threads and emits finished.
 */
#include "workspaces/images_to_video/imagecopystep.h"

#include "common/numbers.h"
#include "media/imageload.h"
#include "workspaces/images_to_video/slideshowjob.h"

#include <QImageWriter>

#include <algorithm>

// next hands each row index to one worker; once stop is set, no worker claims another row.
struct ImageCopyStep::Shared {
    QStringList sources;
    QString folder;
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
};

ImageCopyStep::ImageCopyStep(QObject* parent) : QObject(parent) {}

ImageCopyStep::~ImageCopyStep() {
    // Workers then finish only the picture under way, so the join below waits for at most one
    // picture per worker.
    if (shared_)
        shared_->stop = true;
    joinWorkers();
}

QString ImageCopyStep::failureMessage(const QString& path) {
    return QStringLiteral("Load image file error!\n") + path;
}

void ImageCopyStep::joinWorkers() {
    for (std::thread& t : workers_)
        if (t.joinable())
            t.join();
    workers_.clear();
}

void ImageCopyStep::start(const QStringList& sources, const QString& folder, int threads) {
    if (running_)
        return;
    joinWorkers();
    shared_ = std::make_shared<Shared>();
    shared_->sources = sources;
    shared_->folder = folder;
    running_ = true;
    done_ = 0;
    total_ = static_cast<int>(sources.size());
    failedIndex_ = -1;
    // Workers never outnumber rows: threads 2 with 1 row gives 1 worker, threads 0 gives 1.
    workersLeft_ = std::clamp(threads, 1, std::max(1, total_));
    // An empty list emits finished before start returns, so connected slots run inside this call.
    if (total_ == 0) {
        workersLeft_ = 0;
        running_ = false;
        emit finished(true, QString());
        return;
    }
    for (int i = 0; i < workersLeft_; ++i)
        workers_.emplace_back([this, s = shared_] { work(s); });
}

// Runs on a worker thread: takes the next row until none is left or a
// failure stops the run, and reports each picture to the owner's thread.
void ImageCopyStep::work(std::shared_ptr<Shared> s) {
    for (;;) {
        if (s->stop)
            break;
        // The counter may run past the end; the size check below turns that into the worker's
        // exit.
        const int i = s->next.fetch_add(1);
        if (i >= s->sources.size())
            break;
        const ImageLoad loaded = loadImage(s->sources.at(i));
        bool ok = loaded.ok();
        if (ok) {
            QImageWriter writer(slideshowCopyName(s->folder, i), "jpeg");
            writer.setQuality(jpegQuality);
            ok = writer.write(loaded.image);
        }
        // A failure keeps every worker from claiming a further row; rows already claimed still
        // finish.
        if (!ok)
            s->stop = true;
        // Queued to the owner's thread, so done_, failedIndex_ and the signals are only touched
        // there.
        QMetaObject::invokeMethod(
            this, [this, i, ok] { pictureDone(i, ok); }, Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(
        this, [this] { pictureDone(-1, true); }, Qt::QueuedConnection);
}

// On the owner's thread: index -1 is a worker's end.
void ImageCopyStep::pictureDone(int index, bool ok) {
    if (!running_)
        return;
    if (index >= 0) {
        if (!ok) {
            if (failedIndex_ < 0)
                failedIndex_ = index;
        } else {
            ++done_;
            // With 3 rows Round(100 / 3) is 33, giving 33, 66, 99; with 6 rows it is 17, and the
            // sixth picture's 102 is shown as 100.
            emit progress(static_cast<int>(std::min<qint64>(100, done_ * roundDiv(100, total_))));
        }
        return;
    }
    // Each worker posts its row reports before its end marker, so when the last marker arrives
    // every report has been handled.
    if (--workersLeft_ > 0)
        return;
    // The join does not wait long: posting the end marker is each worker's last action.
    joinWorkers();
    running_ = false;
    if (failedIndex_ >= 0)
        emit finished(false, failureMessage(shared_->sources.at(failedIndex_)));
    else
        emit finished(true, QString());
}
