// Small operating-aid data files for the logger's tests, in the published
// formats of the files they stand for; each test writes them where the
// logger is to read them.
#pragma once

#include <string_view>

namespace aids::testing {

// A master list (MASTER.SCP): comment lines, then one call a line in the
// list's own order. K2ABC and K2ABCD share a call key; KH6/W1AW holds a
// slash.
inline constexpr std::string_view kMasterList =
    "# Super Check Partial master list\n"
    "# Release 2024.01.01.00\n"
    "K2AB\n"
    "K2ABC\n"
    "K2ABCD\n"
    "N2AB\n"
    "W1AW\n"
    "KH6/W1AW\n"
    "W1AWX\n"
    "DL1ABC\n"
    "VE3EJ\n"
    "4X4AB\n";

// A country file (cty.dat): each country line of eight fields ended by ':'
// (name, CQ zone, ITU zone, continent, latitude, longitude, UTC offset,
// primary prefix), then its prefixes ended by ';', with an exact call
// (=KH6XX) and zone overrides ((3) CQ, [6] ITU).
inline constexpr std::string_view kCountryFile =
    "United States of America: 05:  08:  NA:   37.60:    91.87:     5.0:  K:\n"
    "    AA,AB,K,N,W,=KH6XX,\n"
    "    K6(3)[6],N6(3)[6],W6(3)[6];\n"
    "Hawaii:                   31:  61:  OC:   21.12:   157.48:    10.0:  KH6:\n"
    "    AH6,KH6,NH6,WH6;\n"
    "Canada:                   05:  09:  NA:   44.35:    78.75:     5.0:  VE:\n"
    "    VA,VE,VA8(1)[3],VE8(1)[3];\n"
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
    "    DA,DB,DC,DD,DE,DF,DG,DH,DJ,DK,DL,DM;\n"
    "Israel:                   20:  39:  AS:   31.32:   -34.82:    -2.0:  4X:\n"
    "    4X,4Z;\n";

}  // namespace aids::testing
