/*
 * Builds the three PathListConfig records. The two image lists start from one shared base in the
 * anonymous namespace and differ only in name, in how the selected picture is shown, and in their
 * job and focus flags. The audio list is filled from scratch with its own extensions and texts.
 * Each builder returns a fresh value, so a caller may change its copy freely, and clampListSize
 * keeps a size field within listSizeMin..listSizeMax.
 */
#include "workspaces/images_to_video/pathlistconfig.h"

#include "common/extlists.h"

#include <algorithm>

namespace {

PathListConfig imageListBase() {
    PathListConfig c;
    c.exts = imageExts;
    c.totalPrefix = QStringLiteral("Total Image Files: ");
    c.refusedMessage = QStringLiteral("Please add image file");
    c.missingMessage = QStringLiteral("Can not find out the image file:");
    c.failedMessage = QStringLiteral("Load image file error!");
    // The add filter pairs one label with the whole accepted extension list after a single "|",
    // while the insert dialog below offers one entry per format.
    c.addFilter = QStringLiteral("Image Files|") + imageExts;
    c.insertTitle = QStringLiteral("Insert Image File");
    c.insertFilter = QStringLiteral(
        "All Image Files|*.bmp;*.jpg;*.gif;*.tiff;*.pcx;*.wmf;*.emf;*.tga;*.png;*.ras;*.j2k|"
        "BMP Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|"
        "TIFF Files (*.tiff)|*.tif;*.tiff;*.cpt|PCX Files (*.pcx)|*.pcx|WMF Files (*.wmf)|*.wmf|"
        "EMF Files (*.emf)|*.emf|TGA Files (*.tga)|*.tga|PNG Files (*.png)|*.png|"
        "RAS Files (*.ras)|*.ras|JPEG2000 Files (*.j2k)|*.j2k|");
    c.fillFilter = c.addFilter;
    c.loadFileName = QStringLiteral("ImageList.lst");
    c.loadTitle = QStringLiteral("Open Image List File");
    return c;
}

} // namespace

PathListConfig slideshowImageListConfig() {
    PathListConfig c = imageListBase();
    c.objectName = QStringLiteral("ImageList");
    c.show = PathListConfig::Show::Preview;
    c.hasPreview = true;
    c.focusAfterLoad = true;
    return c;
}

PathListConfig pairsImageListConfig() {
    PathListConfig c = imageListBase();
    c.objectName = QStringLiteral("imagelist_i2vbb");
    c.show = PathListConfig::Show::SizeOnly;
    c.honoursJobFlag = true;
    return c;
}

PathListConfig pairsAudioListConfig() {
    PathListConfig c;
    c.objectName = QStringLiteral("audiolist_i2vbb");
    c.exts = audioInputExts;
    c.show = PathListConfig::Show::Nothing;
    c.honoursJobFlag = true;
    c.insertChecksExt = true;
    c.totalPrefix = QStringLiteral("Total Audio Files: ");
    c.refusedMessage = QStringLiteral("Please add audio file");
    c.missingMessage = QStringLiteral("Can not find out the audio file:");
    c.failedMessage = QStringLiteral("Audio file error!");
    c.addFilter = QStringLiteral("Audio Files|") + audioInputExts;
    // Unlike the image lists, the audio list's insert and fill dialogs reuse the add filter, and
    // insertTitle is left empty.
    c.insertFilter = c.addFilter;
    c.fillFilter = c.addFilter;
    c.loadFileName = QStringLiteral("AudioList.lst");
    c.loadTitle = QStringLiteral("Open Audio List File");
    return c;
}

int clampListSize(int value) {
    // Clamps to 20..10000: 5 becomes 20, 12000 becomes 10000, and 480 stays 480.
    return std::clamp(value, listSizeMin, listSizeMax);
}
