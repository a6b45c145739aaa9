#include "setup/setup_dialogue.h"

#include <fcntl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/disk.h"
#include "console/file_copy.h"
#include "contest/band_log.h"
#include "contest/contest_file.h"

namespace setup {
namespace {

constexpr char kContestFileCopy[] = "HAMDES.BAK";

// The answers kept past the dialogue: the description for the summary and
// the bands for their band log files.
struct Answers {
  std::string description;
  std::vector<std::string> bands;
};

class SetupDialogue {
 public:
  explicit SetupDialogue(console::Console& c) : c_(c) {}

  void run() {
    keep_contest_file_copy();
    // Opening HAMDES.DAT deletes an old one before any question is asked.
    contest::Writer writer(c_.files);
    c_.screen.clear();
    banner();
    ask_description(writer);
    ask_dupe_sheet_kind(writer);
    ask_exchange_code(writer);
    ask_headings(writer);
    ask_bands(writer);
    writer.close();
    // Band log files only once the contest description file is complete.
    for (const std::string& band : answers_.bands) create_band_log_file(band);
    summary();
    console::raise_stop();
  }

 private:
  // A text item and a line end at row, column.
  void line_at(int row, int col, std::string_view text) {
    c_.screen.set_cursor(row, col);
    line(text);
  }
  void line(std::string_view text) { c_.print().text(text).end(); }

  // Rows 9 to 24 blanked up to column 75; columns 76 to 80 keep what they had.
  void clear_dialogue_area() {
    for (int row = 9; row <= 24; ++row) {
      c_.screen.set_cursor(row, 1);
      c_.print().text(std::string(75, ' '));
    }
    c_.screen.set_cursor(9, 1);
  }

  float input_real(std::string_view prompt) {
    return console::input_real(c_.keyboard, c_.screen, prompt);
  }
  std::string input_text(std::string_view prompt) {
    return console::input_text(c_.keyboard, c_.screen, prompt);
  }

  void banner() {
    line_at(2, 20, " WELCOME TO QUORVEL's LOG AND DUPE PROGRAM");
    c_.screen.set_cursor(4, 10);
    c_.print().text("Version 6.0").text("   ").text(contest::kMakersNotice1).end();
    line_at(5, 20, contest::kMakersNotice2);
    line_at(7, 10, " Contest Initialization Program");
  }

  void ask_description(contest::Writer& writer) {
    line_at(9, 1, "Please type a one line description of the contest:");
    answers_.description = console::input_line(c_.keyboard, c_.screen, "");
    writer.description(answers_.description);
  }

  void ask_dupe_sheet_kind(contest::Writer& writer) {
    clear_dialogue_area();
    line(" Please indicate Prefix dupe sheets (worldwide contests) or");
    line(" Suffix dupe sheets (North America contests).");
    writer.number(input_real(" enter 1 for Prefix, 0 for Suffix:"));
  }

  void ask_exchange_code(contest::Writer& writer) {
    clear_dialogue_area();
    static constexpr std::string_view kExchangeScreen[] = {
        " This program will handle the following contest exchanges:",
        "   Sections-              NNJ, WNY      (code=1)",
        "   Grid Squares -         FN20, FM31    (code=2)",
        "   World Zones -          Z10, Z23      (code=4)",
        "   Field Day Exchange -   2A, 3B        (code=8)",
        "   Serial Numbers -       S23, S1234    (code=16)",
        "   WPX Prefixes -         WB2, KA3      (code=32)",
        "   ",
        " Enter the number for the exchange you want. You can log",
        " multiple exchanges by entering the sum of the numbers",
        " (exception - if you select WPX prefix, you can't select",
        " others). EX: Sections=1, Zones=4, Sections and Zones=5",
        " ",
    };
    for (std::string_view text : kExchangeScreen) line(text);
    writer.number(input_real(" Enter the value:"));
    line(" ");
  }

  void ask_headings(contest::Writer& writer) {
    clear_dialogue_area();
    writer.text(input_text(" Enter collumn heading on log for above exchange (max 4 chars):"));
    std::string aux1 = input_text(" Enter heading for aux collumn 1 (max 7 chars):");
    std::string aux2 = input_text(" Enter heading for aux collumn 2 (max 7 chars):");
    writer.text(aux1);
    writer.text(aux2);
  }

