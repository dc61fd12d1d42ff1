#pragma once
// Frame geometry: the size rule that adapts a width and height to the output
// container, the size and crop pieces of the video chain, and closing the
// chains into " -af " and " -vf " options.

#include "options/sourcefacts.h"

#include <QString>

struct FrameSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// The chains of one output while it is being built: the audio and video
// filter chains (pieces starting with ",") and the output option text the
// size pieces and closeChains append to.
struct Chains {
    QString audio;
    QString video;
    QString options;
};

// Custom frame size as typed in the page's fields.
struct CustomSize {
    int width = 0;
    int height = 0;
    bool pad = false; // "Add Padding to Fit Customize Frame Size"
};

// A crop area in frame pixels: right and bottom as the crop dialog reports
// them, so the cropped size is right - left by bottom - top.
struct CropEdges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Adapts w x h to the container named by outputName's extension (lower-cased):
// .rm wants multiples of 4; .wmv from a wmv source an even width; the
// extensions within ".avi.mpg.mpeg.flv.webm.vob.asf" even sizes only for an
// H.264 source; everything else even sizes.
FrameSize frameSizeRulePair(int w, int h, const QString& outputName, const SourceFacts& facts);
// The same, written "W:H".
QString frameSizeRule(int w, int h, const QString& outputName, const SourceFacts& facts);

// Frame size "Original": scales to the adapted source size (and sets the
// aspect) only when the rule changed it.
void sourceSizePiece(Chains& chains, const QString& outputName, const SourceFacts& facts);
// Frame size "Custom": scales to the adapted custom size, with padding
// fitting the source's picture inside it when asked; always sets the aspect.
void customSizePiece(Chains& chains, const CustomSize& size, const QString& outputName,
                     const SourceFacts& facts);
// Frame size "Crop Frame": crops to the adapted area size at its left, top.
void cropPiece(Chains& chains, const CropEdges& area, const QString& outputName, const SourceFacts& facts);

// " -af " with the audio chain, then " -vf " with the video chain, each only
// when the chain is not blank, without its leading ",".
QString closeChains(const QString& audioChain, const QString& videoChain);
// Appends closeChains(chains.audio, chains.video) to chains.options.
void closeChains(Chains& chains);
