// Keys arrive as typed on every terminal. The programs run in a real
// pseudo-terminal and are sent the bytes that each kind of terminal sends
// for a key (from its terminfo entry and the xterm control sequence list),
// not tmux's key names, so that every encoding is tried whatever TERM the
// pane has: the keypad in application and numeric mode, Home and End in
// each of their forms, unknown sequences, Esc typed by hand, characters
// beyond ASCII in several locales, Ctrl-J.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/fakes.h"
#include "contest/testing/file_bytes.h"
#include "tests/tmux_session.h"

namespace {

using e2e::SessionOptions;
using e2e::TmuxSession;
using namespace std::chrono_literals;

// Keys typed by hand: far enough apart to be told from an escape sequence.
constexpr auto kHandTyped = 15ms;

using contest::testing::blocks;
using contest::testing::kMarker;

// A band log record of a contact in phone.
std::string record(const std::string& prefix, const std::string& suffix,
                   const std::string& exchange, const std::string& rst, const std::string& date,
                   const std::string& time, const std::string& op) {
  return contest::testing::Record{.prefix = prefix,
                                  .suffix = suffix,
                                  .exchange = exchange,
                                  .rst = rst,
                                  .date = date,
                                  .time = time,
                                  .op = op}
      .bytes();
}

// A contest of sections on bands 40 and 20; band 20 holds `entry`, or
// nothing, and the marker after it.
void write_contest(const console::testing::TempDir& dir, const std::string& entry = "") {
  dir.write("HAMDES.DAT",
            contest::testing::ContestFile{
                .description = "E2E KEYS CONTEST", .dupe_sheet_kind = 0, .bands = {"40", "20"}}
                .bytes());
  std::string marker = entry.empty() ? contest::testing::kBlankMarkerRecord : entry;
  marker[0] = kMarker;
  dir.write("HM20.DAT", blocks(entry + marker));
}

const std::string kK2ab = record("K2", "AB", "NNJ", "599", "01-14-85", "09:30", "");

// Stops the logger with F8 and waits for its end.
::testing::AssertionResult stop(TmuxSession& s) {
  s.press("F8");
  return s.wait_for_exit();
}

// Records of a band log file (its 128-byte block filler left out).
std::vector<std::string> records(const std::string& file) {
  std::vector<std::string> out;
  const std::size_t length = contest::testing::kRecordBytes;
  for (std::size_t at = 0; at + length <= file.size(); at += length) {
    out.push_back(file.substr(at, length));
    if (file[at] == kMarker) break;
  }
  return out;
}

// The demo's list of the keys so far (rows 12 and 13, 160 characters).
std::string key_history(const TmuxSession& s) {
  std::string first = s.row(12);
  first.resize(80, ' ');
  return first + s.row(13);
}

// ---------------------------------------------------------------------
// The key names the terminal demo shows for the bytes each terminal sends.

struct KeyCase {
  std::string bytes;
  std::string arrives;  // as the demo names it
};

// Sends each case as one write (one key) and checks the key the demo names.
void expect_keys(const std::string& term, const std::vector<KeyCase>& cases) {
  TmuxSession s("terminal_demo", SessionOptions().with_term(term));
  ASSERT_TRUE(s.wait_for("Press keys")) << term;
  int n = 0;
  for (const KeyCase& c : cases) {
    ++n;
    s.send_bytes(c.bytes);
    EXPECT_TRUE(s.wait_for_row(10, "Key " + std::to_string(n) + ": " + c.arrives, 3s))
        << "TERM=" << term << ", sent " << ::testing::PrintToString(c.bytes);
    if (::testing::Test::HasFailure()) return;
  }
}

// The keypad in application mode (ESC O p to ESC O y and the rest) and in
// numeric mode gives the characters printed on its keys, on every terminal
// type: under TERM=screen (tmux's usual TERM) keypad digits used to arrive
// as Esc, "O" and a letter, under xterm as Home, End and keys without a
// character.
TEST(KeypadKeys, GiveTheirCharactersInBothModes) {
  std::vector<KeyCase> application, numeric;
  for (char d = '0'; d <= '9'; ++d) {
    const std::string name = "Char " + std::to_string(static_cast<int>(d));
    application.push_back({std::string("\033O") + static_cast<char>('p' + (d - '0')), name});
    numeric.push_back({std::string(1, d), name});
  }
  const std::vector<KeyCase> operators = {
      {"\033On", "Char 46"},  // .
      {"\033Ok", "Char 43"},  // +
      {"\033Om", "Char 45"},  // -
      {"\033Oj", "Char 42"},  // *
      {"\033Oo", "Char 47"},  // /
      {"\033OM", "Char 13"},  // Enter
  };
  numeric.insert(numeric.end(), {{".", "Char 46"},
                                 {"+", "Char 43"},
                                 {"-", "Char 45"},
                                 {"*", "Char 42"},
                                 {"/", "Char 47"},
                                 {"\r", "Char 13"}});
  for (const char* term : {"xterm-256color", "screen", "rxvt", "vt220"}) {
    std::vector<KeyCase> all = application;
    all.insert(all.end(), operators.begin(), operators.end());
    all.insert(all.end(), numeric.begin(), numeric.end());
    expect_keys(term, all);
  }
  // The Linux console's application keypad: the digits, point and Enter as
  // on the others, "+" as ESC O l.
  std::vector<KeyCase> console = application;
  console.insert(console.end(),
                 {{"\033On", "Char 46"}, {"\033Ol", "Char 43"}, {"\033OM", "Char 13"}});
  console.insert(console.end(), numeric.begin(), numeric.end());
  expect_keys("linux", console);
}

// Home, End, Ins, Del, F1 to F10 and the arrows in every common encoding,
// whatever TERM says: End used to be refused in contest_setup under
// xterm-256color, which does not list ESC [4~.
TEST(EditingKeys, EveryEncodingWhateverTermSays) {
  const std::vector<KeyCase> cases = {
      {"\033[1~", "Home"},     {"\033[H", "Home"},       {"\033OH", "Home"},
      {"\033[7~", "Home"},     {"\033[4~", "End"},       {"\033[F", "End"},
      {"\033OF", "End"},       {"\033[8~", "End"},       {"\033[2~", "Ins"},
      {"\033[3~", "Del"},      {"\033[A", "Up"},         {"\033OA", "Up"},
      {"\033[B", "Down"},      {"\033OB", "Down"},       {"\033[C", "Right"},
      {"\033OC", "Right"},     {"\033[D", "Left"},       {"\033OD", "Left"},
      {"\033OP", "F1"},        {"\033OQ", "F2"},         {"\033OR", "F3"},
      {"\033OS", "F4"},        {"\033[11~", "F1"},       {"\033[12~", "F2"},
      {"\033[13~", "F3"},      {"\033[14~", "F4"},       {"\033[15~", "F5"},
      {"\033[[A", "F1"},       {"\033[[B", "F2"},        {"\033[[C", "F3"},
      {"\033[[D", "F4"},       {"\033[[E", "F5"},        {"\033[17~", "F6"},
      {"\033[18~", "F7"},      {"\033[19~", "F8"},       {"\033[20~", "F9"},
      {"\033[21~", "F10"},     {"\033[1;5H", "C-Home"},  {"\033[1;5F", "C-End"},
      {"\033[1;5D", "C-Left"}, {"\033[1;5C", "C-Right"}, {"\033[7^", "C-Home"},
      {"\033[8^", "C-End"},    {"\033Od", "C-Left"},     {"\033Oc", "C-Right"},
  };
  for (const char* term : {"xterm-256color", "screen", "linux"}) expect_keys(term, cases);
}

// A complete sequence the terminal layer does not know is one key without
// a character: ESC O z used to arrive as Esc, "O", "z" (the operator
// command with z typed).
TEST(UnknownSequences, AreOneKeyWithoutCharacter) {
  expect_keys("screen", {
                            {"\033Oz", "Other"},
                            {"\033[1;2A", "Other"},
                            {"\033[5~", "Other"},
                            {"\033[24~", "Other"},
                            {"\033[Z", "Other"},
                            {"a", "Char 97"},
                        });
}

// Keys with modifiers in the forms of xterm's modifyOtherKeys and of the
// kitty keyboard protocol are the keys they name; Ctrl-C used to arrive as
// an unknown key (ESC [27;5;99~) and not break.
TEST(ModifiedKeys, ArriveAsTheKeysTheyName) {
  expect_keys("xterm-256color", {
                                    {"\033[27;5;99~", "Char 3"},
                                    {"\033[99;5u", "Char 3"},
                                    {"\033[27;2;97~", "Char 65"},
                                    {"\033[97;2u", "Char 65"},
                                    {"\033[97u", "Char 97"},
                                    {"\033[27u", "Char 27"},
                                    {"\033[27;3;97~", "Other"},
                                });
}

// Ctrl-C in either form breaks at a question, as code 3 does.
TEST(ModifiedKeys, CtrlCBreaksInBothForms) {
  for (const char* ctrl_c : {"\033[27;5;99~", "\033[99;5u"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(ctrl_c)));
    TmuxSession s("terminal_demo", SessionOptions().with_args({"console"}));
    ASSERT_TRUE(s.wait_for("Name: "));
    s.type("ab");
    s.send_bytes(ctrl_c);
    ASSERT_TRUE(s.wait_for("*Break*"));
    ASSERT_TRUE(s.wait_for_exit());
    EXPECT_EQ(s.exit_status(), 1);
  }
}

