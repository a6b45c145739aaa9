#include "logger/band/worked_exchanges.h"

#include <gtest/gtest.h>

#include <string>

namespace logger {
namespace {

TEST(WorkedExchanges, FirstLoggedOrderWithNewMultiplierNumbers) {
  WorkedExchanges w;
  // The values A, B, A, C of entries 1 to 4.
  EXPECT_TRUE(w.add("A   ", 1));
  EXPECT_TRUE(w.add("B   ", 2));
  EXPECT_FALSE(w.add("A   ", 3));
  EXPECT_TRUE(w.add("C   ", 4));
  ASSERT_EQ(w.count(), 3);
  EXPECT_EQ(w.value(1), "A   ");
  EXPECT_EQ(w.value(2), "B   ");
  EXPECT_EQ(w.value(3), "C   ");
  EXPECT_EQ(w.new_multiplier(1), 1);
  EXPECT_EQ(w.new_multiplier(2), 2);
  EXPECT_EQ(w.new_multiplier(3), 0);
  EXPECT_EQ(w.new_multiplier(4), 3);
}

TEST(WorkedExchanges, ValuesCompareExactly) {
  WorkedExchanges w;
  EXPECT_TRUE(w.add("NNJ ", 1));
  EXPECT_TRUE(w.add("NNJ", 2));   // without the trailing blank: another value
  EXPECT_TRUE(w.add("", 3));      // the empty value ...
  EXPECT_TRUE(w.add("    ", 4));  // ... is not four blanks
  EXPECT_TRUE(w.add("nnj ", 5));
  EXPECT_FALSE(w.add("", 6));
  EXPECT_EQ(w.count(), 5);
}

TEST(WorkedExchanges, SerialNumbersCountPastOneHundredWithoutOverwriting) {
  WorkedExchanges w;
  for (int e = 1; e <= 2000; ++e) {
    ASSERT_TRUE(w.add(std::to_string(e), e)) << e;
  }
  EXPECT_EQ(w.count(), 2000);
  EXPECT_EQ(w.value(1), "1");
  EXPECT_EQ(w.value(100), "100");
  EXPECT_EQ(w.value(101), "101");
  EXPECT_EQ(w.value(2000), "2000");
  EXPECT_EQ(w.new_multiplier(101), 101);
  EXPECT_FALSE(w.add("150", 1));
  EXPECT_EQ(w.new_multiplier(1), 0);
}

TEST(WorkedExchanges, ResetStartsTheCountAgain) {
  WorkedExchanges w;
  w.add("A   ", 1);
  w.add("B   ", 2);
  w.reset();
  EXPECT_EQ(w.count(), 0);
  // A value of the old table is new again.
  EXPECT_TRUE(w.add("B   ", 1));
  EXPECT_EQ(w.count(), 1);
  EXPECT_EQ(w.value(1), "B   ");
  EXPECT_EQ(w.new_multiplier(1), 1);
}

}  // namespace
}  // namespace logger
