/*
 * Builds two stacked arrow buttons and re-emits their clicks as the up and down signals.
 * setAccessibleNames names them "Next" and "Previous" plus the given end.
 */
#include "media/ui/stepbuttons.h"

#include <QToolButton>
#include <QVBoxLayout>

StepButtons::StepButtons(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto make = [this, layout](Qt::ArrowType arrow, const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        // Two 17×11 buttons with no margins or spacing fill the widget's fixed 17×22 exactly.
        b->setFixedSize(17, 11);
        // StrongFocus makes both reachable by Tab and click, so Space can press them.
        b->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(b);
        return b;
    };
    upButton = make(Qt::UpArrow, "upButton");
    downButton = make(Qt::DownArrow, "downButton");
    connect(upButton, &QToolButton::clicked, this, &StepButtons::up);
    connect(downButton, &QToolButton::clicked, this, &StepButtons::down);
    setFixedSize(17, 22);
}

void StepButtons::setAccessibleNames(const QString& what) {
    upButton->setAccessibleName(QStringLiteral("Next ") + what);
    downButton->setAccessibleName(QStringLiteral("Previous ") + what);
}
