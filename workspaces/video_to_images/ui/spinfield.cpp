#include "workspaces/video_to_images/ui/spinfield.h"

#include "common/ui/numberfield.h"
#include "media/ui/stepbuttons.h"

#include <QHBoxLayout>
#include <QKeyEvent>

SpinField::SpinField(const char* fieldName, qint64 minimum, qint64 maximum, qint64 value, int typedLength,
                     QWidget* parent)
    : QWidget(parent), typedLength_(typedLength) {
    field = new NumberField(this);
    field->setObjectName(QString::fromLatin1(fieldName));
    field->setRange(minimum, maximum);
    field->setValue(value);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFixedWidth(40);
    field->installEventFilter(this);
    buttons = new StepButtons(this);
    // The field steps with Up and Down itself: one stop for the keyboard.
    for (QWidget* b : buttons->findChildren<QWidget*>())
        b->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(field);
    row->addWidget(buttons);
    connect(buttons, &StepButtons::up, this, [this] { stepBy(1); });
    connect(buttons, &StepButtons::down, this, [this] { stepBy(-1); });
}

void SpinField::stepBy(int delta) {
    bool ok = false;
    const qint64 v = field->value(&ok);
    field->setValue(ok ? v + delta : field->minimum());
}

bool SpinField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Up and Down step the number, as the arrows beside it do.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            stepBy(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        const QString typed = key->text();
        // A digit that would make the text longer than typing may make is
        // dropped; replacing a selection is fine.
        if (typed.size() == 1 && typed.at(0).isDigit() &&
            field->text().size() - field->selectedText().size() >= typedLength_)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
