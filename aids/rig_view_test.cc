/*
 * Checks the rig view's functions against tables of snapshots and expected results, without a rig
 * or a running hamlib connection. Snapshots come from online(), and a case that needs an offline
 * rig clears the flag afterwards. The tables hold the values on both sides of each limit, so a
 * change of rounding, width or mode set shows up as a single failing row.
 */
#include "aids/rig_view.h"

#include <gtest/gtest.h>
#include <hamlib/rig.h>

#include <optional>
#include <string>

namespace aids {
namespace {

// The mode and its name are set independently and nothing checks that they agree, so a case can
// pair RIG_MODE_NONE with a made-up long name. The defaults serve the cases where only the
// frequency matters.
RigSnapshot online(long long hz, std::uint64_t mode = RIG_MODE_CW, std::string name = "CW") {
  RigSnapshot s;
  s.online = true;
  s.frequency_hz = hz;
  s.mode = mode;
  s.mode_name = std::move(name);
  return s;
}

TEST(LoggerMode, CwToCwVoiceToPhoneDataLeftAlone) {
  struct Case {
    std::uint64_t mode;
    std::optional<std::string_view> logger;
  };
  // Each mode has its own row, so one dropped from a set in rig_view.cc fails by itself. A new
  // voice mode needs a row here and a bit there.
  const Case cases[] = {
      {RIG_MODE_CW, "CW"},
      {RIG_MODE_CWR, "CW"},
      {RIG_MODE_CWN, "CW"},
      {RIG_MODE_USB, "PH"},
      {RIG_MODE_LSB, "PH"},
      {RIG_MODE_AM, "PH"},
      {RIG_MODE_FM, "PH"},
      {RIG_MODE_WFM, "PH"},
      {RIG_MODE_FMN, "PH"},
      {RIG_MODE_AMN, "PH"},
      {RIG_MODE_AMS, "PH"},
      {RIG_MODE_SAM, "PH"},
      {RIG_MODE_SAL, "PH"},
      {RIG_MODE_SAH, "PH"},
      {RIG_MODE_DSB, "PH"},
      {RIG_MODE_ECSSUSB, "PH"},
      {RIG_MODE_ECSSLSB, "PH"},
      {RIG_MODE_ISBUSB, "PH"},
      {RIG_MODE_ISBLSB, "PH"},
      {RIG_MODE_DSTAR, "PH"},
      {RIG_MODE_C4FM, "PH"},
      {RIG_MODE_P25, "PH"},
      {RIG_MODE_DPMR, "PH"},
      {RIG_MODE_NXDNVN, "PH"},
      {RIG_MODE_NXDN_N, "PH"},
      {RIG_MODE_DCR, "PH"},
      // Data modes and no mode leave the logger's mode as it is.
      {RIG_MODE_NONE, std::nullopt},
      {RIG_MODE_RTTY, std::nullopt},
      {RIG_MODE_RTTYR, std::nullopt},
      {RIG_MODE_PKTLSB, std::nullopt},
      {RIG_MODE_PKTUSB, std::nullopt},
      {RIG_MODE_PKTFM, std::nullopt},
      {RIG_MODE_PKTFMN, std::nullopt},
      {RIG_MODE_PKTAM, std::nullopt},
      {RIG_MODE_FAX, std::nullopt},
      {RIG_MODE_PSK, std::nullopt},
      {RIG_MODE_PSKR, std::nullopt},
      {RIG_MODE_DD, std::nullopt},
      {RIG_MODE_SPEC, std::nullopt},
      {RIG_MODE_IQ, std::nullopt},
      // A mixture is no one mode.
      {RIG_MODE_CW | RIG_MODE_USB, std::nullopt},
      {RIG_MODE_USB | RIG_MODE_RTTY, std::nullopt},
  };
  for (const Case& c : cases) {
    // The number identifies the row even where hamlib has no name for the value, as with a
    // mixture.
    EXPECT_EQ(logger_mode(c.mode), c.logger) << rig_strrmode(c.mode) << " (" << c.mode << ")";
  }
}

TEST(NinthField, WholeKhzBlankPaddedOrSixBlanks) {
  struct Case {
    RigSnapshot rig;
    const char* field;
  };
  // A default snapshot would give blanks for its zero frequency alone; this one has a valid
  // frequency, so only the online flag can blank the field.
  RigSnapshot offline_with_frequency = online(14'025'000);
  offline_with_frequency.online = false;
  // The limits are 999'999'999 Hz, whose 999999 kHz just fills the six columns, and 999 Hz, which
  // cuts to 0 kHz and counts as no frequency.
  const Case cases[] = {
      {online(14'025'000), "14025 "},
      {online(14'025'999), "14025 "},  // cut, not rounded
      {online(1'838'000), "1838  "},
      {online(7'000'000), "7000  "},
      {online(144'300'000), "144300"},
      {online(999'999'999), "999999"},
      {online(1'000'000'000), "      "},  // 1 GHz: seven digits do not fit
      {online(1'296'100'000), "      "},
      {online(999), "      "},
      {online(0), "      "},
      {RigSnapshot{}, "      "},
      {offline_with_frequency, "      "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ninth_field(c.rig), c.field)
        << c.rig.frequency_hz << (c.rig.online ? "" : " offline");
  }
}

TEST(RigRowText, FrequencyModeAndBandWarningInFixedColumns) {
  struct Case {
    RigSnapshot rig;
    const char* band;
    const char* text;  // columns 41 to 79 of row 16
  };
  // The last digits show the cut: 14'025'090 Hz stays at .0 and 14'025'190 Hz becomes .1. The
  // mode's column must not move when the frequency is missing or loses its decimal, nor when the
  // name is empty or, like LONGMODE, longer than 7 characters.
  const Case cases[] = {
      {online(14'025'000), "20", "RIG   14025.0 KHZ CW                   "},
      {online(14'025'090), "20", "RIG   14025.0 KHZ CW                   "},
      {online(14'025'190), "20", "RIG   14025.1 KHZ CW                   "},
      {online(7'025'000), "20", "RIG    7025.0 KHZ CW      OUT OF BAND  "},
      {online(1'838'500, RIG_MODE_LSB, "LSB"), "160", "RIG    1838.5 KHZ LSB                  "},
      {online(145'000'000, RIG_MODE_FM, "FM"), "2", "RIG  145000.0 KHZ FM                   "},
      {online(1'296'000'000, RIG_MODE_USB, "USB"), "432",
       "RIG 1296000.0 KHZ USB     OUT OF BAND  "},
      // From 10 GHz up in whole kHz.
      {online(10'368'100'000, RIG_MODE_USB, "USB"), "3CM",
       "RIG  10368100 KHZ USB                  "},
      // A band the plan does not know gives no warning.
      {online(7'025'000), "", "RIG    7025.0 KHZ CW                   "},
      {online(0, RIG_MODE_PKTUSB, "PKTUSB"), "20", "RIG               PKTUSB               "},
      {online(14'070'000, RIG_MODE_NONE, ""), "20", "RIG   14070.0 KHZ                      "},
      {online(14'070'000, RIG_MODE_NONE, "LONGMODE"), "20",
       "RIG   14070.0 KHZ LONGMOD              "},
      {RigSnapshot{}, "20", "RIG OFFLINE                            "},
  };
  for (const Case& c : cases) {
    const std::string text = rig_row_text(c.rig, c.band);
    EXPECT_EQ(text, c.text) << c.rig.frequency_hz << " on " << c.band;
    // The expected texts are written out with their trailing blanks; this ties them to the
    // constant, so changing one without the other fails.
    EXPECT_EQ(text.size(), kRigTextWidth);
  }
}

TEST(RigOutOfBand, OnlyAnOnlineRigOutsideAKnownBand) {
  // The same frequency is out of band in the online case below, so the flag alone makes the
  // difference.
  RigSnapshot offline = online(7'025'000);
  offline.online = false;
  EXPECT_TRUE(rig_out_of_band(online(7'025'000), "20"));
  EXPECT_FALSE(rig_out_of_band(online(14'025'000), "20"));
  EXPECT_FALSE(rig_out_of_band(offline, "20"));
  // A rig that gave no frequency is not outside the band, although 0 Hz lies below it.
  EXPECT_FALSE(rig_out_of_band(online(0), "20"));
  // "QRP" stands for any name that is not a band.
  EXPECT_FALSE(rig_out_of_band(online(7'025'000), "QRP"));
}

}  // namespace
}  // namespace aids
