// How the logger takes what the rig monitor reads: the logger's mode for
// the rig's mode, the rig's frequency for the ninth field of a record, and
// the rig's part of row 16 of the logging screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "aids/rig_snapshot.h"

namespace aids {

// The logger's mode for a hamlib mode (an rmode_t): "CW" for CW, CWR and
// CWN; "PH" for the voice modes (USB, LSB, AM, FM and their narrow, wide,
// synchronous, exalted-carrier and independent-sideband forms, and the
// digital voice modes D-STAR, C4FM, P25, dPMR, NXDN and DCR, which contests
// count as phone). nullopt for the data modes (RTTY, PSK, the packet
// modes, FAX, ...) and for no mode: the logger keeps the mode it has.
std::optional<std::string_view> logger_mode(std::uint64_t rig_mode);

// The ninth field of a record committed while the rig shows this: its
// frequency in whole kHz (cut, not rounded, so it stays in its band),
// blank-padded on the right, "14025 ". Six blanks when the rig is offline,
// gave no frequency, or is at 1 GHz or above, whose kHz need seven digits
// (a cut figure would be a wrong frequency).
inline constexpr std::size_t kNinthFieldWidth = 6;
std::string ninth_field(const RigSnapshot& rig);

// Row 16 holds the country of the call on its left and the rig from
// column 41, in kRigTextWidth characters: it ends on column 79 and leaves
// the row's last column alone (the logging screen places it).
//
//   column 41  45            59      67
//          RIG   14025.0 KHZ CW      OUT OF BAND
//          RIG OFFLINE
//
// "RIG ", the frequency in kHz with one decimal (cut, not rounded) right-
// aligned in 9 columns, " KHZ ", hamlib's name of the mode cut or padded to
// 7 columns, a blank, and "OUT OF BAND" when the frequency lies outside the
// band being logged (blanks otherwise), then blanks to the width. From
// 10 GHz up the frequency is shown in whole kHz; a rig that gave no
// frequency shows blanks in place of it and of "KHZ". A rig that did not
// answer its last poll shows "RIG OFFLINE".
inline constexpr std::size_t kRigTextWidth = 39;
std::string rig_row_text(const RigSnapshot& rig, std::string_view band);
// The same, with rig_out_of_band() of the band already worked out (its own
// name: a band given as a string literal would turn into a bool).
std::string rig_row_text_of(const RigSnapshot& rig, bool out_of_band);

// Whether the rig is online on a frequency outside the band being logged
// (a band name the band plan does not know is never outside).
bool rig_out_of_band(const RigSnapshot& rig, std::string_view band);

}  // namespace aids
