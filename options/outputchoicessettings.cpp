/*
 * Writes the output choices under keys built from prefix and reads them back with the fallback's
 * value as the default of each key. The two enums are stored as words, at the position of their
 * value in kKinds and kSizes, so each list must keep the order of OutputKind and FrameSizeMode.
 */
#include "options/outputchoicessettings.h"

#include "common/settingsstore.h"
#include "options/proportion.h"

#include <QSettings>

namespace {

// Same order as OutputKind: Video, MuteVideo, Audio.
const QStringList kKinds = {"video", "mute", "audio"};
const QStringList kSizes = {"original", "custom", "crop"};

// The percentage fields' range.
constexpr int kPercentMin = 20;
constexpr int kPercentMax = 800;

// A percentage is two keys, e.g. "output/volumeChanged" for the switch and "output/volume" for the
// number.
void writePercent(QSettings& s, const QString& name, const PercentSetting& p) {
    s.setValue(name + "Changed", p.enabled);
    s.setValue(name, p.value);
}

// The number is read within the fields' 20..800 range, with the fallback's value as default.
PercentSetting readPercent(const QSettings& s, const QString& name, const PercentSetting& fallback) {
    return {readBool(s, name + "Changed", fallback.enabled),
            readInt(s, name, kPercentMin, kPercentMax, fallback.value)};
}

// A size field's text: empty or a whole number a field can hold.
QString readSide(const QSettings& s, const QString& key, const QString& fallback) {
    const QString text = readText(s, key, fallback, 5);
    // An empty field is a valid state and is kept.
    if (text.isEmpty())
        return text;
    bool ok = false;
    const int v = text.toInt(&ok);
    // A readable number is written back in plain form ("0640" gives "640"); 1 or 12000 gives the
    // fallback.
    return ok && v >= 2 && v <= maxFrameSide ? QString::number(v) : fallback;
}

} // namespace

void writeOutputChoices(QSettings& s, const QString& prefix, const OutputChoices& c) {
    const QString& p = prefix;
    s.setValue(p + "kind", kKinds.at(int(c.kind)));
    writePercent(s, p + "volume", c.volume);
    writePercent(s, p + "tempo", c.tempo);
    s.setValue(p + "frameSize", kSizes.at(int(c.frameSize)));
    s.setValue(p + "width", c.customWidth);
    s.setValue(p + "height", c.customHeight);
    s.setValue(p + "proportion", c.proportion);
    s.setValue(p + "pad", c.pad);
    writePercent(s, p + "motion", c.motion);
}

OutputChoices readOutputChoices(const QSettings& s, const QString& prefix, const OutputChoices& fallback) {
    const QString& p = prefix;
    OutputChoices c = fallback;
    // The stored word is turned back into the enum by its position in kKinds.
    c.kind = OutputKind(kKinds.indexOf(readChoice(s, p + "kind", kKinds, kKinds.at(int(fallback.kind)))));
    c.volume = readPercent(s, p + "volume", fallback.volume);
    c.tempo = readPercent(s, p + "tempo", fallback.tempo);
    c.frameSize = FrameSizeMode(
        kSizes.indexOf(readChoice(s, p + "frameSize", kSizes, kSizes.at(int(fallback.frameSize)))));
    c.customWidth = readSide(s, p + "width", fallback.customWidth);
    c.customHeight = readSide(s, p + "height", fallback.customHeight);
    c.proportion = readBool(s, p + "proportion", fallback.proportion);
    c.pad = readBool(s, p + "pad", fallback.pad);
    c.motion = readPercent(s, p + "motion", fallback.motion);
    return c;
}
