/*
 * Pins down how numbers are written, scanned and rounded, mostly with tables of an input and the
 * exact result wanted. Text is compared whole, so the leading blank or minus and any dropped zeros
 * count. A failed row is reported with its input or its wanted text, and the loop goes on to the
 * next row.
 */
#include "console/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/errors.h"
#include "console/testing/program_end.h"

namespace console {
namespace {

TEST(NumbersTest, IntegerForm) {
  struct Case {
    int16_t value;
    const char* want;
  } cases[] = {
      {5, " 5"}, {-12, "-12"}, {0, " 0"}, {-32768, "-32768"}, {32767, " 32767"}, {100, " 100"},
  };
  for (const Case& c : cases) EXPECT_EQ(number_text(c.value), c.want) << c.value;
  // The literal picks the int overload, which checks the 16-bit range and then hands over to the
  // int16_t form.
  EXPECT_EQ(number_text(5), " 5");  // a plain int literal is an integer
}

// Whole numbers below 2^24 are exact in a float, so the rows for the 8th digit test the rounding
// itself: 12345665 keeps 1234566, sees the 5 and becomes 1234567.
TEST(NumbersTest, RealForm) {
  struct Case {
    float value;
    const char* want;
  } cases[] = {
      // Plain form.
      {1, " 1"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {2.5f, " 2.5"},
      {-1, "-1"},
      {0, " 0"},
      {-0.0f, " 0"},
      {1234567, " 1234567"},
      {1000000, " 1000000"},
      {100, " 100"},
      {0.01f, " .01"},
      {0.1f, " .1"},  // the float just above 0.1
      {123.456f, " 123.456"},
      {1e-7f, " .0000001"},  // last digit worth 10^-7: still plain
      {0.0001234f, " .0001234"},
      // Exponent form.
      {12345678, " 1.234568E+07"},
      {1e7f, " 1E+07"},
      {0.00000012f, " 1.2E-07"},  // the float is 1.19999996E-07
      {1.5e-8f, " 1.5E-08"},
      {1e-8f, " 1E-08"},  // last digit worth 10^-8: exponent form
      {-1.5e-8f, "-1.5E-08"},
      {1.234567e-7f, " 1.234567E-07"},
      {-1e7f, "-1E+07"},
      {3.4e38f, " 3.4E+38"},
      // The 8th digit decides, on the exact value: 5 or more rounds up.
      {12345665, " 1.234567E+07"},
      {12345675, " 1.234568E+07"},
      {12345674, " 1.234567E+07"},
      {16777215, " 1.677722E+07"},
      // 9.9999996826552254E-23 rounds up into the next power of ten.
      {9.999999682655225e-23f, " 1E-22"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(number_text(c.value), c.want) << "value " << c.want;
  }
  EXPECT_EQ(number_text(2.5), " 2.5");  // a double is a single-precision real
}

TEST(NumbersTest, ScanNumber) {
  struct Case {
    const char* text;
    bool blanks_inside;
    double value;
    // Index just after the last character taken, counted from the start of the text. "1E" gives 2
    // because the E is taken even with no exponent digits after it.
    std::size_t end;
    bool overflow = false;
  } cases[] = {
      {"12", false, 12, 2},
      {"-1.5", false, -1.5, 4},
      {"+3", false, 3, 2},
      {".5", false, 0.5, 2},
      {"1.", false, 1, 2},
      {"1E3", false, 1000, 3},
      {"1e-2", false, 0.01, 4},
      {"2.5E+1", false, 25, 6},
      {"1D2", false, 100, 3},
      {"1E", false, 1, 2},
      {"&H1F", false, 31, 4},
      {"&h1f", false, 31, 4},
      {"&HFFFF", false, -1, 6},
      {"&O17", false, 15, 4},
      {"&17", false, 15, 3},
      {"&18", false, 1, 2},  // 8 is not an octal digit
      {"&H10000", false, 0, 7, true},
      {"12A", false, 12, 2},
      {"1,2", false, 1, 1},
      {"", false, 0, 0},
      {"ABC", false, 0, 0},
      {"1 0", false, 1, 1},
      {"1 0", true, 10, 3},
      {"1 0 ,", true, 10, 3},  // blanks after the number are not part of it
      {"- 1 . 5 E 1", true, -15, 11},
      {"   ", true, 0, 0},
      {"3.4E38", false, 3.4e38, 6},
      {"3.4028235E38", false, 3.4028235e38, 12},  // rounds to the largest real
      {"3.4028236E38", false, 0, 12, true},
      {"1E39", false, 1e39, 4, true},
      {"-1E39", false, -1e39, 5, true},
      {"1E-50", false, 1e-50, 5},
      {"123456789012", false, 123456789012.0, 12},
  };
  for (const Case& c : cases) {
    NumberScan scan = scan_number(c.text, 0, c.blanks_inside);
    std::string name = std::string("\"") + c.text + "\"" + (c.blanks_inside ? " with blanks" : "");
    // After an overflow the value is not compared, as it is not a usable result: &H10000 is masked
    // down to 0, while 3.4028236E38 keeps its large double although its row says 0.
    if (!c.overflow) {
      EXPECT_DOUBLE_EQ(scan.value, c.value) << name;
    }
    EXPECT_EQ(scan.end, c.end) << name;
    EXPECT_EQ(scan.overflow, c.overflow) << name;
  }
}

TEST(NumbersTest, PlainArgumentsOutsideTheirRangeAreAnOverflow) {
  for (double v : {40000.0, -32769.0, 1e39}) {
    EXPECT_EQ(testing::error_of([&] {
                // The other two values would be valid as reals, so they are cast to reach the int
                // overload and its 16-bit check. 1e39 must stay a double, since casting it to int
                // is undefined.
                if (v == 1e39) {
                  number_text(v);
                } else {
                  number_text(static_cast<int>(v));
                }
              }),
              Error::kOverflow)
        << v;
  }
}

// The end index counts from the start of the text, not from the start index: "-12" begins at 2 and
// ends at 5, the second comma.
TEST(NumbersTest, ScanNumberFromAStartIndex) {
  NumberScan scan = scan_number("A,-12,", 2, false);
  EXPECT_EQ(scan.value, -12);
  EXPECT_EQ(scan.end, 5u);
}

TEST(NumbersTest, ToIntegerRoundsHalvesAwayFromZero) {
  struct Case {
    double value;
    std::optional<int16_t> want;
  } cases[] = {
      {2.5, 3},
      {-2.5, -3},
      {1.4, 1},
      {-1.4, -1},
      {0.5, 1},
      {-0.49, 0},
      {32767.4, 32767},
      {32767.5, std::nullopt},
      {-32768.4, -32768},
      {-32768.5, std::nullopt},
      {1e10, std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  // The range is checked after rounding, so 32767.4 still fits as 32767 while 32767.5 becomes
  // 32768 and gives nullopt.
  for (const Case& c : cases) EXPECT_EQ(to_integer(c.value), c.want) << c.value;
}

}  // namespace
}  // namespace console