// Esc and a letter typed by hand (keys tens of milliseconds apart) are Esc
// and that letter; the same bytes in one burst are the function key. Esc
// O P typed 5 to 15 ms apart used to be taken as F1 (undo), Esc O M as
// keypad Enter (commit).
TEST(EscapeTypedByHand, IsEscAndItsLetters) {
  TmuxSession s("terminal_demo", SessionOptions().with_term("xterm-256color"));
  ASSERT_TRUE(s.wait_for("Press keys"));
  int n = 0;
  for (const char* letter : {"P", "Q", "R", "S", "M"}) {
    const std::string bytes = std::string("\033O") + letter;
    s.send_bytes_apart(bytes, kHandTyped);
    n += 3;
    ASSERT_TRUE(s.wait_for_row(
        10, "Key " + std::to_string(n) + ": Char " + std::to_string(static_cast<int>(letter[0])),
        3s))
        << letter;
    EXPECT_NE(key_history(s).find("Char 27, Char 79, Char " + std::to_string(letter[0])),
              std::string::npos)
        << key_history(s);
    s.send_bytes(bytes);
    ++n;
    const std::string burst = letter[0] == 'M' ? "Char 13" : "F" + std::to_string(letter[0] - 'O');
    ASSERT_TRUE(s.wait_for_row(10, "Key " + std::to_string(n) + ": " + burst, 3s)) << letter;
  }
}

