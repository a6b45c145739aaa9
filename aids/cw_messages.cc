/*
 * Turns message texts with macros in braces into the plain text to key. CwTemplate::parse() splits
 * a text once into literals and macros, so a bad macro is reported when messages are read and not
 * when one is keyed. defaults() and parse() of CwMessages both start from with_exchange(), which
 * prepares the station's exchange, and then fill the nine slots; load() reads a file and hands it
 * to parse(). keyed() later joins a slot's pieces with the values of the moment.
 */
#include "aids/cw_messages.h"

#include <cstdio>

#include "aids/cw_keyer.h"
#include "aids/data_file.h"

namespace aids {
namespace {

using Macro = CwTemplate::Macro;

struct MacroName {
  std::string_view name;
  Macro macro;
};
// Names are matched whole and by case, so {call} is unknown.
constexpr MacroName kMacros[] = {{"MYCALL", Macro::kMyCall}, {"CALL", Macro::kCall},
                                 {"EXCH", Macro::kExch},     {"NR", Macro::kNr},
                                 {"OP", Macro::kOp},         {"RST", Macro::kRst}};
// Used only in the error text and not derived from kMacros: a macro added there has to be added
// here too.
constexpr std::string_view kMacroList = "{MYCALL} {CALL} {EXCH} {NR} {OP} {RST}";

// Three is the least width, not the most: 7 gives "007" and 1234 gives "1234".
std::string serial_number(int serial) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", serial);
  return digits;
}

// A tab fails this test, as does each byte of a UTF-8 letter outside ASCII.
bool printable(std::string_view text) {
  for (const char c : text)
    if (c < ' ' || c > '~') return false;
  return true;
}

}  // namespace

// Each pass takes one piece off the front: "TU {MYCALL}" gives the literal "TU ", then the macro.
// Empty text gives a template without pieces, for which empty() is true. A '}' with no '{' before
// it stays literal.
std::optional<CwTemplate> CwTemplate::parse(std::string_view text, const CwMessageSetup& setup,
                                            bool in_exchange, std::string& error) {
  error.clear();
  CwTemplate t;
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    // With no '{' left `open` is npos, which is not 0 either, so the whole rest becomes one
    // literal.
    if (open != 0) {
      t.pieces_.push_back({std::string(text.substr(0, open)), std::nullopt});
      text.remove_prefix(open == std::string_view::npos ? text.size() : open);
      continue;
    }
    const std::size_t close = text.find('}');
    if (close == std::string_view::npos) {
      error = "a '{' without its '}'";
      return std::nullopt;
    }
    const std::string_view name = text.substr(1, close - 1);
    const MacroName* known = nullptr;
    for (const MacroName& m : kMacros)
      if (m.name == name) known = &m;
    if (known == nullptr) {
      error = "unknown macro {" + std::string(name) + "} (the macros are " +
              std::string(kMacroList) + ")";
      return std::nullopt;
    }
    if (known->macro == Macro::kNr && !setup.serials) {
      error = "{NR} needs serial numbers on";
      return std::nullopt;
    }
    // An exchange that named itself would have no end to its filling; refusing it here keeps the
    // nesting one level deep.
    if (known->macro == Macro::kExch && in_exchange) {
      error = "{EXCH} inside the exchange itself";
      return std::nullopt;
    }
    if (known->macro == Macro::kExch && !setup.my_exchange) {
      error = "{EXCH} needs the station's exchange given (--my-exchange)";
      return std::nullopt;
    }
    t.pieces_.push_back({"", known->macro});
    text.remove_prefix(close + 1);
  }
  return t;
}

// Literals go in unchanged, while the station's values pass through without_cw_commands(), so a
// '+' in a message still changes the speed but one in a call does not.
std::string CwTemplate::fill(const CwMacroValues& values, const CwTemplate* exchange) const {
  std::string text;
  for (const Piece& p : pieces_) {
    if (!p.macro) {
      text += p.literal;
      continue;
    }
    switch (*p.macro) {
      case Macro::kMyCall:
        text += without_cw_commands(values.my_call);
        break;
      case Macro::kCall:
        text += without_cw_commands(values.call);
        break;
      case Macro::kExch:
        // The exchange is filled first and filtered as a whole, its own literals included: "5NN
        // {NR}" with serial 7 gives "5NN 007", but "K2-X" gives "K2X". Null is passed on because
        // an exchange holds no {EXCH}.
        if (exchange != nullptr) text += without_cw_commands(exchange->fill(values, nullptr));
        break;
      case Macro::kNr:
        text += serial_number(values.serial);
        break;
      case Macro::kOp:
        text += without_cw_commands(values.op);
        break;
      case Macro::kRst:
        text += "5NN";
        break;
    }
  }
  return text;
}

