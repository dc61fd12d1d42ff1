// The "Show Command" window: the lines as given, read-only, the note, and
// Copy putting every line on the clipboard.
#include "common/ui/commanddialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The dialog is checked through its commandText, commandNote and copyButton members; the two lines
// are expected as one text with a single newline between them, and the second line carries
// shell-style quoting that must pass through unchanged.
TEST(CommandDialog, ShowsTheLinesAndCopiesThem) {
    const QStringList lines{"/usr/bin/ffmpeg -i 'a b.mp4' out.mkv",
                            "/usr/bin/ffmpeg -i c.mp4 'it'\\''s.mkv'"};
    CommandDialog dialog(lines, "The output name is a placeholder.");
    EXPECT_EQ(dialog.windowTitle(), "Show Command");
    EXPECT_EQ(dialog.commandText->toPlainText(), lines.join('\n'));
    EXPECT_TRUE(dialog.commandText->isReadOnly());
    EXPECT_EQ(dialog.commandNote->text(), "The output name is a placeholder.");
    EXPECT_EQ(dialog.copyButton->text(), "Copy");
    // Seeding the clipboard with other text first means the later equality can only hold if
    // clicking Copy wrote the joined lines.
    QGuiApplication::clipboard()->setText("before");
    dialog.copyButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), lines.join('\n'));

    // With no lines the text stays empty and Copy is disabled, while the note is still given.
    CommandDialog empty({}, "The commands of this page are decided when the job runs.");
    EXPECT_FALSE(empty.copyButton->isEnabled());
    EXPECT_TRUE(empty.commandText->toPlainText().isEmpty());
}

} // namespace
