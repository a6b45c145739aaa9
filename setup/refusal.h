// A setup run that refuses to go on before it has changed anything: it says
// why on the screen and ends with exit status 1.
#pragma once

#include <string>
#include <utility>

#include "console/errors.h"

namespace setup {

struct Refusal {
  std::string message;
  // Empty for a notice that stands alone; otherwise the message stands as
  // a run-time error report with this location.
  std::string location;
};

[[noreturn]] inline void refuse(std::string message) { throw Refusal{std::move(message), {}}; }

[[noreturn]] inline void refuse_with_report(
    std::string message, console::SourceLocation where = console::SourceLocation::current()) {
  throw Refusal{std::move(message), console::location_text(where)};
}

}  // namespace setup
