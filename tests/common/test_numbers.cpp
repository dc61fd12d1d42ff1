// Rounding and the decimal text of option values.
#include "common/numbers.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

struct RoundCase {
    double value;
    qint64 expected;
};

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const RoundCase cases[] = {
        {0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},       {-0.5, 0},  {-1.5, -2},
        {-2.5, -2}, {16.9, 17}, {2.4999, 2}, {2.5000001, 3}, {-2.6, -3}, {1e12 + 0.5, 1000000000000},
    };
    for (const RoundCase& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
}

TEST(RoundDiv, DividesInFloatingPointAndRoundsHalfToEven) {
    struct Case {
        qint64 a, b, expected;
    };
    const Case cases[] = {{5, 2, 2}, {7, 2, 4}, {-5, 2, -2}, {10, 4, 2}, {14, 4, 4}, {1, 3, 0}, {2, 3, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(roundDiv(c.a, c.b), c.expected) << c.a << "/" << c.b;
}

struct DecimalCase {
    double value;
    const char* expected;
};

const DecimalCase decimalCases[] = {
    {25, "25"},
    {29.97, "29.97"},
    {1.005, "1.005"},
    {0.7, "0.7"},
    {0.35, "0.35"},
    {0.1 + 0.2, "0.3"},               // 15 significant digits hide the binary error
    {1.0 / 3.0, "0.333333333333333"}, // cut at 15 significant digits
    {30000.0 / 1001.0, "29.97002997003"},
    {1e-7, "0.0000001"},
    {0.00012, "0.00012"},
    {123456789012, "123456789012"},
    {1e20, "100000000000000000000"},
    {1.2345678901234567e20, "123456789012346000000"},
    {-2.5, "-2.5"},
    {-1.5e-7, "-0.00000015"},
    {0.0, "0"},
    {-0.0, "0"},
    {std::numeric_limits<double>::quiet_NaN(), "0"},
};

TEST(ShortestDecimal, WritesTheShortestFormWithoutExponent) {
    for (const DecimalCase& c : decimalCases)
        EXPECT_EQ(shortestDecimal(c.value).toStdString(), c.expected) << c.value;
}

// Makes a German LC_NUMERIC active (comma as decimal separator), building it
// with localedef into a temporary folder when the system has none. Returns
// false when neither works.
bool useGermanNumbers(QTemporaryDir& localeDir) {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        return true;
    const QString target = localeDir.filePath("de_DE.UTF-8");
    QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", target});
    qputenv("LOCPATH", QFile::encodeName(localeDir.path()));
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(ShortestDecimal, KeepsThePointUnderAGermanLocale) {
    QTemporaryDir localeDir;
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray oldLocpath = qgetenv("LOCPATH");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const bool german = useGermanNumbers(localeDir);

    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    std::string got[std::size(decimalCases)];
    for (size_t i = 0; i < std::size(decimalCases); ++i)
        got[i] = shortestDecimal(decimalCases[i].value).toStdString();

    std::setlocale(LC_NUMERIC, before.c_str());
    QLocale::setDefault(QLocale::c());
    if (oldLocpath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", oldLocpath);

    for (size_t i = 0; i < std::size(decimalCases); ++i)
        EXPECT_EQ(got[i], decimalCases[i].expected) << decimalCases[i].value;
    if (!german)
        GTEST_SKIP() << "no German locale available (QLocale default only)";
    // The C library really wrote a comma meanwhile, so the rows above ran
    // under a locale that would have broken a locale-dependent formatter.
    EXPECT_STREQ(probe, "1,50");
}

} // namespace
