#pragma once
// Names for assistive technology where a control has no words of its own.
// Controls with text (buttons, check boxes) and fields with a label
// (QLabel::setBuddy) are named by Qt; a picture button is named here after
// its tool tip, and a name that two controls of root share gets the title of
// each one's group box ("Remove (Image Files)"). Names set by hand stay.

#include <initializer_list>
#include <utility>

class QWidget;

void completeAccessibleNames(QWidget* root);

// Names set by hand, for fields whose label is not a label of their own
// ("Every" [field] "Seconds").
void setAccessibleNames(std::initializer_list<std::pair<QWidget*, const char*>> names);