std::optional<CwMessages> CwMessages::with_exchange(const CwMessageSetup& setup,
                                                    std::string& error) {
  error.clear();
  CwMessages m;
  // CwTemplate::parse() does not look at the characters of its literals, so they are checked
  // before it.
  if (setup.my_exchange && !printable(*setup.my_exchange)) {
    error =
        "the exchange '" + *setup.my_exchange + "' holds a character that is not printable ASCII";
    return std::nullopt;
  }
  // An exchange given as empty text still counts as given: {EXCH} is then allowed and adds
  // nothing.
  if (setup.my_exchange) {
    m.exchange_ = CwTemplate::parse(*setup.my_exchange, setup, /*in_exchange=*/true, error);
    if (!m.exchange_) {
      error = "the exchange '" + *setup.my_exchange + "': " + error;
      return std::nullopt;
    }
  }
  return m;
}

std::optional<CwMessages> CwMessages::defaults(const CwMessageSetup& setup, std::string& error) {
  std::optional<CwMessages> m = with_exchange(setup, error);
  if (!m) return std::nullopt;
  const bool exchange = setup.my_exchange.has_value();
  // Slot 0 is message 1. {EXCH} appears only when there is an exchange, and {NR} not at all, so
  // parse() has no ground to refuse one of these texts.
  const std::string_view texts[kCwMessages] = {"CQ TEST {MYCALL} {MYCALL} TEST",
                                               exchange ? "{CALL} {EXCH}" : "{CALL} 5NN",
                                               "TU {MYCALL}",
                                               "{MYCALL}",
                                               "{CALL}",
                                               "AGN?",
                                               exchange ? "{EXCH}" : "5NN",
                                               "QRZ?",
                                               "{CALL}?"};
  for (int i = 0; i < kCwMessages; ++i)
    m->messages_[i] = CwTemplate::parse(texts[i], setup, /*in_exchange=*/false, error);
  return m;
}

std::optional<CwMessages> CwMessages::parse(std::string_view text, const CwMessageSetup& setup,
                                            std::string& error) {
  std::optional<CwMessages> m = with_exchange(setup, error);
  if (!m) return std::nullopt;
  // The line each message was first given on; 0 means not yet, which works because lines count
  // from 1.
  std::array<int, kCwMessages> given_on = {};
  int line_number = 0;
  auto refuse = [&](const std::string& why) {
    error = "line " + std::to_string(line_number) + ": " + why;
    return std::nullopt;
  };
  while (!text.empty()) {
    // Blank and '#' lines are counted too, so the number in an error is the line's place in the
    // file.
    ++line_number;
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // A last line without a newline has `end` at npos; removing all that is left then ends the
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    const char digit = line.front();
    // "12 CQ" and "1CQ" fail here. A bare "3" passes, so that it gets the more exact "has no text"
    // below.
    const bool numbered =
        digit >= '1' && digit <= '9' && (line.size() == 1 || line[1] == ' ' || line[1] == '\t');
    if (!numbered) return refuse("not a message: a number from 1 to 9, a blank and its text");
    const int n = digit - '0';
    const std::string_view message = trimmed(line.substr(1));
    if (given_on[n - 1] != 0)
      return refuse("message " + std::to_string(n) + " is given twice (first on line " +
                    std::to_string(given_on[n - 1]) + ")");
    given_on[n - 1] = line_number;
    if (message.empty()) return refuse("message " + std::to_string(n) + " has no text");
    if (!printable(message))
      return refuse("message " + std::to_string(n) +
                    " holds a character that is not printable ASCII");
    m->messages_[n - 1] = CwTemplate::parse(message, setup, /*in_exchange=*/false, error);
    // The message is put together from `error` before refuse() overwrites it, so the macro's fault
    // is kept behind the line number.
    if (!m->messages_[n - 1]) return refuse("message " + std::to_string(n) + ": " + error);
  }
  error.clear();
  return m;
}

std::optional<CwMessages> CwMessages::load(const std::string& path, const CwMessageSetup& setup,
                                           std::string& error) {
  // The exchange's own faults are not the file's.
  if (!with_exchange(setup, error)) return std::nullopt;
  const std::optional<std::string> bytes = read_data_file(path, error);
  if (!bytes) return std::nullopt;
  std::optional<CwMessages> m = parse(*bytes, setup, error);
  // The exchange has already passed above, so what fails here starts with "line N:" and the path
  // goes in front of it.
  if (!m) error = path + " " + error;
  return m;
}

// The range test comes first because it guards the index. A message the file did not list has an
// empty slot.
bool CwMessages::has(int n) const {
  return n >= 1 && n <= kCwMessages && messages_[n - 1] && !messages_[n - 1]->empty();
}

// The result can be "" even when has() is true, as for {CALL} with no call entered;
// CwKeyer::send() ignores empty text.
std::string CwMessages::keyed(int n, const CwMacroValues& values) const {
  if (!has(n)) return "";
  return messages_[n - 1]->fill(values, exchange_ ? &*exchange_ : nullptr);
}

}  // namespace aids
