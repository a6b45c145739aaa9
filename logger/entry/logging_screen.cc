/*
 * Draws the parts of the logging screen that stay in place while contacts are typed. The full draw
 * goes through the same label routine that can redraw one softkey alone, and the labels for mode
 * and time take their text from the Logger at that moment. A changed mode therefore shows only
 * once its label is drawn again.
 */
#include "logger/entry/logging_screen.h"

#include <cstdint>
#include <string>

#include "console/numbers.h"
#include "logger/logger.h"

namespace logger {
namespace {

constexpr const char* kHeaderLine = "QUORVEL'S LOGGING AND DUPING PROGRAM";

// The two 8-character texts of softkey label k.
struct LabelTexts {
  std::string upper, lower;
};

LabelTexts label_texts(const Logger& lg, int k) {
  switch (k) {
    case 1:
      return {"1: UNDO ", "  LAST  "};
    case 2: {
      std::string lower = "  " + lg.mode;
      // Padding to 8 keeps the reverse video block as wide as the upper text: PH becomes two
      // blanks, PH and four blanks.
      lower.resize(8, ' ');
      return {"2: MODE:", lower};
    }
    case 3:
      return {"3: PRINT", "   LOG  "};
    case 4:
      return {"4: PRINT", "  DUPE  "};
    case 5:
      return {"5:  NEW ", "  BAND  "};
    case 6:
      return {"6: TIME ", lg.manual_time ? " MANUAL " : "  AUTO  "};
    case 7:
      return {"7:  NEW ", "OPERATOR"};
    default:
      return {"8: STOP ", "        "};
  }
}

}  // namespace

void draw_softkey_label(Logger& lg, int k) {
  console::Screen& screen = lg.con.screen;
  const LabelTexts texts = label_texts(lg, k);
  // Labels start at columns 2, 12 and so on up to 72; being 8 wide, they leave two columns between
  // neighbours.
  const int column = 2 + 10 * (k - 1);
  screen.set_cursor(24, column);
  screen.reverse_video();
  console::Print(screen).text(texts.upper);
  screen.normal_video();
  screen.set_cursor(25, column);
  screen.reverse_video();
  console::Print(screen).text(texts.lower);
  screen.normal_video();
}

void draw_logging_screen(Logger& lg) {
  console::Screen& screen = lg.con.screen;
  for (int k = 1; k <= 8; ++k) draw_softkey_label(lg, k);

  screen.set_cursor(19, 1);
  console::Print(screen).text(std::string(79, '-')).end();

  screen.set_cursor(1, 20);
  screen.reverse_video();
  console::Print(screen).text(kHeaderLine);
  screen.normal_video();

  // The band log file name stands for the band; the description follows in
  // the next print zone (column 15 for names of up to 13 characters).
  screen.set_cursor(2, 1);
  console::Print(screen).text(lg.band.file_name()).zone().text(lg.settings.description);
}

void show_multiplier_count(console::Screen& screen, int count) {
  screen.set_cursor(3, 1);
  // The count is narrowed to 16 bits for number_text, so it has to stay within 32767.
  console::Print(screen)
      .text("SECTIONS WORKED:  ")
      .text(console::number_text(static_cast<int16_t>(count)));
}

}  // namespace logger
