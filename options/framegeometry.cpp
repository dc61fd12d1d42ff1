/*
 * Adapts a width and height to the output container's size rule, then appends scale, pad, crop and
 * aspect pieces to a Chains record and finally closes its audio and video chains into options.
 * Every size and crop piece goes through frameSizeRulePair first, so the container rule lives in
 * one place. closeChains has to run after all pieces, as it reads the finished chains.
 */
#include "options/framegeometry.h"

#include "common/paths.h"
#include "options/codecoptions.h"

namespace {

// An odd value goes up by one: 641 gives 642, 640 stays.
int evenUp(int v) {
    return v % 2 != 0 ? v + 1 : v;
}

// Rounds up to the next multiple of 4: 641 gives remainder 1 and so 644; 640 stays.
int upToMultipleOf4(int v) {
    const int r = v % 4;
    return r > 0 ? v + 4 - r : v;
}

QString sizeText(const FrameSize& s) {
    return QString::number(s.width) + ':' + QString::number(s.height);
}

} // namespace

FrameSize frameSizeRulePair(int w, int h, const QString& outputName, const SourceFacts& facts) {
    const QString ext = fileExtension(outputName).toLower();
    const QString info = facts.codecNames(); // never the path: a folder may be named "x264"
    if (ext == ".rm")
        return {upToMultipleOf4(w), upToMultipleOf4(h)};
    if (ext == ".wmv" && info.contains(QLatin1String("wmv")))
        return {evenUp(w), h};
    // A substring test, as the containers' list is one text; an empty
    // extension is never found in it.
    if (!ext.isEmpty() && QStringLiteral(".avi.mpg.mpeg.flv.webm.vob.asf").contains(ext)) {
        // For these containers only an H.264 source forces even sides; any other source keeps the
        // size as given, so 641x361 stays 641x361.
        if (info.contains(QLatin1String("264")))
            return {evenUp(w), evenUp(h)};
        return {w, h};
    }
    // Every other extension, .mp4 and .mkv among them, gets both sides even: 641x361 becomes
    // 642x362.
    return {evenUp(w), evenUp(h)};
}

QString frameSizeRule(int w, int h, const QString& outputName, const SourceFacts& facts) {
    return sizeText(frameSizeRulePair(w, h, outputName, facts));
}

void sourceSizePiece(Chains& chains, const QString& outputName, const SourceFacts& facts) {
    const FrameSize adapted = frameSizeRulePair(facts.width, facts.height, outputName, facts);
    // An unchanged size adds nothing, neither a scale nor an aspect option.
    if (adapted == FrameSize{facts.width, facts.height})
        return;
    const QString size = sizeText(adapted);
    chains.video += ",scale=" + size;
    chains.options += " -aspect " + size;
}

void customSizePiece(Chains& chains, const CustomSize& size, const QString& outputName,
                     const SourceFacts& facts) {
    FrameSize s = frameSizeRulePair(size.width, size.height, outputName, facts);
    if (!size.pad) {
        chains.video += ",scale=" + sizeText(s);
    } else {
        // The padded size is made even again, so a size the container rule left odd (641 for .avi)
        // becomes 642.
        s = {evenUp(s.width), evenUp(s.height)};
        const QString w = QString::number(s.width);
        const QString h = QString::number(s.height);
        // Which side of the source fits: compare the typed sizes with the
        // source's, each as a quotient.
        const double d = static_cast<double>(size.width) / facts.width;
        const double e = static_cast<double>(size.height) / facts.height;
        // The quotients use the typed size, not the adapted one. Typed 640x480 over a 1920x1080
        // source gives d = 0.33 and e = 0.44, so the width fits: scaled to 640x360, then padded to
        // 480 with 60 rows above.
        if (d < e) // fit the width, pad above and below
            chains.video +=
                ",scale=" + w + ':' + w + "/(iw/ih),pad=" + w + ':' + h + ":0:(oh-ow/(iw/ih))/2:black";
        else if (d > e) // fit the height, pad left and right
            chains.video +=
                ",scale=" + h + "*(iw/ih):" + h + ",pad=" + w + ':' + h + ":(ow-oh*(iw/ih))/2:0:black";
        else
            chains.video += ",scale=" + w + ':' + h;
    }
    // Unlike sourceSizePiece, the aspect is set even when the size matches the source.
    chains.options += " -aspect " + sizeText(s);
}

void cropPiece(Chains& chains, const CropEdges& area, const QString& outputName, const SourceFacts& facts) {
    // Only the cropped size is adapted; left and top stay as the dialog gave them. Left 10 and
    // right 651 give 641, which becomes 642 for .mp4.
    const FrameSize s = frameSizeRulePair(area.right - area.left, area.bottom - area.top, outputName, facts);
    chains.video +=
        ",crop=" + sizeText(s) + ':' + QString::number(area.left) + ':' + QString::number(area.top);
}

QString closeChains(const QString& audioChain, const QString& videoChain) {
    QString out;
    // The chain is taken by value, so dropping its comma leaves the caller's text untouched; a
    // chain of blanks adds nothing.
    const auto close = [&out](QString chain, const char* option) {
        if (chain.trimmed().isEmpty())
            return;
        if (chain.startsWith(','))
            chain.remove(0, 1);
        out += option + chain;
    };
    close(audioChain, " -af ");
    close(videoChain, " -vf ");
    return out;
}

void closeChains(Chains& chains) {
    // Appends rather than replaces, so calling it twice writes the filter options twice.
    chains.options += closeChains(chains.audio, chains.video);
}
