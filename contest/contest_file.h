// The contest description file HAMDES.DAT: the one definition of a contest,
// written by contest_setup and read by the logger.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console {
class Files;
}

namespace contest {

inline constexpr std::string_view kContestFileName = "HAMDES.DAT";
inline constexpr int kMaxBands = 20;

// The two lines of the maker's notice on the banner screens of contest_setup
// and the logger.
inline constexpr const char* kMakersNotice1 = "Contest logger and dupe checker, free software";
inline constexpr const char* kMakersNotice2 = "under the MIT licence";

// Exchange kinds; the exchange code is a sum of them.
inline constexpr int kSections = 1;
inline constexpr int kGridSquares = 2;
inline constexpr int kWorldZones = 4;
inline constexpr int kFieldDay = 8;
inline constexpr int kSerialNumbers = 16;
inline constexpr int kWpxPrefixes = 32;

// True when exchange code `code` selects kind `kind` ((code / kind) is odd).
bool includes_kind(int16_t code, int kind);

struct Settings {
  std::string description;    // line 1, whole
  float dupe_sheet_kind = 0;  // 0: suffix dupe sheets, otherwise prefix
  int16_t exchange_code = 0;
  std::string exchange_heading;
  std::string aux_heading1;
  std::string aux_heading2;
  std::vector<std::string> bands;  // the first 20 at most

  bool suffix_dupe_sheets() const { return dupe_sheet_kind == 0; }
};

// Reads the file item by item in the order the items stand, so a caller can
// act between them (the logger shows the description before it reads the
// settings, and reads the band list only after the band is typed).
class Reader {
 public:
  // Opens the file for reading under `file_number` ("File not found").
  Reader(console::Files& files, int file_number = 1);
  std::string description();               // line 1, whole
  void read_settings(Settings& settings);  // the five values after line 1
  // The next band list entry; false at the end of the file.
  bool next_band(std::string& band);
  void close();

 private:
  console::Files& files_;
  int number_;
};

// Read whole: line 1, a real, an integer, three texts, then up to 20 bands
// (end test before each). Opens and closes the file under `file_number`.
Settings read_whole(console::Files& files, int file_number = 1);

// Read identity: the first line only.
std::string read_identity(console::Files& files, int file_number = 1);

// "HM" + band + ".DAT", the band log file name that stands for a band.
std::string band_log_file_name(std::string_view band);
// The band of a band log file name, its inverse: the name without its first
// two and last four characters ("20" of HM20.DAT); empty for a name
// shorter than six.
std::string_view band_of_log_file_name(std::string_view file_name);

// Writes the file line by line as the setup dialogue answers come in.
class Writer {
 public:
  // Creates the file anew (an existing one is deleted at once).
  Writer(console::Files& files, int file_number = 1);
  void description(std::string_view line);  // line 1, exactly as typed
  void number(float value);                 // lines 2 and 3: number item, line end
  void text(std::string_view value);        // lines 4 on: the text, line end
  void close();                             // end-of-file byte

 private:
  console::Files& files_;
  int number_;
};

}  // namespace contest
