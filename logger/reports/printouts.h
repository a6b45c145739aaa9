// Printouts to the printer: the chronological listing (L), the dupe sheet
// with the exchanges worked (D) and the scoring printout (W). Each reads
// only the band in memory and the contest settings, and the clock for its
// header; none touches the screen or the keyboard.
#pragma once

#include "contest/contest_file.h"

namespace console {
class Clock;
class Printer;
}  // namespace console

namespace logger {

class Band;

void print_chronological_log(const Band& band, const contest::Settings& contest,
                             console::Clock& clock, console::Printer& printer);
void print_dupe_sheet(const Band& band, const contest::Settings& contest, console::Clock& clock,
                      console::Printer& printer);
void print_scoring(const Band& band, const contest::Settings& contest, console::Clock& clock,
                   console::Printer& printer);

}  // namespace logger