// ---------------------------------------------------------------------
// The logger: screens and band log file bytes.

// How the keypad keys of one terminal type and keypad mode are sent.
struct Keypad {
  const char* term;
  bool application;
  std::string digit(char d) const {
    return application ? std::string("\033O") + static_cast<char>('p' + (d - '0'))
                       : std::string(1, d);
  }
  std::string enter() const { return application ? "\033OM" : "\r"; }
};

// Types text where `#` marks a keypad digit (the next character) and `!`
// keypad Enter; every key is one write, as a terminal sends it.
void type_with_keypad(TmuxSession& s, const Keypad& k, const std::string& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '#') {
      s.send_bytes(k.digit(keys[++i]));
    } else if (keys[i] == '!') {
      s.send_bytes(k.enter());
    } else {
      s.send_bytes(std::string(1, keys[i]));
    }
  }
}

// The operator K1ABC and the contact W1AW 599 NNJ, typed on the main keys
// or with the keypad's digits and Enter: the band log file is the same,
// byte for byte. Under TERM=screen the keypad's 5 9 9 used to reach the
// operator field as ESC O u ESC O y ESC O y.
TEST(KeypadKeys, LogTheSameContactAsTheMainKeys) {
  const std::string expected = record("W1", "AW", "NNJ", "599", "01-15-85", "14:02", "K1ABC");

  auto log_contact = [&](const Keypad* keypad, const char* term) {
    console::testing::TempDir dir;
    write_contest(dir);
    TmuxSession s("logger", e2e::contest_session(dir.path(), e2e::Clock::kFrozen).with_term(term));
    EXPECT_TRUE(e2e::choose_band(s));
    s.press("F7");
    EXPECT_TRUE(s.wait_for_row(18, "ENTER YOUR CALL-SIGN:"));
    if (keypad != nullptr) {
      type_with_keypad(s, *keypad, "k#1abc!");
    } else {
      s.type("k1abc");
      s.press("Enter");
    }
    EXPECT_TRUE(s.wait_for_row(18, "NEW OPERATOR: K1ABC"));
    if (keypad != nullptr) {
      type_with_keypad(s, *keypad, "w#1aw #5#9#9 nnj");
    } else {
      s.type("w1aw 599 nnj");
    }
    EXPECT_TRUE(s.wait_for_row(23, "w1aw 599 nnj"));
    if (keypad != nullptr) {
      type_with_keypad(s, *keypad, "!");
    } else {
      s.press("Enter");
    }
    EXPECT_TRUE(s.wait_for_row(14, " 1  W1  AW      NNJ  599 PH 01-15-85 14:02"));
    EXPECT_TRUE(stop(s));
    return dir.read("HM20.DAT");
  };

  const std::string main_keys = log_contact(nullptr, "screen");
  const std::vector<std::string> logged = records(main_keys);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0], expected);
  EXPECT_EQ(logged[0].substr(contest::testing::kOperatorOffset, 13), "K1ABC        ");
  EXPECT_EQ(logged[1][0], kMarker);

  const Keypad keypads[] = {
      {"xterm-256color", true}, {"xterm-256color", false}, {"screen", true},
      {"screen", false},        {"linux", true},           {"linux", false},
  };
  for (const Keypad& k : keypads) {
    EXPECT_EQ(log_contact(&k, k.term), main_keys)
        << "TERM=" << k.term << (k.application ? ", application keypad" : ", numeric keypad");
  }
}

