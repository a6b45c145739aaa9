#include "console/terminal/run_terminal.h"
#include "setup/setup_dialogue.h"

int main() { return console::run_on_terminal(setup::run_setup); }
