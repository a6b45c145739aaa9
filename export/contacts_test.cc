/*
 * Checks, with tables of literal fields, the functions that turn stored record text into what an
 * export writes: date and time, the shift to UTC, the received exchange and the operator. The
 * functions are called directly, so no contest directory is involved and the tests share no state.
 * Rejection shows in two ways: an unreadable date or time gives nullopt, while an exchange word of
 * no accepted kind keeps its text and only loses its ADIF field.
 */
#include "export/contacts.h"

#include <gtest/gtest.h>

namespace contest_export {
namespace {

TEST(ReadLogDateTime, TwoDigitYearsAndRealDatesOnly) {
  struct Case {
    const char *date, *time;
    std::optional<DateTime> expected;
  };
  // Static storage keeps the pointer from c_str() valid for the table below.
  static const std::string kZeros(8, '\0');  // a record past the end of its file
  // The rows for 80 and 79 fix the turn of the century: 80 to 99 fall in the 1900s and 00 to 79 in
  // the 2000s. The last rows hold the layout to dashes, a colon and two digits in each place.
  const Case cases[] = {
      {"01-15-85", "14:02", DateTime{1985, 1, 15, 14, 2}},
      {"12-31-99", "23:59", DateTime{1999, 12, 31, 23, 59}},
      {"01-01-80", "00:00", DateTime{1980, 1, 1, 0, 0}},
      {"01-01-00", "00:00", DateTime{2000, 1, 1, 0, 0}},
      {"06-30-79", "12:00", DateTime{2079, 6, 30, 12, 0}},
      {"02-29-00", "12:00", DateTime{2000, 2, 29, 12, 0}},  // 2000 was a leap year
      {"02-29-84", "12:00", DateTime{1984, 2, 29, 12, 0}},
      {"02-29-85", "12:00", std::nullopt},
      {"04-31-85", "12:00", std::nullopt},
      {"13-01-85", "12:00", std::nullopt},
      {"00-01-85", "12:00", std::nullopt},
      {"01-00-85", "12:00", std::nullopt},
      {"01-15-85", "24:00", std::nullopt},
      {"01-15-85", "23:60", std::nullopt},
      {"01-15-85", "99:99", std::nullopt},
      {"01-15-85", "     ", std::nullopt},
      {"01/15/85", "14:02", std::nullopt},
      {"1-15-85 ", "14:02", std::nullopt},
      {"01-15-85", "1402 ", std::nullopt},
      {kZeros.c_str(), "14:02", std::nullopt},
  };
  // The length 8 is given outright because the row of zero bytes would be an empty string if
  // measured up to its first zero.
  for (const Case &c : cases)
    EXPECT_EQ(read_log_date_time(std::string_view(c.date, 8), c.time), c.expected)
        << c.date << " " << c.time;
}

TEST(AddMinutes, CrossesDaysMonthsYearsAndLeapDays) {
  // 300 minutes after 23:58 is 04:58 the next day, which here also changes month and year.
  EXPECT_EQ(add_minutes({1999, 12, 31, 23, 58}, 5 * 60), (DateTime{2000, 1, 1, 4, 58}));
  EXPECT_EQ(add_minutes({2000, 3, 1, 1, 0}, -2 * 60), (DateTime{2000, 2, 29, 23, 0}));
  // 330 minutes before 00:10 is 18:40 on the day before, so a negative shift must borrow from day,
  // month and year.
  EXPECT_EQ(add_minutes({1985, 1, 1, 0, 10}, -(5 * 60 + 30)), (DateTime{1984, 12, 31, 18, 40}));
  EXPECT_EQ(add_minutes({1985, 6, 22, 18, 0}, 0), (DateTime{1985, 6, 22, 18, 0}));
}

TEST(ReceivedExchange, TakenByTheExchangeCode) {
  struct Case {
    int code;
    const char *rst, *exchange;
    const char *want_rst, *want_exchange;
    std::vector<std::pair<std::string, std::string>> adif;
  };
  // The code's bits choose the kinds of word accepted. Code 5 is 1 + 4, so the shape of the word
  // decides: NNJ becomes ARRL_SECT and Z23 becomes CQZ 23, its letter dropped. With code 8 there
  // is no report: the first field, 2A, joins the exchange and want_rst is empty.
  const Case cases[] = {
      {1, "599", "NNJ ", "599", "NNJ", {{"ARRL_SECT", "NNJ"}}},
      {2, "59 ", "FN20", "59", "FN20", {{"GRIDSQUARE", "FN20"}}},
      {4, "599", "Z10 ", "599", "10", {{"CQZ", "10"}}},
      {8, "2A ", "NNJ ", "", "2A NNJ", {{"CLASS", "2A"}, {"ARRL_SECT", "NNJ"}}},
      {8, "10A", "    ", "", "10A", {{"CLASS", "10A"}}},
      {16, "599", "S23 ", "599", "23", {{"SRX", "23"}}},
      {16, "599", "1234", "599", "1234", {{"SRX", "1234"}}},
      {32, "599", "K2  ", "599", "", {}},
      {33, "599", "NNJ ", "599", "NNJ", {{"ARRL_SECT", "NNJ"}}},  // 33 is sections alone
      {5, "599", "NNJ ", "599", "NNJ", {{"ARRL_SECT", "NNJ"}}},
      {5, "599", "Z23 ", "599", "23", {{"CQZ", "23"}}},
      {1, "   ", "FN20", "", "FN20", {}},  // a word of no kind of the contest: as stored
      {2, "599", "NNJ ", "599", "NNJ", {}},
      {0, "599", "    ", "599", "", {}},
      // Words of a kind's shape but not of its values: in the exchange alone.
      {1, "599", "XYZ ", "599", "XYZ", {}},
      {2, "59 ", "ZZ20", "59", "ZZ20", {}},
      {4, "59 ", "Z41 ", "59", "41", {}},
      {4, "59 ", "Z00 ", "59", "00", {}},
  };
  for (const Case &c : cases) {
    // Names the row in any failure below, since three separate expectations share the loop.
    SCOPED_TRACE(std::to_string(c.code) + " '" + c.rst + "' '" + c.exchange + "'");
    const ReceivedExchange r = received_exchange(static_cast<int16_t>(c.code), c.rst, c.exchange);
    EXPECT_EQ(r.rst, c.want_rst);
    EXPECT_EQ(r.exchange, c.want_exchange);
    EXPECT_EQ(r.adif, c.adif);
  }
}

TEST(ReceivedExchange, ItuZonesRunToNinety) {
  struct Case {
    const char *exchange;
    std::vector<std::pair<std::string, std::string>> adif;
  };
  // Zone 90 is the last one accepted here, whereas the default zones in the table above already
  // refuse 41. Zone 00 is refused under both.
  const Case cases[] = {{"Z01 ", {{"ITUZ", "01"}}},
                        {"Z40 ", {{"ITUZ", "40"}}},
                        {"Z90 ", {{"ITUZ", "90"}}},
                        {"Z91 ", {}},
                        {"Z00 ", {}}};
  for (const Case &c : cases)
    EXPECT_EQ(received_exchange(4, "59 ", c.exchange, Zones::kItu).adif, c.adif) << c.exchange;
}

TEST(OperatorAsTyped, BackspacesEraseTheCharacterBeforeThem) {
  struct Case {
    const char *field, *expected;
  };
  // Each Backspace removes one kept character, or nothing when none is left, and the blanks that
  // pad the field are dropped. W2XY, Backspace, Z thus loses the Y and gives W2XZ.
  const Case cases[] = {
      {"W2XY\bZ       ", "W2XZ"},     {"\b\bK2XX       ", "K2XX"},  // nothing before them to erase
      {"K2\b\b\bN2YY    ", "N2YY"},  // more Backspaces than characters
      {"W2XYZ\b\b\b\b\b   ", ""},     {"K2AB\b        ", "K2A"},   {"             ", ""},
      {"W2\b\x1bX       ", "W\x1bX"},  // other control characters stay, for the check
  };
  for (const Case &c : cases) EXPECT_EQ(operator_as_typed(c.field), c.expected) << c.field;
}

}  // namespace
}  // namespace contest_export
