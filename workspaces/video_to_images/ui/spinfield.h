#pragma once
// A whole-number field with up and down buttons beside it, as the page's
// spin fields (scene change, lines, columns, Maximum Length) have. Keys are
// limited to digits and editing keys by the number field; leaving it clamps
// its value into the range. A typed-length limit caps how many characters
// typing can make, while the buttons may still reach a longer maximum (the
// scene change takes two typed digits, and 100 only by its up button).

#include <QWidget>

class NumberField;
class StepButtons;

class SpinField : public QWidget {
    Q_OBJECT
public:
    SpinField(const char* fieldName, qint64 minimum, qint64 maximum, qint64 value, int typedLength,
              QWidget* parent = nullptr);

    NumberField* field = nullptr; // carries the control's objectName
    StepButtons* buttons = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stepBy(int delta);
    int typedLength_;
};
