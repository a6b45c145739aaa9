// Which program end a call raised, for tests: the run-time error report, the
// stop, the break and the normal end are all ProgramEnd exceptions.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/errors.h"

namespace console::testing {

// The program end `call` raised; nullopt when it returned.
inline std::optional<ProgramEnd> end_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const ProgramEnd& end) {
    return end;
  }
  return std::nullopt;
}

// The run-time error `call` raised; nullopt when it returned or ended the
// program in another way.
inline std::optional<Error> error_of(const std::function<void()>& call) {
  const std::optional<ProgramEnd> end = end_of(call);
  if (!end || end->kind != ProgramEnd::Kind::kError) return std::nullopt;
  return end->error;
}

// How `call` ended, in words: "returned", "normal end", "stop", "break", or
// the message of the run-time error it raised ("File not found").
inline std::string outcome_of(const std::function<void()>& call) {
  const std::optional<ProgramEnd> end = end_of(call);
  if (!end) return "returned";
  switch (end->kind) {
    case ProgramEnd::Kind::kNormal:
      return "normal end";
    case ProgramEnd::Kind::kStop:
      return "stop";
    case ProgramEnd::Kind::kBreak:
      return "break";
    case ProgramEnd::Kind::kError:
      break;
  }
  return std::string(error_message(end->error));
}

}  // namespace console::testing
