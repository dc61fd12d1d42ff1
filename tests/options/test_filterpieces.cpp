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

TEST(FilterPieces, VolumeIsTheFactorOfTheChangedValue) {
    const PercentRow rows[] = {
        {true, 150, ",volume=1.5"}, {true, 20, ",volume=0.2"}, {true, 800, ",volume=8"}, {true, 100, ""},
        {false, 150, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(volumePiece({row.enabled, row.value}), QString::fromLatin1(row.expected)) << row.value;
}

TEST(FilterPieces, TempoChainsAtempoWithinItsRange) {
    const PercentRow rows[] = {
        {true, 800, ",atempo=2,atempo=2,atempo=2,atempo=2"},
        {true, 601, ",atempo=2,atempo=2,atempo=2,atempo=1.005"},
        {true, 600, ",atempo=2,atempo=2,atempo=2"},
        {true, 401, ",atempo=2,atempo=2,atempo=1.005"},
        {true, 333, ",atempo=2,atempo=1.665"},
        {true, 201, ",atempo=2,atempo=1.005"},
        {true, 200, ",atempo=2"},
        {true, 150, ",atempo=1.5"},
        {true, 50, ",atempo=0.5"},
        {true, 49, ",atempo=0.5,atempo=0.99"},
        {true, 20, ",atempo=0.5,atempo=0.7"},
        {true, 100, ""},
        {false, 150, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(tempoPiece({row.enabled, row.value}), QString::fromLatin1(row.expected)) << row.value;
}

// Over the whole range of the field every factor stays within atempo's
// 0.5..2, and their product is the overall factor of each band.
TEST(FilterPieces, TempoFactorsMultiplyToTheBandFactor) {
    for (int t = 20; t <= 800; ++t) {
        if (t == 100)
            continue;
        const QString piece = tempoPiece({true, t});
        ASSERT_TRUE(piece.startsWith(",atempo=")) << t;
        double product = 1;
        for (const QString& part : piece.mid(1).split(',')) {
            ASSERT_TRUE(part.startsWith("atempo=")) << t;
            const QString number = part.mid(7);
            bool ok = false;
            const double factor = number.toDouble(&ok);
            ASSERT_TRUE(ok) << t;
            EXPECT_FALSE(number.contains('e')) << t;
            EXPECT_GE(factor, 0.5) << t;
            EXPECT_LE(factor, 2.0) << t;
            product *= factor;
        }
        const double overall = t > 600   ? (t - 400) / 25.0
                               : t > 400 ? (t - 200) / 50.0
                               : t >= 50 ? t / 100.0
                                         : (t + 50) / 200.0;
        EXPECT_NEAR(product, overall, 1e-9) << t;
    }
}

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
