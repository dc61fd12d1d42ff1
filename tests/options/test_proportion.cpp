// The "Proportion" coupling of the custom width and height fields.
#include "options/proportion.h"

#include <gtest/gtest.h>

namespace {

// One row: the text typed into the changed field, the source size, whether a value comes back, the
// value for the other field, and whether Proportion is to be unchecked.
struct CoupleRow {
    const char* what;
    const char* text;
    int srcW, srcH;
    bool readable;
    int value;
    bool uncheck;
};

// A failed ASSERT returns only from this helper. The early return skips the value checks when
// nothing was read.
void expectCoupled(const std::optional<CoupledValue>& got, const CoupleRow& row) {
    ASSERT_EQ(got.has_value(), row.readable) << row.what;
    if (!got)
        return;
    EXPECT_EQ(got->value, row.value) << row.what;
    EXPECT_EQ(got->uncheckProportion, row.uncheck) << row.what;
}

// Height is text * srcH / srcW, rounded half to even and limited to 10000: 1280 * 1080 / 1920 =
// 720. 17777 gives 9999.56, which rounds to exactly 10000 and keeps the box checked. 17779 gives
// 10000.69, which rounds to 10001, is cut to 10000 and unchecks the box.
TEST(Proportion, WidthSetsTheHeight) {
    const CoupleRow rows[] = {
        {"16:9 source", "1280", 1920, 1080, true, 720, false},
        {"above the limit: 11250 becomes 10000", "20000", 1920, 1080, true, 10000, true},
        {"9999.56 rounds to the limit itself", "17777", 1920, 1080, true, 10000, false},
        {"10000.69 rounds above the limit", "17779", 1920, 1080, true, 10000, true},
        {"a half rounds to even (1.5)", "3", 2, 1, true, 2, false},
        {"a half rounds to even (2.5)", "5", 2, 1, true, 2, false},
        {"no source copies the value", "640", -1, -1, true, 640, false},
        {"empty text does nothing", "", 1920, 1080, false, 0, false},
        {"unreadable text does nothing", "12a", 1920, 1080, false, 0, false},
        {"a number too large to read does nothing", "99999999999", 1920, 1080, false, 0, false},
        {"a source width of 0 does nothing", "640", 0, 1080, false, 0, false},
    };
    for (const auto& row : rows)
        expectCoupled(coupledHeight(row.text, row.srcW, row.srcH), row);
}

// Width is text * srcW / srcH: 481 * 640 / 480 = 641.33, which rounds to 641.
TEST(Proportion, HeightSetsTheWidth) {
    const CoupleRow rows[] = {
        {"16:9 source", "720", 1280, 720, true, 1280, false},
        {"above the limit", "10000", 1920, 1080, true, 10000, true},
        {"4:3 source", "481", 640, 480, true, 641, false},
        {"no source copies the value", "480", -1, -1, true, 480, false},
        {"empty text does nothing", "", 1280, 720, false, 0, false},
    };
    for (const auto& row : rows)
        expectCoupled(coupledWidth(row.text, row.srcW, row.srcH), row);
}

} // namespace
