// The floor of the start-up benchmark: a program linked with ncurses that
// writes one byte and ends.
#include <curses.h>
#include <unistd.h>

// A reference into ncurses itself (not only the terminfo library), so that
// the program loads what a curses program loads.
WINDOW* (*volatile keep_ncurses)() = &initscr;

int main() { return write(STDOUT_FILENO, keep_ncurses != nullptr ? "x" : "?", 1) == 1 ? 0 : 1; }
