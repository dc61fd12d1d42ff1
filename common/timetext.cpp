#include "common/timetext.h"

#include <cstdio>

QString formatTimeUs(qint64 t) {
    const long long seconds = t / 1000000;
    const long long hours = seconds / 60 / 60;
    const long long minutes = seconds / 60 % 60;
    const long long secs = seconds % 60;
    const long long millis = t % 1000000 * 1000 / 1000000;
    // Integer conversions of snprintf do not depend on the locale.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.2lld:%.2lld:%.2lld.%.3lld", hours, minutes, secs, millis);
    return QString::fromLatin1(buf);
}
