#include "workspaces/video_to_images/compositepass.h"

#include "media/imagesave.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

CompositePass::CompositePass(const ExtractNames& names, int columns, int lines, int expectedFrames)
    : names_(names), plan_(columns, lines, expectedFrames) {}

QColor CompositePass::background() {
    return QColor(240, 240, 240);
}

bool CompositePass::step() {
    if (plan_.done())
        return false;
    const int q = plan_.frame();
    const QString framePath = names_.tmpFramePrefix + QString::number(q) + '.' + names_.ext;
    bool missing = true;
    if (QFileInfo(framePath).isFile()) {
        const QImage frame = readImageFile(framePath);
        if (!frame.isNull()) {
            place(frame);
            missing = false;
        }
    }
    progress_ = CompositePlan::progress(q, plan_.expectedFrames());
    const CompositeOutcome outcome = plan_.advance(missing);
    if (outcome.gridComplete)
        flush(outcome);
    return !plan_.done();
}

void CompositePass::place(const QImage& frame) {
    const int w = frame.width();
    const int h = frame.height();
    const int x = w * plan_.column();
    const int y = h * plan_.row();
    const int needW = x + w;
    const int needH = y + h;
    if (canvas_.isNull() || needW > canvas_.width() || needH > canvas_.height()) {
        // Room for the whole grid at the frame's size, so that frames of one
        // size never make the canvas grow again.
        QImage grown(std::max({needW, canvas_.width(), w * plan_.columns()}),
                     std::max({needH, canvas_.height(), h * plan_.lines()}), QImage::Format_ARGB32);
        if (grown.isNull())
            return; // no memory for the canvas: the frame's cell stays empty
        grown.fill(background());
        if (!canvas_.isNull()) {
            QPainter p(&grown);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, canvas_);
        }
        canvas_ = grown;
    }
    QPainter p(&canvas_);
    // Source keeps the frame's own alpha (32-bit BMP frames).
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(x, y, frame);
    usedWidth_ = std::max(usedWidth_, needW);
    usedHeight_ = std::max(usedHeight_, needH);
}

void CompositePass::flush(const CompositeOutcome& outcome) {
    if (outcome.save) {
        // The smallest rectangle from (0, 0) holding every frame placed, at
        // least 2 x 2; an empty canvas is 2 x 2 of the background.
        const int w = std::max(2, usedWidth_);
        const int h = std::max(2, usedHeight_);
        QImage picture;
        if (canvas_.isNull()) {
            picture = QImage(w, h, QImage::Format_ARGB32);
            picture.fill(background());
        } else if (w == canvas_.width() && h == canvas_.height()) {
            picture = canvas_;
        } else {
            picture = canvas_.copy(0, 0, w, h);
        }
        const QString path = names_.compositePrefix + QString::number(outcome.gridNumber) + '.' + names_.ext;
        QString error;
        if (saveImageFile(picture, path, &error))
            written_ << path;
        else
            failures_ << error;
    }
    canvas_ = QImage();
    usedWidth_ = 0;
    usedHeight_ = 0;
}

bool CompositePass::removeFramesFolder() const {
    // Only a folder made for one run's frames (createRunFramesFolder).
    const QString folder = names_.framesFolder;
    if (folder.isEmpty() || !QDir(folder).dirName().startsWith(QLatin1String("frames-")))
        return false;
    return QDir(folder).removeRecursively();
}
