// The fixed parts of the logging screen: header line, band line, separator
// line and the eight softkey labels.
#pragma once

namespace console {
class Screen;
}

namespace logger {

struct Logger;

// Softkey labels 1-8, separator, header line, band line (the screen has just
// been cleared).
void draw_logging_screen(Logger& lg);

// Label k (1-8) at row 24/25, column 2 + 10 * (k - 1), in reverse video.
void draw_softkey_label(Logger& lg, int k);

// Row 3, column 1: "SECTIONS WORKED:  " and the count in signed form.
void show_multiplier_count(console::Screen& screen, int count);

}  // namespace logger
