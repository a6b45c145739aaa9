#include "cleanup/log_cleanup.h"
#include "console/terminal/run_terminal.h"

int main() { return console::run_on_terminal(run_cleanup); }
