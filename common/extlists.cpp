/*
 * Keeps the fixed extension lists as upper-case "*.EXT" patterns joined by ";" and works on them
 * as plain text. splitExtList cuts a list into its items. hasListedExt searches a list for a
 * file's upper-cased extension. saveFilterFromList builds a save-dialog filter, preferred
 * extension first. Each of them takes any of the lists above, or any text in the same form.
 */
#include "common/extlists.h"

#include <QFileInfo>

const QString videoInputExts =
    QStringLiteral("*.AVI;*.MPG;*.MPEG;*.WMV;*.MP4;*.M4V;*.3GP;*.RMVB;*.RM;*.FLV;*.SWF;*.MKV;*.H264;*.WEBM;*."
                   "MOV;*.VOB;*.IFO;*.YUV;"
                   "*.AVM;*.ASF;*.AVS;*.DAT;*.OGM;*.TS;*.TP;*.NSV;*.AMV;*.ASV;*.FFV;*.MTS;");
const QString videoOutputExts = QStringLiteral(
    "*.AVI;*.MPG;*.MPEG;*.WMV;*.MP4;*.M4V;*.3GP;*.RM;*.FLV;*.SWF;*.MKV;*.WEBM;*.MOV;*.VOB;*.ASF;*.TS;*.MTS;");
const QString audioInputExts = QStringLiteral(
    "*.WAV;*.WAVE;*.MP3;*.WMA;*.AAC;*.AC3;*.FLAC;*.ALAC;*.M4A;*.MID;*.MKA;*.MP2;*.MPA;*.MPC;*.APE;*.OFR;*."
    "OGG;*.RA;"
    "*.WV;*.TTA;*.DTS;*.G726;*.GSM;*.AIF;*.AIFF;*.AIFC;*.AU;*.SND;*.PCM;*.DSP;*.COOK;*.DCA;*.IMC;*.TTA;");
const QString audioOutputExts = QStringLiteral(
    "*.WAV;*.MP3;*.WMA;*.AAC;*.AC3;*.FLAC;*.M4A;*.MKA;*.MP2;*.OGG;*.RA;*.AIF;*.AIFF;*.AIFC;*.AU;");
const QString imageExts =
    QStringLiteral("*.JPG;*.JPEG;*.GIF;*.BMP;*.PNG;*.PCX;*.TIFF;*.TGA;*.PGM;*.PPM;*.PAM;*.SGI;");

// Each list ends in ";", so the last pass leaves rest empty and the loop stops without an empty
// last item. Text without a trailing ";" keeps its last item through the semi < 0 branch.
QStringList splitExtList(const QString& list) {
    QStringList items;
    QString rest = list;
    while (!rest.isEmpty()) {
        const int semi = rest.indexOf(';');
        if (semi < 0) {
            items.append(rest);
            break;
        }
        items.append(rest.left(semi));
        rest.remove(0, semi + 1);
    }
    return items;
}

bool hasListedExt(const QString& fileName, const QString& list) {
    // The extension is everything from the last dot of the file's own name.
    const QString name = QFileInfo(fileName).fileName();
    const int dot = name.lastIndexOf('.');
    if (dot < 0)
        return false;
    const QString ext = name.mid(dot).toUpper();
    if (ext.size() < 2) // "name." has no extension either
        return false;
    return list.contains(ext);
}

// With "avi" and videoOutputExts the filter starts "*.AVI|*.avi|". The list's own "*.AVI" is
// skipped, so the next part is "*.MPG|*.mpg|". Every part ends in "|", the last one too.
SaveFilter saveFilterFromList(const QString& preferredExt, const QString& list) {
    SaveFilter out;
    out.filter = "*." + preferredExt.toUpper() + "|*." + preferredExt.toLower() + "|";
    out.defaultExt = preferredExt.toLower();
    const QString defUpper = out.defaultExt.toUpper();
    for (const QString& item : splitExtList(list)) {
        // Every item is expected to start with "*.", as in the lists above.
        const QString ext = item.mid(2); // after "*."
        if (ext.trimmed().toUpper() == defUpper)
            continue;
        out.filter += "*." + ext.toUpper() + "|*." + ext.toLower() + "|";
    }
    return out;
}
