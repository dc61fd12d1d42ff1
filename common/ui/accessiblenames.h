#pragma once
// Names for assistive technology where a control has no words of its own.
// Controls with text (buttons, check boxes) and fields with a label
// (QLabel::setBuddy) are named by Qt; a picture button is named here after
// its tool tip, and a name that two controls of root share gets the title of
// each one's group box ("Remove (Image Files)"). Names set by hand stay.

#include <initializer_list>
#include <utility>

class QComboBox;
class QString;
class QWidget;

void completeAccessibleNames(QWidget* root);

// Names set by hand, for fields whose label is not a label of their own
// ("Every" [field] "Seconds"). A combo box named here also gets a label
// (see labelComboBox).
void setAccessibleNames(std::initializer_list<std::pair<QWidget*, const char*>> names);

// On Linux a combo box reports its current entry as its name ("*.AVI"), as
// the desktop's screen readers expect, and they say the combo box's label
// from its "labelled by" relation, which Qt builds from the QLabel siblings
// whose buddy it is. For a combo box with no label on screen this adds a
// hidden one carrying text, so it is heard by that text on every platform.
void labelComboBox(QComboBox* combo, const QString& text);
