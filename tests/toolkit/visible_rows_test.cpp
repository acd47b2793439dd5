/*
 * Checks visibleRows and maxScroll against hand-worked cases. Each table row holds a row count, a
 * row height, a scroll offset and a view height, and gives the expected half-open range of row
 * indices. The cases cover empty or negative input, rows cut off at either edge, clamping at both
 * ends, and offsets too large for float to hold exactly.
 */
#include "toolkit/visible_rows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace toolkit {
namespace {

struct VisibleCase {
  std::string name;
  std::int64_t count;
  double rowHeight, scrollY, viewHeight;
  // Half-open: rows first to end-1 show, so {0, 0} means none.
  RowRange expected;
};
// Makes failures print only the case name, not the whole struct.
void PrintTo(const VisibleCase& c, std::ostream* os) {
  *os << c.name;
}

class VisibleRowsTest : public ::testing::TestWithParam<VisibleCase> {};

// Worked example, PartialRowsBothEnds: first = floor(10 / 20) = 0 and end = ceil((10 + 100) / 20)
// = 6. NegativeScroll clamps first to 0 but still takes end from -30 + 100 = 70, so end = ceil(70
// / 20) = 4.
TEST_P(VisibleRowsTest, GivesTheHalfOpenRangeOfRowsInView) {
  const VisibleCase& c = GetParam();
  const RowRange r = visibleRows(c.count, c.rowHeight, c.scrollY, c.viewHeight);
  EXPECT_EQ(r.first, c.expected.first);
  EXPECT_EQ(r.end, c.expected.end);
}

// Rows of 17 give a content height of 51,000,000. That is beyond 2^24, so a float could no longer
// place every row exactly.
constexpr std::int64_t kMillions = 3'000'000;

INSTANTIATE_TEST_SUITE_P(
    Table, VisibleRowsTest,
    ::testing::Values(VisibleCase{"Empty", 0, 20, 0, 100, {0, 0}},
                      VisibleCase{"NegativeCount", -5, 20, 0, 100, {0, 0}},
                      VisibleCase{"ZeroRowHeight", 10, 0, 0, 100, {0, 0}},
                      VisibleCase{"ZeroView", 10, 20, 0, 0, {0, 0}},
                      VisibleCase{"FewerRowsThanFit", 3, 20, 0, 100, {0, 3}},
                      VisibleCase{"ExactFit", 100, 20, 0, 100, {0, 5}},
                      VisibleCase{"PartialRowAtBottom", 100, 20, 0, 110, {0, 6}},
                      VisibleCase{"PartialRowsBothEnds", 100, 20, 10, 100, {0, 6}},
                      VisibleCase{"ScrolledToRowBoundary", 100, 20, 40, 100, {2, 7}},
                      VisibleCase{"ScrolledToLastRows", 100, 20, 1900, 100, {95, 100}},
                      VisibleCase{"ScrollPastEndIsClampedToCount", 100, 20, 5000, 100, {100, 100}},
                      VisibleCase{"NegativeScrollStartsAtZero", 100, 20, -30, 100, {0, 4}},
                      VisibleCase{"FractionalRowHeight", 1000, 12.5, 125, 37.5, {10, 13}},
                      VisibleCase{"PastFloatPrecision",
                                  kMillions,
                                  17,
                                  17.0 * (kMillions - 10),
                                  170,
                                  {kMillions - 10, kMillions}},
                      VisibleCase{"OneRowPastFloatPrecision",
                                  kMillions,
                                  17,
                                  17.0 * 2'000'001,
                                  17,
                                  {2'000'001, 2'000'002}}),
    [](const ::testing::TestParamInfo<VisibleCase>& tp) { return tp.param.name; });

// The content height less the view, floored at zero: 100 * 20 - 100 = 1900, while 3 rows (60)
// never fill 100.
TEST(MaxScroll, IsContentLessViewAndNeverNegative) {
  EXPECT_EQ(maxScroll(100, 20, 100), 1900);
  EXPECT_EQ(maxScroll(3, 20, 100), 0);
  EXPECT_EQ(maxScroll(0, 20, 100), 0);
  EXPECT_EQ(maxScroll(kMillions, 17, 170), 17.0 * kMillions - 170);
}

}  // namespace
}  // namespace toolkit
