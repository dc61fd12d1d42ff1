/*
 * Sends text to stderr or stdout through stdio and flushes after every write so each text appears
 * at once; it also counts error and warning messages for callers that check them afterwards.
 */
#include "cli/stderrui.h"

#include <cstdio>

void printErr(const QString& text) {
    const QByteArray bytes = (text + '\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void printOut(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void StderrUi::message(const QString& text, const QString&, MsgIcon icon) {
    if (icon == MsgIcon::Error || icon == MsgIcon::Warning)
        ++problems_;
    printErr(text);
}

bool StderrUi::confirm(const QString& text, const QString&, MsgIcon) {
    printErr(text + " yes");
    return true;
}
