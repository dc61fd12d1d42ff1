// Volume, tempo, motion and transform pieces of the filter chains.
#include "options/filterpieces.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct PercentRow {
    bool enabled;
    int value;
    const char* expected;
};

// Volume is the value as a factor of 100, printed without trailing zeros: 150 gives 1.5, 20 gives
// 0.2 and 800 gives 8. A value of 100 (no change) and a disabled setting both give empty text.
TEST(FilterPieces, VolumeIsTheFactorOfTheChangedValue) {
    const PercentRow rows[] = {
        {true, 150, ",volume=1.5"}, {true, 20, ",volume=0.2"}, {true, 800, ",volume=8"}, {true, 100, ""},
        {false, 150, ""},
    };
    // Each failure message carries the row's value, so the row that failed can be found.
    for (const auto& row : rows)
        EXPECT_EQ(volumePiece({row.enabled, row.value}), QString::fromLatin1(row.expected)) << row.value;
}

TEST(FilterPieces, TempoChainsAtempoWithinItsRange) {
    const PercentRow rows[] = {
        {true, 800, ",atempo=2,atempo=2,atempo=2"},
        {true, 799, ",atempo=2,atempo=2,atempo=1.9975"},
        {true, 601, ",atempo=2,atempo=2,atempo=1.5025"},
        {true, 600, ",atempo=2,atempo=2,atempo=1.5"},
        {true, 401, ",atempo=2,atempo=2,atempo=1.0025"},
        {true, 400, ",atempo=2,atempo=2"},
        {true, 333, ",atempo=2,atempo=1.665"},
        {true, 201, ",atempo=2,atempo=1.005"},
        {true, 200, ",atempo=2"},
        {true, 150, ",atempo=1.5"},
        {true, 50, ",atempo=0.5"},
        {true, 49, ",atempo=0.5,atempo=0.98"},
        {true, 25, ",atempo=0.5,atempo=0.5"},
        {true, 21, ",atempo=0.5,atempo=0.5,atempo=0.84"},
        {true, 20, ",atempo=0.5,atempo=0.5,atempo=0.8"},
        {true, 100, ""},
        {false, 150, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(tempoPiece({row.enabled, row.value}), QString::fromLatin1(row.expected)) << row.value;
}

// A decimal factor as an exact fraction: digits / 10^decimals.
struct Fraction {
    qint64 num = 0;
    qint64 den = 1;
};
// Drops the dot and makes den a power of ten with one zero per digit after the dot, so "1.9975"
// becomes 19975 / 10000. Text without a dot gets den 1. The result is false when the digits do not
// read as a number or are empty.
bool parseDecimal(const QString& text, Fraction& out) {
    const qsizetype dot = text.indexOf('.');
    const QString digits = dot < 0 ? text : text.left(dot) + text.mid(dot + 1);
    bool ok = false;
    out.num = digits.toLongLong(&ok);
    out.den = 1;
    // The loop runs once per character after the dot, and never when there is no dot, because the
    // condition also tests dot >= 0.
    for (qsizetype i = 0; dot >= 0 && i < text.size() - dot - 1; ++i)
        out.den *= 10;
    return ok && !digits.isEmpty();
}

// Over the whole range of the field every factor stays within atempo's
// 0.5..2, and the product of the factors is exactly tempo / 100 (the factor
// every computed length assumes), compared as fractions, not floating point.
TEST(FilterPieces, TempoFactorsMultiplyToExactlyTheTempo) {
    for (int t = 20; t <= 800; ++t) {
        // Tempo 100 gives an empty piece, which would fail the startsWith check below.
        if (t == 100)
            continue;
        const QString piece = tempoPiece({true, t});
        ASSERT_TRUE(piece.startsWith(",atempo=")) << t;
        Fraction product{1, 1};
        // mid(1) drops the leading comma, so the split yields no empty first part.
        for (const QString& part : piece.mid(1).split(',')) {
            ASSERT_TRUE(part.startsWith("atempo=")) << t;
            Fraction factor;
            ASSERT_TRUE(parseDecimal(part.mid(7), factor)) << t << " " << part.toStdString();
            // These two checks test 0.5 <= factor <= 2 in integers: num * 2 >= den and num <= 2 *
            // den.
            EXPECT_GE(factor.num * 2, factor.den) << t << " " << part.toStdString();
            EXPECT_LE(factor.num, 2 * factor.den) << t << " " << part.toStdString();
            product.num *= factor.num;
            product.den *= factor.den;
        }
        // Cross-multiplied so the check needs no division. For 799 the product is 2 * 2 * 19975 /
        // 10000 = 79900 / 10000, and 79900 * 100 = 799 * 10000.
        EXPECT_EQ(product.num * 100, qint64(t) * product.den) << t << " " << piece.toStdString();
    }
}

// The setpts factor is 100 / value cut, not rounded, to two decimals: 150 gives 0.666…, written
// 0.66, and 800 gives 0.125, written 0.12. Trailing zeros are dropped, so 200 gives 0.5. A value
// of 0 throws std::domain_error instead of dividing by zero.
TEST(FilterPieces, SpeedCutsTheFactorToTwoDecimals) {
    const PercentRow rows[] = {
        {true, 200, ",setpts=0.5*PTS"},
        {true, 150, ",setpts=0.66*PTS"},
        {true, 300, ",setpts=0.33*PTS"},
        {true, 50, ",setpts=2*PTS"},
        {true, 20, ",setpts=5*PTS"},
        {true, 800, ",setpts=0.12*PTS"},
        {true, 125, ",setpts=0.8*PTS"},
        {true, 100, ""},
        {false, 200, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(speedPiece({row.enabled, row.value}), QString::fromLatin1(row.expected)) << row.value;
    EXPECT_THROW(speedPiece({true, 0}), std::domain_error);
}

// The flags fill hflip, vflip, transpose1 and transpose2 in that order. Each set flag adds its own
// filter in that same fixed order, with transpose1 as transpose=1 and transpose2 as transpose=2,
// so both rotations appear when both are set.
TEST(FilterPieces, TransformsComeInFixedOrder) {
    const struct {
        TransformFlags flags;
        const char* expected;
    } rows[] = {
        {{}, ""},
        {{true, false, false, false}, ",hflip"},
        {{false, false, false, true}, ",transpose=2"},
        {{true, true, false, false}, ",hflip,vflip"},
        {{false, false, true, true}, ",transpose=1,transpose=2"},
        {{true, true, true, true}, ",hflip,vflip,transpose=1,transpose=2"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(transformPiece(row.flags), QString::fromLatin1(row.expected)) << row.expected;
}

} // namespace
