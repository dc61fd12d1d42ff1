#pragma once
// The seven workspace pages in tab order: the sheet each page fills, the
// words on its tab, the encoders it works with and how it is made. A page
// not built yet has no maker and leaves its sheet empty.

#include "app/pagecontrol.h"

#include <QList>

class QWidget;
class WorkspacePage;
struct PageContext;

struct PageEntry {
    const char* sheet; // the tab sheet's objectName ("TabSheet1")
    const char* words; // the tab picture's words, its tooltip and accessible name
    TabGlyph glyph;
    QList<const char*> encoders; // the page's encoders by objectName, its own first
    WorkspacePage* (*make)(const PageContext& context, QWidget* parent);
};

// The pages in tab order: Cut Video, Batch Conversion, Video to Images,
// Videos to Images, Images to Video, Single Images to Video, Merge Video Audio.
const QList<PageEntry>& pageEntries();
