#pragma once
// The sound and picture effects as filter-chain pieces. Every piece starts
// with "," (or is empty); closeChains drops the leading comma of each chain.

#include <QString>

// A volume, tempo or motion setting: "Original" (enabled false) or
// "Change To" a percentage (20..800 on the pages).
struct PercentSetting {
    bool enabled = false;
    int value = 100;
};
using VolumeSetting = PercentSetting;
using TempoSetting = PercentSetting;
using MotionSetting = PercentSetting;

// The check boxes of a Transform dialog.
struct TransformFlags {
    bool hflip = false;
    bool vflip = false;
    bool transpose1 = false; // rotate clockwise
    bool transpose2 = false; // rotate counter-clockwise
};

// ",volume=V/100" when changed to a value other than 100.
QString volumePiece(const VolumeSetting& volume);
// ",atempo=..." chained so that every factor stays within atempo's 0.5..2
// and their product is exactly T/100 (800: ",atempo=2,atempo=2,atempo=2").
QString tempoPiece(const TempoSetting& tempo);
// ",hflip", ",vflip", ",transpose=1", ",transpose=2" in this order, as checked.
QString transformPiece(const TransformFlags& flags);
// ",setpts=F*PTS" with F = Trunc(100 / M x 100) / 100 when changed to M other
// than 100. Throws std::domain_error for M = 0.
QString speedPiece(const MotionSetting& motion);
