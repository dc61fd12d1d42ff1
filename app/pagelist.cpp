/*
 * Holds the workspace pages' table, built once in a function-local static and handed out by
 * reference, so every caller sees the same entries in the same order.
 */
#include "app/pagelist.h"

#include "workspaces/batch/ui/batchpage.h"
#include "workspaces/cut/ui/cutpage.h"
#include "workspaces/image_pairs/ui/pairspage.h"
#include "workspaces/images_to_video/ui/slideshowpage.h"
#include "workspaces/merge/ui/mergepage.h"
#include "workspaces/video_to_images/ui/batchvideotoimagespage.h"
#include "workspaces/video_to_images/ui/videotoimagespage.h"

namespace {

// Each instantiation is a plain function matching PageEntry::make, so one table can name seven
// different page types without a shared factory class.
template <class Page> WorkspacePage* make(const PageContext& context, QWidget* parent) {
    return new Page(context, parent);
}

} // namespace

// Tab order is the order of this list, not of the sheet names: TabSheet1, 2, 6, 8, 4, 7, 3. Merge
// is the only entry with two encoders.
const QList<PageEntry>& pageEntries() {
    // Adding a page: its folder under workspaces/, its maker here.
    static const QList<PageEntry> entries = {
        {"TabSheet1", "Cut Video", TabGlyph::Cut, {"FFcut"}, make<CutPage>},
        {"TabSheet2", "Batch Conversion", TabGlyph::Batch, {"FFbatch"}, make<BatchPage>},
        {"TabSheet6", "Video to Images", TabGlyph::VideoToImages, {"FFVCL"}, make<VideoToImagesPage>},
        {"TabSheet8",
         "Videos to Images",
         TabGlyph::VideosToImages,
         {"FFVCLbb"},
         make<BatchVideoToImagesPage>},
        {"TabSheet4", "Images to Video", TabGlyph::ImagesToVideo, {"FFi2v"}, make<SlideshowPage>},
        {"TabSheet7", "Single Images to Video", TabGlyph::PairsToVideo, {"FFi2vbb"}, make<PairsPage>},
        {"TabSheet3", "Merge Video Audio", TabGlyph::Merge, {"FFmux1", "FFmux2"}, make<MergePage>},
    };
    return entries;
}
