/*
 * Lays out three reports from a band's log and sends them line by line to the printer. Each entry
 * point bundles its arguments into a Printout for the helpers, prints a heading and flushes the
 * printer at the end. The chronological listing walks the log by entry number. The dupe sheet and
 * the scoring printout walk the sorted call index and rely on its order: the sheet to fill its
 * columns in one pass, the scoring to find equal prefixes side by side.
 */
#include "logger/reports/printouts.h"

#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/layout.h"
#include "console/numbers.h"
#include "console/printer.h"
#include "logger/band/band.h"

namespace logger {
namespace {

using console::Print;

// What a printout reads, and the printer it prints on.
struct Printout {
  // Held by reference, so a Printout must not outlive the call that made it.
  const Band& band;
  const contest::Settings& contest;
  console::Clock& clock;
  console::Printer& printer;
};

// Counts entry lines; the header lines come on top of these.
constexpr int kEntriesPerPage = 50;
// Must stay in ascending character order, because the columns are filled by comparing keys with
// these characters. The 36 characters make seven full groups and a last one with Z alone.
constexpr std::string_view kSheetAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kGroupWidth = 5;
// Columns at which the five columns of a dupe-sheet group start.
constexpr int kSheetColumns[kGroupWidth] = {1, 15, 30, 45, 60};
// Columns of the group heading characters.
constexpr int kHeadingColumns[kGroupWidth] = {2, 17, 32, 47, 62};

// `s` cut to `width` characters or padded with blanks to it.
std::string fit_to(std::string_view s, std::size_t width) {
  // substr stops at the end of a shorter text, so an empty heading simply becomes blanks.
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// A form feed and a line end: the end of a printed page.
void page_end(console::Printer& printer) { Print(printer).text("\f").end(); }

void print_time_and_date(const Printout& out) {
  // One clock reading supplies both texts, so time and date belong together even at midnight.
  const console::DateAndTime now = console::date_and_time_text(out.clock.now());
  Print(out.printer).text(now.time).zone().text(now.date).end();
}

void print_band_and_description(const Printout& out) {
  Print(out.printer).text(out.band.file_name()).zone().text(out.contest.description).end();
}

void print_chronological_header(const Printout& out) {
  auto& p = out.printer;
  // Numbers are narrowed to 16 bits for printing, which holds entry numbers up to 32767.
  const auto last = static_cast<int16_t>(out.band.log().last());
  const auto count = static_cast<int16_t>(out.band.worked().count());
  Print(p).text("CHRONOLOGICAL LISTING OF CONTACTS ").end();
  print_band_and_description(out);
  print_time_and_date(out);
  Print(p)
      .text("LAST ENTRY IN LOG: ")
      .zone()
      .number(last)
      .zone()
      .text("   NUMBER OF MULTIPLIERS: ")
      .number(count)
      .end();
  const auto& s = out.contest;
  // The fitted widths keep the later headings over their data: the exchange takes columns 35 to
  // 38, the two extra headings 50 to 56 and 59 to 65, and PTS starts at 68.
  Print(p)
      .text("ENTRY    DATE   TIME   CALL       " + fit_to(s.exchange_heading, 4) + " RST MODE  " +
            fit_to(s.aux_heading1, 7) + "  " + fit_to(s.aux_heading2, 7) + "  PTS")
      .end();
  Print(p).text(" ").end();
}

void print_chronological_entry(const Printout& out, int n) {
  const contest::LogLine& line = out.band.log().line(n);
  // Zero means that the entry brought no new multiplier; a blank is then printed instead of a
  // number.
  const int new_multiplier = out.band.worked().new_multiplier(n);
  // The tab keeps the rest of the line in place for entry numbers of different widths: " 2000 "
  // fills columns 1 to 6 exactly.
  Print(out.printer)
      .number(static_cast<int16_t>(n))
      .tab(7)
      .text(line.when())
      .text("  ")
      .text(line.call_display_form())
      .text(std::string(line.exchange()) + ' ' + std::string(line.rst()) + ' ' +
            std::string(line.mode()))
      .text("    ")
      .text(new_multiplier != 0 ? console::number_text(static_cast<int16_t>(new_multiplier))
                                : std::string(" "))
      .end();
}

// The character a dupe sheet files an entry under: the first character of
// the call suffix (suffix dupe sheets) or of the call prefix; empty when
// the prefix is all blanks.
std::string sheet_key(const Printout& out, const contest::LogLine& line) {
  if (out.contest.suffix_dupe_sheets()) return std::string(line.suffix().substr(0, 1));
  std::string prefix(line.prefix());
  while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
  return prefix.substr(0, 1);
}

// Prints one character group of the dupe sheet, taking entries from the
// sorted call index from `position` on.
void print_sheet_group(const Printout& out, std::size_t start, int& position) {
  // The index yields calls column by column but the printer takes them row by row, so the whole
  // group is gathered first. The position is 1-based and carries over between calls, so groups
  // must be printed in alphabet order.
  std::vector<std::string> columns[kGroupWidth];
  const int count = out.band.index().count();
  for (int k = 0; k < kGroupWidth && position <= count; ++k) {
    const std::size_t at = start + static_cast<std::size_t>(k);
    if (at >= kSheetAlphabet.size()) break;  // no character: nothing files here
    const std::string column_char(1, kSheetAlphabet[at]);
    while (position <= count) {
      const contest::LogLine& line = out.band.log().line(out.band.index().entry_at(position));
      // Keys below the column's character are filed here too: a colon, between 9 and A, lands
      // under A, and an empty key under 0. A key after Z fits no column, so its entry stays
      // unprinted.
      if (!(sheet_key(out, line) <= column_char)) break;
      columns[k].push_back(line.call_display_form());
      ++position;
    }
  }

  auto& p = out.printer;
  Print heading(p);
  for (int k = 0; k < kGroupWidth; ++k) {
    const std::size_t at = start + static_cast<std::size_t>(k);
    if (at >= kSheetAlphabet.size()) break;
    heading.tab(kHeadingColumns[k]).text(kSheetAlphabet.substr(at, 1));
  }
  heading.end();

  // Runs one row past the longest column: the row of blanks goes out before the loop ends, so an
  // empty group prints one as well.
  for (std::size_t r = 0;; ++r) {
    bool any = false;
    Print row(p);
    for (int k = 0; k < kGroupWidth; ++k) {
      if (k > 0) row.tab(kSheetColumns[k]);
      if (columns[k].size() > r) {
        row.text(columns[k][r]);
        any = true;
      } else {
        row.text(" ");
      }
    }
    row.end();
    if (!any) break;
  }
  Print(p).end();
}

void print_exchanges_worked(const Printout& out) {
  auto& p = out.printer;
  Print(p).text(" ").end();
  Print(p).text(std::string(20, ' ') + "EXCHANGES WORKED:").end();
  for (int i = 1; i <= out.band.worked().count(); ++i) {
    // Without end the line stays open for the next value. A value padded to 4 plus 3 blanks takes
    // 7 columns, so ten take 70.
    Print(p).text(out.band.worked().value(i) + "   ");
    if (i % 10 == 0) Print(p).text(" ").end();
  }
  // Unless the count is a multiple of ten, the form feed follows the last value on the same line.
  page_end(p);
}

// One line of the scoring printout: a run of `run` entries with `prefix`.
void print_run(console::Printer& printer, const std::string& prefix, int run, bool final_line) {
  // The final run shows its length even when it is 1; an earlier run of one shows just the prefix.
  if (run == 1 && !final_line) {
    Print(printer).text(prefix).text(" ").end();
  } else {
    Print(printer).text(prefix).text("  ").number(static_cast<int16_t>(run)).end();
  }
}

}  // namespace

void print_chronological_log(const Band& band, const contest::Settings& contest,
                             console::Clock& clock, console::Printer& printer) {
  const Printout out{band, contest, clock, printer};
  auto& p = out.printer;
  for (int first = 1;; first += kEntriesPerPage) {
    // Printed before looking for an entry, so an empty log still gets a header, and a log of
    // exactly 50 entries gets a second page with a header and no entries.
    print_chronological_header(out);
    for (int n = first; n < first + kEntriesPerPage; ++n) {
      if (n > out.band.log().last()) {
        page_end(p);
        p.flush();
        return;
      }
      print_chronological_entry(out, n);
    }
    page_end(p);
  }
}

void print_dupe_sheet(const Band& band, const contest::Settings& contest, console::Clock& clock,
                      console::Printer& printer) {
  const Printout out{band, contest, clock, printer};
  auto& p = out.printer;
  print_time_and_date(out);
  print_band_and_description(out);
  // The zone advance after the last text finds no room and ends the line.
  Print(p)
      .text("LAST ENTRY IN LOG: ")
      .zone()
      .number(static_cast<int16_t>(out.band.log().last()))
      .zone()
      .text("   NUMBER OF SECTIONS: ")
      .zone();
  Print(p).number(static_cast<int16_t>(out.band.worked().count())).end();
  Print(p).text(" ").end();

  // Shared by the groups, so that each takes up the index where the one before stopped.
  int position = 1;
  for (std::size_t start = 0; start < kSheetAlphabet.size(); start += kGroupWidth) {
    print_sheet_group(out, start, position);
  }
  print_exchanges_worked(out);
  p.flush();
}

void print_scoring(const Band& band, const contest::Settings& contest, console::Clock& clock,
                   console::Printer& printer) {
  const Printout out{band, contest, clock, printer};
  auto& p = out.printer;
  print_band_and_description(out);
  Print(p).text("SCORING FOR: ").text(out.band.band_name()).text(" BAND").end();
  print_time_and_date(out);
  Print(p)
      .text("LAST ENTRY IN LOG: ")
      .number(static_cast<int16_t>(out.band.log().last()))
      .zone()
      .text("NUMBER OF SECTIONS: ")
      .number(static_cast<int16_t>(out.band.worked().count()))
      .end();

  // An empty band has no run to report.
  const int count = out.band.index().count();
  if (count > 0) {
    // Takes a place in the sorted index, which entry_at turns into an entry number.
    auto prefix_at = [&](int position) {
      return std::string(out.band.log().line(out.band.index().entry_at(position)).prefix());
    };
    int run = 1;
    // A run is printed when the prefix differs from the one before. For K2, K2, W1, W1, W1 the
    // loop prints K2 with 2 and leaves W1 with 3 to the call after it. In an index sorted by
    // suffix one prefix can form several runs.
    for (int position = 2; position <= count; ++position) {
      if (prefix_at(position) == prefix_at(position - 1)) {
        ++run;
      } else {
        print_run(p, prefix_at(position - 1), run, false);
        run = 1;
      }
    }
    print_run(p, prefix_at(count), run, true);
  }
  p.flush();
}

}  // namespace logger
