#include "setup/setup_dialogue.h"

#include <fcntl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/disk.h"
#include "contest/band_log.h"
#include "contest/contest_file.h"
#include "setup/band_locks.h"
#include "setup/contest_generation.h"
#include "setup/refusal.h"

namespace setup {
namespace {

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
    // Before HAMDES.DAT goes: no logger may work a band of the contest
    // while setup keeps it and empties its band log files, and the old
    // contest is kept whole.
    const std::vector<std::string> band_files = contest_band_files(c_);
    for (const std::string& band_file : band_files)
      if (locks_.take(band_file) == contest::BandLock::Result::kInUse)
        refuse(band_file + std::string(kBandInUseMessage));
    keep_generation(c_.disk, band_files);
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
    while (answers_.bands.size() < contest::kMaxBands) {
      std::string band = input_text("Enter a band (4 chrs max) or -1 to end:   ");
      if (band == "-1") break;
      // A logger that started on this band since setup began keeps it: the
      // band is refused and asked for again.
      const std::string band_file = contest::band_log_file_name(band);
      if (locks_.take(band_file) == contest::BandLock::Result::kInUse) {
        line(band_file + std::string(kBandInUseMessage));
        continue;
      }
      writer.text(band);
      answers_.bands.push_back(band);
    }
  }

  // Record 1 becomes the end-of-log marker and 54 zero bytes; an existing
  // file keeps every other byte, so its old entries stay behind the marker.
  void create_band_log_file(const std::string& band) {
    constexpr int kFile = 1;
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
  BandLocks locks_{c_.disk};
  Answers answers_;
};

// A refusal as the screen shows it: a notice on a row of its own, or a
// run-time error report; every file closed (run_program did that) and exit
// status 1.
int show_refusal(console::Console& console, const Refusal& refusal) {
  console::Screen& screen = console.screen;
  if (refusal.location.empty()) {
    console.print().text(refusal.message).end();
  } else {
    console.print().end();
    console.print().text(refusal.message).text(" at address ").text(refusal.location).end();
    console.print().end();
  }
  console.display.show(screen);
  return 1;
}

}  // namespace

int run_setup(console::Console& console) {
  try {
    return console::run_program(console, [&console] { SetupDialogue(console).run(); });
  } catch (const Refusal& refusal) {
    return show_refusal(console, refusal);
  }
}

}  // namespace setup
