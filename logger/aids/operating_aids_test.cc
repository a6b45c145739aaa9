#include "logger/aids/operating_aids.h"

#include <gtest/gtest.h>
#include <hamlib/rig.h>

#include <string>
#include <vector>

#include "aids/check_partial.h"
#include "aids/countries.h"
#include "aids/testing/data_files.h"
#include "logger/testing/band_fixture.h"

namespace logger {
namespace {

using console::Key;
using console::kNormalVideo;
using console::kReverseVideo;
using testing::attrs;
using testing::BandFixture;
using testing::Record;
using testing::row80;
using testing::TypingFixture;

Record call(std::string prefix, std::string suffix) {
  return Record{.prefix = std::move(prefix), .suffix = std::move(suffix)};
}

// The attributes of row 15 with the calls at `reversed` (1-based column,
// width) in reverse video.
std::string partial_attributes(const std::vector<std::pair<int, int>>& reversed) {
  std::string a = attrs(kNormalVideo, 80);
  for (const auto& [column, width] : reversed)
    a.replace(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(width),
              attrs(kReverseVideo, width));
  return a;
}

struct CheckPartialFixture : BandFixture {
  inline static const aids::MasterList kList{aids::testing::kMasterList};
  CheckPartialFixture() : BandFixture(OperatingAids{.master_list = &kList}) {
    // K2ABC logged (K2ABCD has its call key), and W1AW.
    load_band({call("K2", "ABC"), call("W1", "AW")});
  }
};

// Row 15 while a word is typed, against the master list of the fixture
// (K2AB K2ABC K2ABCD N2AB W1AW KH6/W1AW W1AWX DL1ABC VE3EJ 4X4AB): the calls
// that hold it, in the list's order, those logged on the band in reverse
// video; nothing before the third character or for a word that can no
// longer be a call sign.
TEST(CheckPartial, RowFifteenShowsTheCallsThatHoldTheWordBeingTyped) {
  const struct {
    std::string typed;
    std::string row;
    std::vector<std::pair<int, int>> reversed;
  } cases[] = {
      {"K2", "", {}},
      {"K2A", "K2AB K2ABC K2ABCD", {{6, 5}, {12, 6}}},
      {"k2a", "K2AB K2ABC K2ABCD", {{6, 5}, {12, 6}}},  // typed in lower case
      {"2AB", "K2AB K2ABC K2ABCD N2AB", {{6, 5}, {12, 6}}},
      {"K2ABCD", "K2ABCD", {{1, 6}}},
      {"W1AW", "W1AW KH6/W1AW W1AWX", {{1, 4}}},
      {"/W1", "", {}},  // no call begins with a slash
      {"X4A", "4X4AB", {}},
      {"W1AW/", "", {}},
      {"ZZZ", "", {}},
      {"599", "", {}},      // three digits: never a call sign
      {"DL1ABCD", "", {}},  // six letters
      {"K-2", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CheckPartialFixture f;
    f.type(c.typed);
    EXPECT_EQ(f.screen().row_text(15), row80(c.row));
    EXPECT_EQ(f.screen().row_attributes(15), partial_attributes(c.reversed));
    // The word is echoed on, and the cursor waits after it in normal video.
    EXPECT_EQ(f.text_at(23, 1, 8), testing::pad(c.typed, 8));
    EXPECT_EQ(f.screen().cursor_row(), 23);
    EXPECT_EQ(f.screen().cursor_col(), static_cast<int>(c.typed.size()) + 1);
    EXPECT_EQ(f.screen().attribute(), kNormalVideo);
    EXPECT_EQ(f.screen().row_text(16), row80(""));
  }
}

// The row belongs to the word being typed: it goes when the word ends (the
// blank, Enter, a command) or grows into one that is no call sign.
TEST(CheckPartial, RowFifteenGoesWhenTheWordIsNoLongerBeingTyped) {
  const struct {
    const char* keys;
    const char* row;
  } cases[] = {
      {"K2AB", "K2AB K2ABC K2ABCD"},
      {"K2AB ", ""},
      {"K2AB 59", ""},
      {"K2AB\r", ""},
      {"K2AB\x1bM", ""},
      {"K2A\x1bXB", "K2AB K2ABC K2ABCD"},  // X is no command: the word goes on
      {"K2AB1", ""},                       // still a call sign, but none listed
      {"W1AW1", ""},
      {"W1AW12", ""},
      {"K2ABCD ", ""},
      {"K2ABCD E", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    CheckPartialFixture f;
    f.type(c.keys);
    EXPECT_EQ(f.screen().row_text(15), row80(c.row));
  }
}

// A call logged during the run turns reverse on the next partial.
TEST(CheckPartial, ACallJustLoggedShowsInReverseVideo) {
  CheckPartialFixture f;
  f.type("N2AB 599 NNJ\rN2A");
  EXPECT_EQ(f.lg.band.last(), 3);
  EXPECT_EQ(f.screen().row_text(15), row80("N2AB"));
  EXPECT_EQ(f.screen().row_attributes(15), partial_attributes({{1, 4}}));
}

TEST(CheckPartial, LoggedIsTheDupeChecksCallKey) {
  TypingFixture f;
  f.load_band({call("K2", "ABC"), call("KA2", "A  /M"), call("4X4", "AB")});
  const struct {
    const char* call;
    bool logged;
  } cases[] = {
      {"K2ABC", true},   {"K2ABCD", true}, {"K2AB", false},     {"KA2A", true},
      {"KA2A/P", true},  {"4X4AB", true},  {"4X4ABC", false},   {"K2", false},
      {"KA2AB3", false}, {"W1AW", false},  {"KH6/W1AW", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(logged_on_band(c.call, f.lg.band), c.logged);
  }
}

struct CountryFixture : BandFixture {
  inline static const aids::Countries kCountries{aids::testing::kCountryFile};
  CountryFixture() : BandFixture(OperatingAids{.countries = &kCountries}) {}
  std::string country() const { return text_at(16, 1, 40); }
};

// Row 16's country, from column 1, for a table of calls checked against the
// country file of the fixture: name in columns 1-26, continent in 29-30,
// "CQ " and the zone from 33.
TEST(Country, EachCallCheckedShowsItsCountryOnRowSixteen) {
  const struct {
    const char* call;
    const char* text;
  } cases[] = {
      {"w1aw", "United States of America    NA  CQ 5    "},
      {"K6XYZ", "United States of America    NA  CQ 3    "},
      {"KH6XX", "United States of America    NA  CQ 5    "},  // the exact call
      {"KH6LC", "Hawaii                      OC  CQ 31   "},
      {"W1AW/KH6", "Hawaii                      OC  CQ 31   "},
      {"VE8ABC", "Canada                      NA  CQ 1    "},
      {"DL1ABC/P", "Fed. Rep. of Germany        EU  CQ 14   "},
      {"4X4AB", "Israel                      AS  CQ 20   "},
      {"W1AW/MM", "Maritime mobile                         "},
      {"3DA0XX", "Unknown country                         "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    CountryFixture f;
    f.type(std::string(c.call) + " ");
    EXPECT_EQ(f.country(), c.text);
    EXPECT_EQ(f.screen().row_attributes(16), attrs(kNormalVideo, 80));
    EXPECT_EQ(f.text_at(16, 41, 40), std::string(40, ' '));
    EXPECT_EQ(f.screen().row_text(15), row80(""));
    // The dupe check shows as without the country file.
    EXPECT_EQ(f.text_at(18, 1, 9), " NO MATCH");
    EXPECT_EQ(f.screen().cursor_row(), 23);
  }
}

// The country is that of the call on the echo row: shown by the check of a
// call (the blank after it, or the Enter that checks it last) and by the
// undo that brings a call back, and kept until another call takes its
// place.
TEST(Country, FollowsTheCallOnTheEchoRow) {
  const std::string usa = "United States of America    NA  CQ 5    ";
  const std::string germany = "Fed. Rep. of Germany        EU  CQ 14   ";
  const std::string hawaii = "Hawaii                      OC  CQ 31   ";
  const struct {
    const char* keys;
    std::string text;
  } cases[] = {
      {"", std::string(40, ' ')},
      {"W1AW", std::string(40, ' ')},  // not checked yet
      {"W1AW 599 NNJ ", usa},
      {"W1AW 599 NNJ\r", usa},
      {"599 NNJ W1AW\r", usa},  // the Enter that checks the last word
      {"W1AW 599 NNJ\rDL1A", usa},
      {"W1AW DL1ABC ", germany},
      {"W1AW KA2AB3 ", usa},                    // cleared, not checked: the echo row keeps W1AW
      {"W1AW K2 ", usa},                        // a prefix only
      {"KH6LC 599 NNJ\rDL1ABC \x1bU", hawaii},  // the undo brings KH6LC back
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    CountryFixture f;
    f.type(c.keys);
    EXPECT_EQ(f.country(), c.text);
  }
}

// With no aid on, rows 15 and 16 stay blank whatever is typed.
TEST(OperatingAids, WithNoneOnRowsFifteenAndSixteenStayBlank) {
  BandFixture f;
  f.define_function_keys();
  f.load_band({call("K2", "ABC")});
  f.type("K2A");
  f.type("K2ABC 599 NNJ\rW1AW/KH6 DL1ABC/P \x1bUK2AB");
  f.press(Key::function(2));
  for (int row : {15, 16}) {
    EXPECT_EQ(f.screen().row_text(row), row80("")) << row;
    EXPECT_EQ(f.screen().row_attributes(row), attrs(kNormalVideo, 80)) << row;
  }
}

aids::RigSnapshot rig_at(long hz, rmode_t mode, const char* name) {
  aids::RigSnapshot r;
  r.online = true;
  r.frequency_hz = hz;
  r.mode = mode;
  r.mode_name = name;
  return r;
}

// The rig as the logger follows it, poll by poll, on band 20: row 16 from
// column 41, the logger's mode after a change of the rig's mode (and F2 in
// between), the warning tone on each move off the band.
TEST(Rig, RowSixteenTheModeAndTheToneFollowTheRig) {
  TypingFixture f;
  f.define_function_keys();
  f.lg.screen.draw("HM20.DAT", "TEST CONTEST", "PH", false);
  RigState state;
  const aids::RigSnapshot offline;
  const struct {
    const char* step;
    aids::RigSnapshot rig;  // followed; "F2" presses F2 instead
    std::string rig_text;   // columns 41-79 of row 16
    const char* mode;
    int tones;
  } steps[] = {
      {"first poll", offline, "RIG OFFLINE", "PH", 0},
      {"online in CW", rig_at(14025000, RIG_MODE_CW, "CW"), "RIG   14025.0 KHZ CW", "CW", 0},
      {"F2", {}, "RIG   14025.0 KHZ CW", "PH", 0},
      {"frequency only", rig_at(14030500, RIG_MODE_CW, "CW"), "RIG   14030.5 KHZ CW", "PH", 0},
      {"to USB", rig_at(14230000, RIG_MODE_USB, "USB"), "RIG   14230.0 KHZ USB", "PH", 0},
      {"to CW", rig_at(14030000, RIG_MODE_CW, "CW"), "RIG   14030.0 KHZ CW", "CW", 0},
      {"to RTTY", rig_at(14080000, RIG_MODE_RTTY, "RTTY"), "RIG   14080.0 KHZ RTTY", "CW", 0},
      {"to LSB", rig_at(14080000, RIG_MODE_LSB, "LSB"), "RIG   14080.0 KHZ LSB", "PH", 0},
      {"off the band", rig_at(7025000, RIG_MODE_LSB, "LSB"),
       "RIG    7025.0 KHZ LSB     OUT OF BAND", "PH", 1},
      {"still off", rig_at(7030000, RIG_MODE_LSB, "LSB"), "RIG    7030.0 KHZ LSB     OUT OF BAND",
       "PH", 1},
      {"back", rig_at(14300000, RIG_MODE_LSB, "LSB"), "RIG   14300.0 KHZ LSB", "PH", 1},
      {"off again", rig_at(14351000, RIG_MODE_LSB, "LSB"), "RIG   14351.0 KHZ LSB     OUT OF BAND",
       "PH", 2},
      {"F2", {}, "RIG   14351.0 KHZ LSB     OUT OF BAND", "CW", 2},
      {"gone", offline, "RIG OFFLINE", "CW", 2},
      // Back in the mode it had: nothing changed, the operator's CW stays.
      {"back off the band", rig_at(7030000, RIG_MODE_LSB, "LSB"),
       "RIG    7030.0 KHZ LSB     OUT OF BAND", "CW", 3},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (std::string(s.step) == "F2") {
      f.press(Key::function(2));
    } else {
      f.tc.console.screen.set_cursor(23, 5);
      follow_rig(s.rig, "20", state, f.lg.modes, f.lg.screen);
      EXPECT_EQ(state.shown, s.rig);
    }
    EXPECT_EQ(f.text_at(16, 41, 40), testing::pad(s.rig_text, 40));
    EXPECT_EQ(f.text_at(16, 1, 40), std::string(40, ' '));
    EXPECT_EQ(f.lg.modes.mode, s.mode);
    EXPECT_EQ(f.text_at(25, 12, 8), "  " + std::string(s.mode) + "    ");
    EXPECT_EQ(f.screen().tones(), s.tones);
  }
}

}  // namespace
}  // namespace logger