  // Prompts run down from row 10; from the fifteenth on, the line end after
  // each answer on row 24 scrolls the screen and the next prompt stays there.
  void ask_bands(contest::Writer& writer) {
    clear_dialogue_area();
    line(" Now enter all Bands to be worked:");
    for (int i = 1; i <= contest::kMaxBands; ++i) {
      std::string band = input_text("Enter a band (4 chrs max) or -1 to end:   ");
      if (band == "-1") break;
      writer.text(band);
      answers_.bands.push_back(band);
    }
  }

  // Setup run again in the directory of a contest would lose it: HAMDES.DAT
  // is written over, and the marker in record 1 of a band log file hides
  // its entries and overwrites the first. Copies are kept first: HAMDES.BAK
  // of a contest file that the logger can start from (a file left by a
  // setup run that was broken off is not one, so it never replaces the copy
  // of the contest before it), HM<band>.BAK of a band log file that holds
  // entries. An older copy is replaced only by a whole new one.
  void keep_contest_file_copy() {
    const std::string name(contest::kContestFileName);
    const console::ExistingFile file(c_.disk, name);
    if (!file.regular() || !contest_file_usable()) return;
    console::keep_copy(c_.disk, file.fd(), kContestFileCopy);
  }

  bool contest_file_usable() {
    try {
      contest::read_whole(c_.files);
      return true;
    } catch (const console::ProgramEnd& end) {
      if (end.kind != console::ProgramEnd::Kind::kError) throw;
      c_.files.close_all();
      return false;
    }
  }

  void keep_band_log_copy(const std::string& band) {
    const std::optional<std::string> log =
        console::dos_file_name(contest::band_log_file_name(band));
    if (!log) return;  // the open that follows reports the name
    const console::ExistingFile file(c_.disk, *log);
    if (!file.regular()) return;
    // An entry in record 1: a status byte there that is not the marker.
    char status = 0;
    const ssize_t got = c_.disk.read_at(file.fd(), &status, 1, 0);
    if (got < 0) console::raise_disk_failure(got);
    if (got == 0 || status == contest::kEndOfLogMarker) return;
    console::keep_copy(c_.disk, file.fd(), band_log_copy_name(band, *log));
  }

  // HM<band>.BAK by the same name rule as the band log file. For a band
  // with two or more characters after a point in it (3.55) that names the
  // band log file itself; its copy then ends in '$' instead.
  static std::string band_log_copy_name(const std::string& band, const std::string& log) {
    std::string name = console::dos_file_name("HM" + band + ".BAK").value_or(log);
    if (name == log) name.back() = '$';
    return name;
  }

  // Record 1 becomes the end-of-log marker and 54 zero bytes; an existing
  // file keeps every other byte, so its old entries stay behind the marker.
  void create_band_log_file(const std::string& band) {
    constexpr int kFile = 1;
    keep_band_log_copy(band);
    contest::open_band_log(c_.files, kFile, contest::band_log_file_name(band));
    try {
      contest::write_empty_log(c_.files, kFile);
    } catch (const console::ProgramEnd&) {
      remove_if_empty(contest::band_log_file_name(band));
      throw;
    }
    c_.files.close(kFile);
  }

  // A new band log file whose marker could not be written is left empty,
  // and an empty file would load as a log of 2000 empty entries: it goes, so
  // the logger reports the band's file as not found instead.
  void remove_if_empty(const std::string& name) {
    console::Disk& disk = c_.files.disk();
    const std::optional<std::string> dos = console::dos_file_name(name);
    if (!dos) return;
    std::string entry;
    const int fd = console::open_dos_file(disk, *dos, O_RDONLY, &entry);
    if (fd < 0) return;
    const off_t size = disk.size(fd);
    disk.close(fd);
    if (size == 0) disk.remove(entry);
  }

  void summary() {
    c_.print().text("created: ").text(answers_.description).end();
    c_.print()
        .text(" and ")
        .number(static_cast<float>(answers_.bands.size()))
        .zone()
        .text(" bands.")
        .end();
  }

  console::Console& c_;
  Answers answers_;
};

}  // namespace

int run_setup(console::Console& console) {
  return console::run_program(console, [&console] { SetupDialogue(console).run(); });
}

}  // namespace setup