// Answers the band prompt (the line editor) with 2, the `refused` keys
// (each sent as one key) and 0, then Enter: the refused keys sound the
// warning tone and put nothing into the answer, so band 20 is chosen.
void answer_band_with_refused_keys(TmuxSession& s, const std::vector<std::string>& refused) {
  ASSERT_TRUE(s.wait_for_row(23, "ENTER NEW BAND:"));
  s.record_output();
  s.type("2");
  for (const std::string& key : refused) s.send_bytes(key);
  s.type("0");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for(std::string(79, '-'))) << "the band answer was not 20";
  EXPECT_TRUE(s.wait_for_output("\a")) << "no warning tone";
}

// Unknown sequences in the entry line are code 0 there (echoed as a blank
// glyph), never the operator command with letters typed; in the line
// editor they are refused with the warning tone and put nothing in.
TEST(UnknownSequences, NeitherRunCommandsNorTypeLetters) {
  console::testing::TempDir dir;
  write_contest(dir);
  TmuxSession s("logger",
                e2e::contest_session(dir.path(), e2e::Clock::kFrozen).with_term("screen"));
  ASSERT_NO_FATAL_FAILURE(answer_band_with_refused_keys(s, {"\033Oz", "\033[1;2A"}));

  s.send_bytes("\033Oz");
  s.type(" ");
  s.send_bytes("\033[1;2A");
  s.type(" w1aw ");
  ASSERT_TRUE(s.wait_for_row(18, " NO MATCH  NO MATCH   NO MATCH"));
  EXPECT_EQ(s.row(23), "    w1aw");
  EXPECT_TRUE(stop(s));
  EXPECT_EQ(dir.read("HM20.DAT"), blocks(contest::testing::kBlankMarkerRecord));
}

// Esc, O, P typed by hand start the operator command with P typed: the
// entry in the log stays. Sent as one burst, ESC O P is F1, which undoes it.
TEST(EscapeTypedByHand, RunsTheCommandOfItsLetter) {
  console::testing::TempDir dir;
  write_contest(dir, kK2ab);
  TmuxSession s("logger",
                e2e::contest_session(dir.path(), e2e::Clock::kFrozen).with_term("xterm-256color"));
  ASSERT_TRUE(e2e::choose_band(s));
  s.send_bytes_apart("\033OP", kHandTyped);
  ASSERT_TRUE(s.wait_for_row(18, "ENTER YOUR CALL-SIGN: P"));
  s.type("a3xyz");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(18, "NEW OPERATOR: PA3XYZ"));
  EXPECT_EQ(records(dir.read("HM20.DAT")).front(), kK2ab);

  s.send_bytes("\033OP");
  ASSERT_TRUE(s.wait_for("DELETED"));
  EXPECT_TRUE(stop(s));
  EXPECT_EQ(dir.read("HM20.DAT")[0], kMarker) << "F1 did not undo the entry";
}

// End in each of its encodings moves the line editor's cursor to the end
// of the line (contest_setup's first answer: abc, two steps left, End, X).
TEST(EditingKeys, EndInTheLineEditor) {
  for (const char* end : {"\033[4~", "\033[F", "\033OF", "\033[8~"}) {
    console::testing::TempDir dir;
    TmuxSession s("contest_setup", SessionOptions().in(dir.path()).with_term("xterm-256color"));
    ASSERT_TRUE(s.wait_for("Please type a one line description of the contest:"));
    s.type("abc");
    s.press({"Left", "Left"});  // in the cursor key mode the program set
    s.send_bytes(end);
    s.type("X");
    EXPECT_TRUE(s.wait_for_row(10, "abcX", 3s)) << ::testing::PrintToString(std::string(end));
  }
}

