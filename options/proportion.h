#pragma once
// "Proportion": while it is checked, typing a custom width sets the height to
// the source's proportions, and typing a height sets the width.

#include <QString>

#include <optional>

// Largest value of the custom width and height fields.
inline constexpr int maxFrameSide = 10000;

// A field's text as a whole number; nothing when it cannot be read (for
// example while the field is empty).
std::optional<int> fieldNumber(const QString& text);

struct CoupledValue {
    int value = 0;
    // The computed value was above maxFrameSide: value is maxFrameSide and
    // the page unchecks "Proportion".
    bool uncheckProportion = false;
};

// The height for a width text: Round(width x sourceHeight / sourceWidth), half
// to even. Nothing when the text cannot be read or the source width is 0.
// An unknown source (-1 x -1) gives the width unchanged.
std::optional<CoupledValue> coupledHeight(const QString& widthText, int sourceWidth, int sourceHeight);
// The width for a height text: Round(height x sourceWidth / sourceHeight).
std::optional<CoupledValue> coupledWidth(const QString& heightText, int sourceWidth, int sourceHeight);
