// The real terminal: ncursesw draws the 80x25 screen model at the top left
// of the terminal; the keys are read and decoded here (key_decoder.h).
//
// Only cells that changed since the last show() are drawn, so one typed
// character costs a few bytes on the line. A terminal smaller than 80x25 is
// first asked to resize itself; if it stays too small a notice asks the
// operator to enlarge it, and keys are refused with the warning tone until
// it is large enough. The keypad is put in numeric mode, where it sends its
// characters as they are, and the modes that make a terminal send keys
// nobody typed are off (terminal_modes.h). SIGHUP, SIGTERM and SIGINT end
// the program with its normal end wherever it is (end_signal.h). Besides
// keys, the key wait can wake for other fds (watch()); an idle program
// sleeps until one of them, a key or a signal comes. A terminal type that
// is unknown or cannot move the cursor is refused.
//
// At the end the terminal is restored (its modes too) with the last screen
// left in the shell as the program left it, and keys typed ahead are
// discarded, so they do not run as shell commands.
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

  // Waits for a key. Ctrl-C arrives as character 3, Enter as 13, Ctrl-J as
  // 10, Backspace as 8, Esc alone as 27. Throws ProgramEnd (normal end)
  // once SIGHUP, SIGTERM or SIGINT was received, or the terminal went away.
  Key next_key() override;

  // The wait for a key also polls the watched fds and makes their calls
  // (KeySource::watch). Keys are read by a thread of their own meanwhile,
  // so a call does not hold up their arrival times.
  bool watch(int fd, std::function<void()> on_ready) override;
  void unwatch(int fd) override;

  // Restores the terminal, leaves the last screen shown in the shell and
  // discards the keys typed ahead. Safe to call more than once.
  void finish();

  // How the last screen is left in the shell after the terminal's
  // alternate screen is gone: its rows up to the last one used, then the
  // cursor on the row where the program's next line would have gone (the
  // cursor's row, or the row after it when the cursor is not at its
  // start), where the shell's prompt then appears. So the empty row after
  // a report stays, and a screen whose 25 rows are all used is not
  // scrolled. With `below_all` (an end signal's end) the prompt goes below
  // the last row used, wherever the cursor was.
  struct ShellScreen {
    std::string rows;  // the rows, trailing blanks trimmed, joined by '\n'
    // After the rows: true, one line end more (the prompt's row follows
    // the last row); false, a carriage return and `rows_up` rows up.
    bool line_end = false;
    int rows_up = 0;
    int prompt_row = 1;  // that row on the screen
  };
  // Glyphs in UTF-8 when `utf8`, ASCII stand-ins otherwise.
  static ShellScreen shell_screen(const Screen& screen, bool utf8, bool below_all = false);

  // The message for a terminal type without a terminal description.
  static std::string unknown_terminal_message(const std::string& term);
  // The message for a terminal type without cursor addressing.
  static std::string unusable_terminal_message(const std::string& term);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace console
