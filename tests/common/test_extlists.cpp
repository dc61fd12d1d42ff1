// The extension lists, their membership test and the save filter.
#include "common/extlists.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(ExtLists, EveryListIsUpperCaseItemsEachClosedBySemicolon) {
    // Anchored at both ends, the pattern needs one or more items of "*." plus upper-case letters
    // or digits plus ";", so a lower-case extension, a space or a missing final semicolon fails
    // the whole list.
    static const QRegularExpression shape(QStringLiteral("^(\\*\\.[A-Z0-9]+;)+$"));
    for (const QString* list :
         {&videoInputExts, &videoOutputExts, &audioInputExts, &audioOutputExts, &imageExts})
        EXPECT_TRUE(shape.match(*list).hasMatch()) << list->toStdString();
}

TEST(SplitExtList, GivesItemsInOrderWithoutSemicolons) {
    struct Case {
        QString list;
        QStringList expected;
    };
    // Each row pairs a list text with the items expected in order; splitting cuts at every ";" and
    // drops only what follows the last one.
    const Case cases[] = {
        {"", {}},
        {"*.JPG;", {"*.JPG"}},
        {"*.JPG;*.JPEG", {"*.JPG", "*.JPEG"}}, // a last item without ";"
        {"*.A;;*.B;", {"*.A", "", "*.B"}},     // an empty item inside is kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitExtList(c.list), c.expected) << c.list.toStdString();

    const QStringList images = splitExtList(imageExts);
    EXPECT_EQ(images.size(), 12);
    EXPECT_EQ(images.first(), "*.JPG");
    EXPECT_EQ(images.last(), "*.SGI");
    // Joining the items again with ";" and adding the final ";" must give back the list exactly,
    // so splitting neither loses nor reorders anything.
    EXPECT_EQ(images.join(';') + ';', imageExts);
    // "*.TTA;" stands twice in the audio input list and both are kept.
    EXPECT_EQ(splitExtList(audioInputExts).count("*.TTA"), 2);
}

TEST(HasListedExt, SearchesTheUpperCasedExtensionAsSubstring) {
    struct Case {
        const char* name;
        const QString* list;
        bool expected;
    };
    // The rows show the match is a substring search, not an item comparison: "movie.mp" matches
    // because "*.MP" lies inside "*.MP4;", while "movie.p4" fails because no item has "*.P4". Case
    // in the file name does not matter, as "Clip.Mp4" shows.
    const Case cases[] = {
        {"clip.rmvb", &videoOutputExts, false},
        {"clip.rmvb", &videoInputExts, true},
        {"/home/u/Clip.Mp4", &videoOutputExts, true},
        {"README", &videoInputExts, false},
        {"README", &imageExts, false},
        {"movie.mp", &videoInputExts, true}, // ".MP" is part of "*.MP4;"
        {"movie.p4", &videoInputExts, false},
        {"name.", &videoInputExts, false},                   // a bare dot is no extension
        {"/media/my.videos/README", &videoInputExts, false}, // the dot of a folder
        {"/media/my.videos/photo.jpeg", &imageExts, true},
        {"song.flac", &audioOutputExts, true},
        {"song.alac", &audioOutputExts, false},
        {"archive.tar.gz", &videoInputExts, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasListedExt(c.name, *c.list), c.expected) << c.name << " in " << c.list->toStdString();
}

TEST(SaveFilterFromList, PutsThePreferredExtensionFirstAndOnlyOnce) {
    // Each list item becomes its upper-case and its lower-case pattern, each closed by "|", and
    // the default extension is the preferred one in lower case; AVI already heads the list here,
    // so the order stays as listed.
    const SaveFilter avi = saveFilterFromList("avi", videoOutputExts);
    EXPECT_EQ(avi.defaultExt, "avi");
    EXPECT_EQ(avi.filter,
              "*.AVI|*.avi|*.MPG|*.mpg|*.MPEG|*.mpeg|*.WMV|*.wmv|*.MP4|*.mp4|*.M4V|*.m4v|*.3GP|*.3gp|"
              "*.RM|*.rm|*.FLV|*.flv|*.SWF|*.swf|*.MKV|*.mkv|*.WEBM|*.webm|*.MOV|*.mov|*.VOB|*.vob|"
              "*.ASF|*.asf|*.TS|*.ts|*.MTS|*.mts|");

    // Asked for "MPG", the default comes back lower-cased and MPG moves ahead of AVI, which heads
    // the list; it is not repeated at its own place.
    const SaveFilter mpg = saveFilterFromList("MPG", videoOutputExts);
    EXPECT_EQ(mpg.defaultExt, "mpg");
    EXPECT_TRUE(mpg.filter.startsWith("*.MPG|*.mpg|*.AVI|*.avi|*.MPEG|*.mpeg|")) << mpg.filter.toStdString();
    EXPECT_EQ(mpg.filter.count("*.MPG|"), 1);
    // Two "|" per list item, one after each case form, proves the preferred entry was moved rather
    // than added: a duplicate would add two more.
    EXPECT_EQ(mpg.filter.count('|'), 2 * splitExtList(videoOutputExts).size());

    // A preferred extension outside the list is offered first, then the whole list.
    const SaveFilter wav = saveFilterFromList("wav", audioOutputExts);
    EXPECT_TRUE(wav.filter.startsWith("*.WAV|*.wav|*.MP3|*.mp3|"));
    // "ogv" is not in the audio output list, so it goes first and the list follows whole, still
    // ending with its last item AU.
    const SaveFilter ogv = saveFilterFromList("ogv", audioOutputExts);
    EXPECT_TRUE(ogv.filter.startsWith("*.OGV|*.ogv|*.WAV|*.wav|"));
    EXPECT_TRUE(ogv.filter.endsWith("*.AU|*.au|"));
}

} // namespace
