#pragma once
// What differs between the three path lists: the slideshow's image list
// (`ImageList`) and the pairs page's image and audio lists
// (`imagelist_i2vbb`, `audiolist_i2vbb`). One PathList class serves all
// three, configured by one of these records.

#include <QString>

struct PathListConfig {
    QString objectName; // the list control's name
    QString exts;       // accepted extensions, "*.JPG;*.JPEG;..."

    // What showSelected does with the selected row's file.
    enum class Show {
        Preview,  // load the picture for the preview, report its size
        SizeOnly, // read the picture's size only
        Nothing   // sound files: only the existence check
    };
    Show show = Show::Nothing;
    bool hasPreview = false;      // the list clears a preview (slideshow)
    bool honoursJobFlag = false;  // skips loading while a job selects (pairs lists)
    bool focusAfterLoad = false;  // loadList focuses the list (slideshow)
    bool insertChecksExt = false; // insertFiles refuses unlisted files (audio)

    QString totalPrefix;    // "Total Image Files: "
    QString refusedMessage; // "Please add image file"
    QString missingMessage; // "Can not find out the image file:" (+ path)
    QString failedMessage;  // "Load image file error!"

    QString addFilter;   // "Image Files|*.JPG;..."
    QString insertTitle; // "Insert Image File" ("" = platform default)
    QString insertFilter;
    QString fillFilter;
    QString loadFileName; // "ImageList.lst"
    QString loadTitle;    // "Open Image List File"
};

// The three lists' records.
PathListConfig slideshowImageListConfig(); // ImageList
PathListConfig pairsImageListConfig();     // imagelist_i2vbb
PathListConfig pairsAudioListConfig();     // audiolist_i2vbb

// Dialog texts shared by every list.
inline constexpr const char* listLoadFilter = "List Files (*.lst)|*.lst|All Files (*.*)|*.*|";
inline constexpr const char* listSaveTitle = "Save List File";
inline constexpr const char* listSaveFilter = "List Files (*.lst)|*.lst";
inline constexpr const char* listDefaultExt = "lst";

// The size fields the lists fill hold whole numbers in this range.
inline constexpr int listSizeMin = 20;
inline constexpr int listSizeMax = 10000;
int clampListSize(int value);
