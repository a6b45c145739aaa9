// A small program for the end-to-end tests of the terminal backend.
//
//   terminal_demo           writes a known screen, then names every key that
//                           arrives; q ends it, x ends it with status 3
//   terminal_demo console   runs through run_on_terminal: reads a line with
//                           the line editor and greets it; "three" ends
//                           with status 3, "stop" with a STOP report,
//                           "full" fills all 25 rows and ends with a
//                           "Disk Write Protect" report from row 23
//   terminal_demo watch F   runs through run_on_terminal and reads a line
//                           while it watches the FIFO F: each text written
//                           into F is shown on row 16 in reverse video at
//                           once, with the thread it arrived on, and the
//                           line read is greeted at the end
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/end_signal.h"
#include "console/errors.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/terminal/curses_terminal.h"
#include "console/terminal/run_terminal.h"

namespace {

void write_at(console::Screen& s, int row, int col, const std::string& text) {
  s.set_cursor(row, col);
  s.write(text);
}

int key_demo() {
  console::CursesTerminal terminal;
  console::Screen s;
  write_at(s, 1, 1, "TERMINAL DEMO");
  s.set_cursor(3, 1);
  s.reverse_video();
  s.write(" REVERSE LABEL ");
  s.normal_video();
  write_at(s, 5, 1, "Glyphs:");
  for (uint8_t c : {1, 3, 27, 127, 219, 130}) {
    s.write(" ");
    s.write_char(c);
  }
  s.set_cursor(6, 1);
  s.set_colour(16, 7);
  s.write(" BLINK ");
  s.normal_video();
  write_at(s, 8, 1, "Press keys; q ends, x ends with status 3, b sounds the bell.");
  std::string history;
  int count = 0;
  int status = 0;
  try {
    for (;;) {
      terminal.show(s);
      console::Key k = terminal.next_key();
      ++count;
      std::string name = console::key_name(k);
      write_at(s, 10, 1, std::string(80, ' '));
      write_at(s, 10, 1, "Key " + std::to_string(count) + ": " + name);
      history += (history.empty() ? "" : ", ") + name;
      if (history.size() > 160) history.erase(0, history.size() - 160);
      write_at(s, 12, 1, std::string(160, ' '));
      write_at(s, 12, 1, history);
      s.set_cursor(10, 1);
      if (k == console::Key::character('b')) s.sound_tone();
      if (k == console::Key::character('i')) s.set_half_block_cursor(!s.half_block_cursor());
      if (k == console::Key::character('q')) break;
      if (k == console::Key::character('x')) {
        status = 3;
        break;
      }
    }
    write_at(s, 14, 1, "DEMO ENDS");
  } catch (const console::ProgramEnd&) {
    write_at(s, 14, 1, "DEMO ENDS ON A SIGNAL");
    if (console::end_requested()) status = 128 + console::end_signal();
  }
  terminal.show(s);
  terminal.finish();
  return status;
}

int console_demo(console::Console& c) {
  c.screen.write("CONSOLE DEMO " + c.date_text());
  c.screen.line_end();
  std::string name = console::input_line(c.keyboard, c.screen, "Name: ");
  c.screen.write("Hello, " + name + "!");
  c.screen.line_end();
  if (name == "stop") console::raise_stop();
  if (name == "full") {
    c.screen.clear();
    for (int row = 1; row <= console::Screen::kRows; ++row) {
      c.screen.set_cursor(row, 1);
      c.screen.write("ROW " + std::to_string(row));
    }
    c.screen.set_cursor(23, 30);
    console::raise_error(console::Error::kDiskWriteProtect);
  }
  return name == "three" ? 3 : 0;
}

// The key wait wakes for the FIFO without a key, and the call runs on the
// program's own thread; it moves the cursor and the colours on purpose, so
// a test sees that the line being typed goes on unharmed.
int watch_demo(console::Console& c, const char* fifo) {
  // Read and write: the FIFO then never hangs up between two writers.
  const int fd = ::open(fifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    c.screen.write(std::string("cannot open ") + fifo);
    return 1;
  }
  const std::thread::id program_thread = std::this_thread::get_id();
  int changes = 0;
  c.screen.write("WATCH DEMO");
  c.screen.line_end();
  std::string line;
  {
    const console::Keyboard::Watch watch = c.keyboard.watch(fd, [&] {
      char bytes[64];
      const ssize_t n = ::read(fd, bytes, sizeof bytes);
      if (n <= 0) return;
      std::string text(bytes, static_cast<std::size_t>(n));
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      ++changes;
      const bool same = std::this_thread::get_id() == program_thread;
      c.screen.set_cursor(16, 1);
      c.screen.reverse_video();
      c.screen.set_half_block_cursor(true);
      std::string row = "CHANGE " + std::to_string(changes) + ": " + text +
                        (same ? " ON THE PROGRAM THREAD" : " ON ANOTHER THREAD");
      row.resize(79, ' ');
      c.screen.write(row);
    });
    line = console::input_line(c.keyboard, c.screen, "Line: ");
  }
  ::close(fd);
  c.screen.write("Got: " + line);
  c.screen.line_end();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "console") == 0) {
    return console::run_on_terminal(console_demo);
  }
  if (argc > 2 && std::strcmp(argv[1], "watch") == 0) {
    const char* fifo = argv[2];
    return console::run_on_terminal([fifo](console::Console& c) { return watch_demo(c, fifo); });
  }
  try {
    return key_demo();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
