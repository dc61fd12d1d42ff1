// Where the batch video-to-images page's controls sit: the list with its
// commands, total and information memo on the left; the frames, size and
// output groups on the right.

#include "common/ui/numberfield.h"
#include "options/ui/outputoptionspanel.h"
#include "workspaces/video_to_images/ui/batchvideotoimagespage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Places the page's controls in nested box and grid layouts. The list group holds a command row,
// the video table and the information memo. The frames, size and output groups are stacked in a
// column beside it. The page splits width 3:2 between the list and that column. Every layout is
// parented to its group or to the page, so the widgets end up owned by them.
void BatchVideoToImagesPage::layOutControls() {
    auto* commands = new QHBoxLayout;
    // The four list buttons sit in one row, and the stretch after them pushes the total label to
    // the right edge.
    for (QToolButton* b : {vib_add, vib_addfolder, vib_remove, vib_clear})
        commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(Label_Total2);
    auto* listBox = new QVBoxLayout(listGroup);
    listBox->setContentsMargins(6, 4, 6, 6);
    listBox->addLayout(commands);
    // Stretch factor 1 gives the table all spare height, while the memo below keeps its own size.
    listBox->addWidget(videolist, 1);
    listBox->addWidget(new QLabel(QStringLiteral("Video File Information"), listGroup));
    listBox->addWidget(Memo1);

    auto* frames = new QGridLayout(framesGroup);
    frames->setContentsMargins(8, 6, 8, 8);
    frames->setVerticalSpacing(3);
    int row = 0;
    // Each call fills one grid row: the radio in column 0, its field in column 1 and a unit label
    // in column 2, then advances row. A null field or empty text leaves that cell blank.
    auto line = [&](QRadioButton* radio, QWidget* field, const QString& after) {
        frames->addWidget(radio, row, 0);
        if (field)
            frames->addWidget(field, row, 1);
        if (!after.isEmpty())
            frames->addWidget(new QLabel(after, framesGroup), row, 2);
        ++row;
    };
    // Seven calls fill rows 0 to 6, so the tile controls land on row 7.
    line(radio_allframes2, nullptr, {});
    line(radio_everyseconds2, edit_everyseconds2, QStringLiteral("Seconds"));
    line(radio_fps2, cb_framerate2, {});
    line(radio_everyframes2, edit_everyframes2, QStringLiteral("Frames"));
    line(radio_total2, edit_imageamount2, QStringLiteral("Frames"));
    line(radio_scene2, se_scenechange2, QStringLiteral("%"));
    line(radio_express2, edit_express2, QStringLiteral("Frames"));
    auto* tile = new QHBoxLayout;
    tile->addWidget(ck_tile2);
    tile->addWidget(new QLabel(QStringLiteral("Lines"), framesGroup));
    tile->addWidget(se_lines2);
    tile->addWidget(new QLabel(QStringLiteral("Columns"), framesGroup));
    tile->addWidget(se_columns2);
    tile->addStretch(1);
    // The tile row spans all three columns, so its Lines and Columns fields are not forced into
    // the radio column widths.
    frames->addLayout(tile, row, 0, 1, 3);
    // Only the unit-label column stretches, so the radios and fields keep their natural widths
    // when the group widens.
    frames->setColumnStretch(2, 1);

    auto* size = new QVBoxLayout(sizeGroup);
    size->setContentsMargins(8, 6, 8, 8);
    size->addWidget(sizePanel);

    auto* output = new QGridLayout(outputGroup);
    output->setContentsMargins(8, 6, 8, 8);
    output->setVerticalSpacing(3);
    auto* formatLabel = new QLabel(QStringLiteral("Image Format"), outputGroup);
    // The format label is tied to the combo box as its buddy.
    formatLabel->setBuddy(cb_imageformatsb);
    output->addWidget(formatLabel, 0, 0);
    output->addWidget(cb_imageformatsb, 0, 1);
    // The name heading spans the grid. The rows under it pair each naming radio with its own
    // controls in columns 1 and 2.
    output->addWidget(new QLabel(QStringLiteral("Image File Name"), outputGroup), 1, 0, 1, 3);
    output->addWidget(radio_asvideoname2, 2, 0);
    output->addWidget(ck_maxlength2, 2, 1);
    output->addWidget(ed_maxlength2, 2, 2);
    output->addWidget(radio_asstring2, 3, 0);
    output->addWidget(edit_namestring2, 3, 1, 1, 2);
    output->addWidget(ch_separate_folder, 4, 0, 1, 3);
    output->addWidget(chk_padzero2, 5, 0, 1, 3);
    // The start button spans the three columns and is aligned right, so it sits in the group's
    // bottom-right corner.
    output->addWidget(Button2, 6, 0, 1, 3, Qt::AlignRight);

    auto* right = new QVBoxLayout;
    right->addWidget(framesGroup);
    right->addWidget(sizeGroup);
    right->addWidget(outputGroup);
    // The trailing stretch keeps the three groups packed at the top of the column.
    right->addStretch(1);

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(6, 4, 6, 6);
    // Spare width is shared 3:2, so the list gets three fifths of it and the settings column two
    // fifths.
    page->addWidget(listGroup, 3);
    page->addLayout(right, 2);
}
