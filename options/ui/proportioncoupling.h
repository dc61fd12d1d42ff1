#pragma once
// Keeps a page's custom width and height fields in the source video's
// proportion while the page's "Proportion" box is checked. The Cut, batch,
// video-to-images and merge pages each own one.

#include <QSize>
#include <QString>

#include <functional>

class NumberField;
class QCheckBox;

class ProportionCoupling {
public:
    // sourceSize gives the video's width and height as the page's decoder
    // reports them (-1 x -1 without a video).
    ProportionCoupling(NumberField* width, NumberField* height, QCheckBox* proportion,
                       std::function<QSize()> sourceSize);

    // The width field's text changed: the height follows; above the limit it
    // is held at the limit and "Proportion" is unchecked.
    void widthChanged(const QString& text);
    // The height field's text changed: the width follows, symmetrically.
    void heightChanged(const QString& text);
    // "Proportion" was clicked: when now checked the height follows the
    // width; in either case a height above its maximum is set to it, and the
    // box stays as the user left it.
    void proportionClicked(bool checked);

private:
    NumberField* width_;
    NumberField* height_;
    QCheckBox* proportion_;
    std::function<QSize()> sourceSize_;
};
