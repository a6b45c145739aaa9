// The messages keyed from the keyboard, 1 to 9, and the macros in them:
//
//   {MYCALL}  the station's call (--mycall)
//   {CALL}    the call of the contact being logged
//   {EXCH}    what the station sends (--my-exchange), its own macros filled in
//   {NR}      the serial number to send, at least three digits (007); only
//             with serial numbers on
//   {OP}      the operator's call
//   {RST}     5NN
//
// What a macro puts in loses the characters cwdaemon would act on (see
// without_cw_commands()); a message's own text is keyed as written, so
// that it may use cwdaemon's speed changes and prosigns.
//
// A messages file holds lines "N text" (N from 1 to 9, then blanks, then
// the text); blank lines and lines whose first character other than blanks
// is '#' are left out. It gives the whole set: a message it does not list
// is empty and keys nothing. Without a file the defaults below hold.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aids {

inline constexpr int kCwMessages = 9;

// What the messages and --my-exchange may rely on.
struct CwMessageSetup {
  // --my-exchange: its text, or nothing when it was not given.
  std::optional<std::string> my_exchange;
  // Serial numbers are on: {NR} is allowed.
  bool serials = false;
};

// The values of a message's macros at the moment it is keyed.
struct CwMacroValues {
  std::string_view my_call = {};
  std::string_view call = {};
  std::string_view op = {};
  int serial = 0;  // with serial numbers on
};

// A text with macros, taken apart once when it is read.
class CwTemplate {
 public:
  enum class Macro { kMyCall, kCall, kExch, kNr, kOp, kRst };
  // Nothing, with `error` set ("unknown macro {X}", ...), when `text`
  // holds a macro that is not known or not allowed by `setup` ({NR}
  // without serial numbers, {EXCH} without --my-exchange or inside it).
  static std::optional<CwTemplate> parse(std::string_view text, const CwMessageSetup& setup,
                                         bool in_exchange, std::string& error);

  // The text with its macros filled in; {EXCH} by `exchange`.
  std::string fill(const CwMacroValues& values, const CwTemplate* exchange) const;
  bool empty() const { return pieces_.empty(); }

 private:
  struct Piece {
    std::string literal;  // when no macro
    std::optional<Macro> macro;
  };
  std::vector<Piece> pieces_;
};

class CwMessages {
 public:
  // The built-in messages:
  //   1  CQ TEST {MYCALL} {MYCALL} TEST
  //   2  {CALL} {EXCH}        ({CALL} 5NN without --my-exchange)
  //   3  TU {MYCALL}
  //   4  {MYCALL}
  //   5  {CALL}
  //   6  AGN?
  //   7  {EXCH}               (5NN without --my-exchange)
  //   8  QRZ?
  //   9  {CALL}?
  // Nothing, with `error` set, when --my-exchange holds a macro that will
  // not do.
  static std::optional<CwMessages> defaults(const CwMessageSetup& setup, std::string& error);

  // The messages of a messages file's text. Nothing, with `error` set to
  // "line N: why", when a line is not a message, a message is given twice,
  // has no text or a character that is not printable ASCII, or a macro
  // will not do.
  static std::optional<CwMessages> parse(std::string_view text, const CwMessageSetup& setup,
                                         std::string& error);

  // The messages file at `path`; errors as parse(), "PATH line N: why",
  // or "cannot read PATH: why".
  static std::optional<CwMessages> load(const std::string& path, const CwMessageSetup& setup,
                                        std::string& error);

  // Whether message `n` (1-9) has text.
  bool has(int n) const;
  // Message `n` as it is to be keyed: its macros filled in; "" when it has
  // no text.
  std::string keyed(int n, const CwMacroValues& values) const;

 private:
  static std::optional<CwMessages> with_exchange(const CwMessageSetup& setup, std::string& error);
  std::array<std::optional<CwTemplate>, kCwMessages> messages_;
  std::optional<CwTemplate> exchange_;
};

}  // namespace aids
