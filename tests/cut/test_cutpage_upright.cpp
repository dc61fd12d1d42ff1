// Videos stored sideways with a rotation tag on the Cut page: the size
// fields, the previews and the crop dialog show the upright picture, and a
// custom size with "Proportion" or a crop area drawn on that picture give
// the upright output ffmpeg writes.
#include "cutpage_harness.h"

#include "engine/decoder.h"
#include "options/ui/cropviewer.h"

#include <QImage>
#include <QJsonObject>
#include <QTest>

using cuttest::CutPageTest;

namespace {

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

struct UprightRow {
    int tag; // ffmpeg's "rotate" stream tag on the 640 x 360 clip
    int width, height;
    Corner red; // where the stored top-left red block lands upright
    const char* customWidth;
    const char* coupledHeight; // what "Proportion" makes of it
};

const UprightRow uprightRows[] = {
    {90, 360, 640, BottomLeft, "180", "320"},
    {270, 360, 640, TopRight, "180", "320"},
    {180, 640, 360, BottomRight, "320", "180"},
};

// The point `inset` pixels inside the given corner of a picture of size s.
QPoint inside(Corner c, QSize s, int inset) {
    const int x = (c == TopLeft || c == BottomLeft) ? inset : s.width() - 1 - inset;
    const int y = (c == TopLeft || c == TopRight) ? inset : s.height() - 1 - inset;
    return {x, y};
}

// Encoders shift colours a little; red and blue stay far apart.
bool isRed(QRgb p) {
    return qRed(p) > 180 && qBlue(p) < 90 && qGreen(p) < 90;
}
bool isBlue(QRgb p) {
    return qBlue(p) > 180 && qRed(p) < 90 && qGreen(p) < 90;
}

// Red in the red corner and blue in the three others.
void expectRedCorner(const QImage& img, Corner red) {
    ASSERT_FALSE(img.isNull());
    const int inset = std::max(2, std::min(img.width(), img.height()) / 40);
    for (const Corner c : {TopLeft, TopRight, BottomLeft, BottomRight}) {
        const QRgb px = img.pixel(inside(c, img.size(), inset));
        EXPECT_TRUE(c == red ? isRed(px) : isBlue(px)) << "corner " << c << " is " << std::hex << px;
    }
}

QImage firstFrame(const QString& path) {
    TFFDecoder d;
    QImage img;
    if (d.openSource(path) && d.seekTo(0, TFFDecoder::SeekBackward) && d.decodeNextFrame())
        d.frameToBitmap(img);
    return img;
}

class CutUpright : public CutPageTest, public ::testing::WithParamInterface<UprightRow> {
protected:
    void SetUp() override {
        load(media::turnedClip(GetParam().tag));
        ASSERT_EQ(page->label_fromvideo_cut->text(), media::turnedClip(GetParam().tag));
    }
    QSize upright() const { return {GetParam().width, GetParam().height}; }
};

} // namespace

TEST_P(CutUpright, FieldsAndPreviewAreUprightAndProportionKeepsThem) {
    const UprightRow& row = GetParam();
    EXPECT_EQ(page->EdCustomWidth_cut->text(), QString::number(row.width));
    EXPECT_EQ(page->Edcustomheight_cut->text(), QString::number(row.height));

    page->split_begin_cut->setValue(10);
    ASSERT_TRUE(media::waitUntil([&] { return !page->cutPreview().isNull(); }, 5000));
    EXPECT_EQ(page->cutPreview().size(), upright());
    expectRedCorner(page->cutPreview().convertToFormat(QImage::Format_RGB32), row.red);

    page->radio_customframesize_cut->click();
    ASSERT_TRUE(page->cb_proportion_cut->isChecked());
    page->EdCustomWidth_cut->clear();
    QTest::keyClicks(page->EdCustomWidth_cut, row.customWidth);
    EXPECT_EQ(page->Edcustomheight_cut->text(), row.coupledHeight);

    const QString out = dir + "/sized.mp4";
    scripted.clear();
    cutTo(out);
    ASSERT_EQ(scripted.messageTexts(), QStringList{"Process is finished!"});
    const QJsonObject v = media::probeFirstStream(out, "video");
    EXPECT_EQ(v.value("width").toInt(), QString(row.customWidth).toInt());
    EXPECT_EQ(v.value("height").toInt(), QString(row.coupledHeight).toInt());
    // ffmpeg's output is turned the way the preview showed it.
    expectRedCorner(firstFrame(out).convertToFormat(QImage::Format_RGB32), row.red);
}

TEST_P(CutUpright, CropAreaIsDrawnOnTheUprightPicture) {
    const UprightRow& row = GetParam();
    page->radio_crop_cut->click();
    QWidget* shown = media::closeModalDuring([&] { page->bt_setcrop_cut->click(); });
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(setcrop.ImageEnView1->picture().size(), upright());
    expectRedCorner(setcrop.ImageEnView1->picture().convertToFormat(QImage::Format_RGB32), row.red);

    // 40 x 40 inside the red block, 8 pixels from the picture's corner.
    const QPoint a = inside(row.red, upright(), 8);
    const QPoint b = inside(row.red, upright(), 47);
    const QRect area = QRect(a, b).normalized();
    setcrop.ImageEnView1->requestRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    ASSERT_TRUE(setcrop.hasCropArea());

    const QString out = dir + "/cropped.mp4";
    scripted.clear();
    cutTo(out);
    ASSERT_EQ(scripted.messageTexts(), QStringList{"Process is finished!"});
    const QImage img = firstFrame(out).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(img.isNull());
    EXPECT_NEAR(img.width(), 40, 2);
    EXPECT_NEAR(img.height(), 40, 2);
    // All red: the area lies on the red block of the upright picture.
    for (const Corner c : {TopLeft, TopRight, BottomLeft, BottomRight})
        EXPECT_TRUE(isRed(img.pixel(inside(c, img.size(), 3)))) << "corner " << c;
}

INSTANTIATE_TEST_SUITE_P(Tags, CutUpright, ::testing::ValuesIn(uprightRows),
                         [](const auto& info) { return "Tag" + std::to_string(info.param.tag); });
