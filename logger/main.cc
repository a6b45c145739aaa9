#include "console/terminal/run_terminal.h"
#include "logger/logger.h"

int main() { return console::run_on_terminal(logger::run_logger); }