// Home in each of its encodings moves the cursor of the Esc F edit line to
// its start: there two steps right and N make the call prefix N2. Home
// used to do nothing there under xterm-256color.
TEST(EditingKeys, HomeInTheEditLine) {
  for (const char* home : {"\033[1~", "\033[H", "\033OH", "\033[7~"}) {
    const std::string name = ::testing::PrintToString(std::string(home));
    console::testing::TempDir dir;
    write_contest(dir, kK2ab);
    TmuxSession s(
        "logger",
        e2e::contest_session(dir.path(), e2e::Clock::kFrozen).with_term("xterm-256color"));
    ASSERT_TRUE(e2e::choose_band(s)) << name;
    s.send_bytes("\033F");
    ASSERT_TRUE(s.wait_for("EDIT WHAT ENTRY NUMBER?")) << name;
    s.type("1");
    s.press("Enter");
    ASSERT_TRUE(s.wait_until([](const std::vector<std::string>& rows) {
      return rows.size() >= 20 && rows[19].find("K2  AB") != std::string::npos;
    })) << name;
    s.send_bytes("\033[4~");  // End, then back
    s.send_bytes(home);
    s.send_bytes("\033[C");
    s.send_bytes("\033[C");
    s.type("N");
    s.press("Enter");
    EXPECT_TRUE(stop(s)) << name;
    const std::vector<std::string> r = records(dir.read("HM20.DAT"));
    ASSERT_FALSE(r.empty()) << name;
    const contest::testing::Record edited = contest::testing::record_of_bytes(r[0]);
    EXPECT_EQ(edited.prefix + edited.suffix, "N2  AB     ") << name;
  }
}

// A Latin-1 locale made for the test in `dir`, or "" when the system
// cannot make one.
std::string make_latin1_locale(const std::string& dir) {
  const std::string command =
      "localedef -f ISO-8859-1 -i en_US " + dir + "/en_US.ISO-8859-1 >/dev/null 2>&1 </dev/null";
  return std::system(command.c_str()) == 0 ? "en_US.ISO-8859-1" : "";
}

