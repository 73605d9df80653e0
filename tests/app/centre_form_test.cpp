#include "app/CentreForm.h"

#include <gtest/gtest.h>

namespace {

struct CentreCase {
  const char* name;
  FormPlacement parent;
  float childWidth, childHeight;
  float left, top;
  friend void PrintTo(const CentreCase& c, std::ostream* os) { *os << c.name; }
};

class CentreFormTest : public ::testing::TestWithParam<CentreCase> {};

TEST_P(CentreFormTest, MovesTheChildOverTheParentAndKeepsItsSize) {
  const CentreCase& c = GetParam();
  FormPlacement child{-7, -9, c.childWidth, c.childHeight};
  CentreForm(child, c.parent);
  EXPECT_EQ(child.Left, c.left);
  EXPECT_EQ(child.Top, c.top);
  EXPECT_EQ(child.Width, c.childWidth);
  EXPECT_EQ(child.Height, c.childHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Placements,
    CentreFormTest,
    ::testing::Values(CentreCase{"WorkedExample", {1000, 2000, 6000, 4000}, 3000, 1500, 2500, 3250},
                      // Larger than its parent: left of and above it, off the screen here.
                      CentreCase{"ChildLargerThanParent", {0, 0, 3000, 1000}, 4000, 1500, -500, -250},
                      // Halves stay: nothing is cut to whole twips.
                      CentreCase{"OddDifference", {1000, 2000, 6001, 4000}, 3000, 1497, 2500.5f, 3251.5f},
                      // Single precision: 2^24 + 1.5 is not a float, and rounds to 2^24 + 2.
                      CentreCase{"SinglePrecision", {16777216, 0, 3, 0}, 0, 0, 16777218, 0}),
    [](const ::testing::TestParamInfo<CentreCase>& info) { return std::string(info.param.name); });

}  // namespace
