// Commands that change logged entries: delete (E), undo (U) and edit (F).
#pragma once

#include <string>

namespace logger {

struct Logger;

void delete_command(Logger& lg);
void undo_command(Logger& lg);
void edit_command(Logger& lg);

// Removes entry n (1..last): the last entry moves into number n and the
// marker follows the new last entry. The band log file is open. Returns the
// call display form of the removed entry.
std::string remove_entry(Logger& lg, int n);

}  // namespace logger
