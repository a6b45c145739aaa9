// The real terminal: ncursesw draws the 80x25 screen model at the top left
// of the terminal and reads its keys.
//
// Only cells that changed since the last show() are drawn, so one typed
// character costs a few bytes on the line. A terminal smaller than 80x25 is
// first asked to resize itself; if it stays too small a notice asks the
// operator to enlarge it, and keys are ignored until it is large enough.
// SIGHUP, SIGTERM and SIGINT end the program cleanly at the next key read.
// At the end the terminal is restored and the used rows of the last screen
// are printed, so a final report stays readable in the shell.
#pragma once

#include <memory>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"

namespace console {

class CursesTerminal : public KeySource, public Display {
 public:
  // Takes over the terminal on standard input and output. Throws
  // std::runtime_error when they are not a usable terminal.
  CursesTerminal();
  ~CursesTerminal() override;  // finish()
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void show(const Screen& screen) override;

  // Waits for a key. Ctrl-C arrives as character 3, Enter as 13, Backspace
  // as 8, Esc alone as 27. Throws ProgramEnd (normal end) once SIGHUP,
  // SIGTERM or SIGINT was received, or the terminal went away.
  Key next_key() override;

  // Restores the terminal and prints the used rows of the last screen shown
  // to standard output. Safe to call more than once.
  void finish();

  // The used rows of `screen` as text for the shell: trailing blanks of each
  // row trimmed, trailing empty rows dropped, one line end after each row.
  // Glyphs in UTF-8 when `utf8`, ASCII stand-ins otherwise.
  static std::string final_rows(const Screen& screen, bool utf8);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace console