// Characters beyond ASCII in each locale: e acute typed is code page 437
// code 130 in the file; a byte the locale cannot decode (E9 in the C
// locale, or before a blank in UTF-8) is one key, and the keys after it
// arrive as typed. With LANG=C, "k2ab" followed by E9 20 35 39 39 20 in
// one burst used to show only "k2ab", and the operator cafe! typed with an
// E9 was stored as CAF.
TEST(Characters, UndecodableByteLosesNoKey) {
  console::testing::TempDir locales;
  const std::string latin1 = make_latin1_locale(locales.path());
  struct Case {
    const char* name;
    bool utf8;
    std::string locale;   // set over the harness's, when not empty
    std::string e_acute;  // the bytes typed for e acute
    const char* shown;    // e acute on the screen
  };
  std::vector<Case> cases = {
      {"UTF-8 locale, UTF-8 e acute", true, "", "\xc3\xa9", "\u00e9"},
      {"UTF-8 locale, byte E9", true, "", "\xe9", "\u00e9"},
      {"C locale, byte E9", false, "", "\xe9", "e"},
      // In the C locale (which decodes no byte beyond ASCII) UTF-8 is read
      // as UTF-8: e acute used to be two keys, two characters stored.
      {"C locale, UTF-8 e acute", false, "", "\xc3\xa9", "e"},
  };
  if (!latin1.empty()) cases.push_back({"Latin-1 locale, byte E9", false, latin1, "\xe9", "e"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::testing::TempDir dir;
    write_contest(dir);
    SessionOptions o = e2e::contest_session(dir.path(), e2e::Clock::kFrozen).with_term("screen");
    o.utf8 = c.utf8;
    if (!c.locale.empty()) {
      o.environment.insert(o.environment.end(),
                           {"LOCPATH=" + locales.path(), "LC_ALL=" + c.locale, "LANG=" + c.locale});
    }
    TmuxSession s("logger", o);
    ASSERT_TRUE(e2e::choose_band(s));
    s.press("F7");
    ASSERT_TRUE(s.wait_for_row(18, "ENTER YOUR CALL-SIGN:"));
    s.send_bytes("caf" + c.e_acute + "!");
    s.press("Enter");
    ASSERT_TRUE(s.wait_for_row(18, std::string("NEW OPERATOR: CAF") + c.shown + "!"));
    s.send_bytes("k2ab" + c.e_acute + " 599 ");
    ASSERT_TRUE(s.wait_for_row(23, std::string("k2ab") + c.shown + " 599"));
    EXPECT_TRUE(s.wait_for_row(17, std::string(24, ' ') + "599"));
    s.type("w1aw nnj");
    s.press("Enter");
    ASSERT_TRUE(s.wait_for_row(14, " 1  W1  AW      NNJ  599 PH 01-15-85 14:02"));
    EXPECT_TRUE(stop(s));
    const std::vector<std::string> r = records(dir.read("HM20.DAT"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], record("W1", "AW", "NNJ", "599", "01-15-85", "14:02", "CAF\x82!"));
  }
}

// A character the PC character set does not have (the euro sign, typed in
// UTF-8) is refused with the warning tone by the line editor of the
// questions and by the operator command, so it never stands as code 0 in a
// stored field: the operator CAF\u20acE used to be stored as CAF, code 0,
// E. On the entry line it is code 0, as any key without a character, and
// a word holding it is no value: the Field Day class 2A and a euro sign
// used to be stored with its code 0.
TEST(Characters, WithoutAPcGlyphNeverReachAStoredField) {
  console::testing::TempDir dir;
  dir.write("HAMDES.DAT",
            contest::testing::ContestFile{
                .description = "E2E KEYS CONTEST", .exchange_code = 9, .bands = {"40", "20"}}
                .bytes());
  dir.write("HM20.DAT", blocks(contest::testing::kBlankMarkerRecord));
  const std::string euro = "\xe2\x82\xac";
  TmuxSession s("logger",
                e2e::contest_session(dir.path(), e2e::Clock::kFrozen).with_term("screen"));
  ASSERT_NO_FATAL_FAILURE(answer_band_with_refused_keys(s, {euro}));
  s.press("F7");
  ASSERT_TRUE(s.wait_for_row(18, "ENTER YOUR CALL-SIGN:"));
  s.record_output();
  s.send_bytes("caf" + euro + "e");
  EXPECT_TRUE(s.wait_for_output("\a")) << "no warning tone";
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(18, "NEW OPERATOR: CAFE"));
  s.send_bytes("w1aw 599 nnj 2a" + euro + " 3b ");
  ASSERT_TRUE(s.wait_until([](const std::vector<std::string>& rows) {
    return rows[16].find("3B") != std::string::npos;  // row 17: the class's echo
  }));
  s.send_bytes("2a" + euro + " ");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 1  W1  AW      NNJ  3B  PH 01-15-85 14:02"));
  EXPECT_TRUE(stop(s));
  const std::vector<std::string> r = records(dir.read("HM20.DAT"));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], record("W1", "AW", "NNJ", "3B", "01-15-85", "14:02", "CAFE"));
}

// Ctrl-J is code 10, not Enter: the line editor refuses it with the warning
// tone, the entry line echoes it as a control code (a line end). It used
// to commit the contact.
TEST(CtrlJ, IsNotEnter) {
  console::testing::TempDir dir;
  write_contest(dir);
  TmuxSession s("logger",
                e2e::contest_session(dir.path(), e2e::Clock::kFrozen).with_term("screen"));
  ASSERT_NO_FATAL_FAILURE(answer_band_with_refused_keys(s, {"\n"}));

  s.type("w1aw 599 nnj ");
  ASSERT_TRUE(s.wait_for_row(23, "w1aw 599 nnj"));
  s.send_bytes("\n");
  // The echoed line end puts the cursor at the start of the next row.
  ASSERT_TRUE(s.wait_until(
      [&](const std::vector<std::string>&) { return s.cursor() == std::make_pair(24, 1); }));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(records(dir.read("HM20.DAT")).size(), 1u) << "Ctrl-J committed the contact";
  EXPECT_EQ(s.row(14), "");
  s.press("Enter");
  ASSERT_TRUE(s.wait_for_row(14, " 1  W1  AW      NNJ  599 PH 01-15-85 14:02"));
  EXPECT_TRUE(stop(s));
  EXPECT_EQ(records(dir.read("HM20.DAT")).front(),
            record("W1", "AW", "NNJ", "599", "01-15-85", "14:02", ""));
}

}  // namespace
