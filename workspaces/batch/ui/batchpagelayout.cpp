// The arrangement of the batch page's controls: the list on top with its
// commands and total below it, then the "Output Options" group.
#include "workspaces/batch/ui/batchpage.h"

#include "options/ui/outputoptionspanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

void BatchPage::buildLayout() {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);

    page->addWidget(ListView1, 1);

    auto* commands = new QHBoxLayout;
    commands->setSpacing(2);
    for (QToolButton* b : {SpeedButton5, SpeedButton4, SpeedButton3, SpeedButton2})
        commands->addWidget(b);
    commands->addStretch(1);
    QFont labelFont = label_totalfiles->font();
    labelFont.setBold(true);
    label_totalfiles->setFont(labelFont);
    label_totalfiles->setMinimumWidth(180);
    label_totalfiles->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    commands->addWidget(label_totalfiles);
    page->addLayout(commands);

    // Output kind, mode, format and "Convert" in one line: "Convert" closes
    // it, where the eye ends after choosing the output. The sound and picture
    // options follow below, in the shared panel.
    QBoxLayout* choice = outputPanel->kindRow();
    choice->addSpacing(6);
    choice->addWidget(separator(sss));
    choice->addSpacing(6);
    choice->addWidget(convertto_batch);
    choice->addWidget(join_batch);
    choice->addWidget(toformats_batch);
    choice->addStretch(1);
    choice->addWidget(Button9);

    auto* options = new QVBoxLayout(sss);
    options->setContentsMargins(10, 8, 10, 10);
    options->addWidget(outputPanel);
    page->addWidget(sss);
}
