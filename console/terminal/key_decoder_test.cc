#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace console::terminal {
namespace {

using namespace std::chrono_literals;
using Code = Key::Code;
using Clock = KeyDecoder::Clock;

// A character key as the character ("a"), or "#" and its code ("#13");
// other keys by their names ("F1", "Other").
std::string name(const Key& k) {
  if (k.code != Code::kChar) return key_name(k);
  if (k.ch > 32 && k.ch < 127) return std::string(1, static_cast<char>(k.ch));
  return "#" + std::to_string(k.ch);
}

// One read from the terminal: its bytes and when it arrived, in
// milliseconds from the first.
struct Read {
  std::string bytes;
  int at_ms = 0;
};

// The keys the reads decode to, each named ("a", "#13" for code 13, "F1",
// "Other"), separated by blanks; held-back bytes are taken long after the
// last read.
std::string decode(const std::vector<Read>& reads, KeyDecoder::Options options = {}) {
  KeyDecoder d(options);
  const Clock::time_point start{};
  std::string out;
  auto drain = [&] {
    while (std::optional<Key> k = d.next()) out += (out.empty() ? "" : " ") + name(*k);
  };
  int last = 0;
  for (const Read& r : reads) {
    d.feed(r.bytes, start + std::chrono::milliseconds(r.at_ms));
    drain();
    last = r.at_ms;
  }
  d.expire(start + std::chrono::milliseconds(last + 1000));
  drain();
  EXPECT_FALSE(d.deadline()) << "bytes still held after they expired";
  return out;
}

std::string decode(const std::string& burst, KeyDecoder::Options options = {}) {
  return decode(std::vector<Read>{{burst, 0}}, options);
}

struct Case {
  const char* bytes;  // one burst, as the terminal sends a key
  const char* keys;
};

void expect_cases(const char* terminal, const std::vector<Case>& cases,
                  KeyDecoder::Options options = {}) {
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes, options), c.keys)
        << terminal << ": " << ::testing::PrintToString(std::string(c.bytes));
  }
}

// The function and editing keys of each terminal, as its terminfo entry
// (infocmp) and the xterm control sequence list give them.
TEST(KeyDecoder, FunctionAndEditingKeysOfEachTerminal) {
  expect_cases("xterm",
               {
                   {"\033OP", "F1"},         {"\033OQ", "F2"},       {"\033OR", "F3"},
                   {"\033OS", "F4"},         {"\033[15~", "F5"},     {"\033[17~", "F6"},
                   {"\033[18~", "F7"},       {"\033[19~", "F8"},     {"\033[20~", "F9"},
                   {"\033[21~", "F10"},      {"\033OH", "Home"},     {"\033OF", "End"},
                   {"\033[H", "Home"},       {"\033[F", "End"},      {"\033[2~", "Ins"},
                   {"\033[3~", "Del"},       {"\033OA", "Up"},       {"\033OB", "Down"},
                   {"\033OC", "Right"},      {"\033OD", "Left"},     {"\033[A", "Up"},
                   {"\033[B", "Down"},       {"\033[C", "Right"},    {"\033[D", "Left"},
                   {"\033[1;5H", "C-Home"},  {"\033[1;5F", "C-End"}, {"\033[1;5D", "C-Left"},
                   {"\033[1;5C", "C-Right"},
               });
  // screen and tmux: Home and End as ESC [1~ and ESC [4~.
  expect_cases("screen", {{"\033[1~", "Home"}, {"\033[4~", "End"}, {"\033OP", "F1"}});
  expect_cases("rxvt", {
                           {"\033[11~", "F1"},
                           {"\033[12~", "F2"},
                           {"\033[13~", "F3"},
                           {"\033[14~", "F4"},
                           {"\033[15~", "F5"},
                           {"\033[7~", "Home"},
                           {"\033[8~", "End"},
                           {"\033[7^", "C-Home"},
                           {"\033[8^", "C-End"},
                           {"\033Od", "C-Left"},
                           {"\033Oc", "C-Right"},
                       });
  expect_cases("linux", {
                            {"\033[[A", "F1"},
                            {"\033[[B", "F2"},
                            {"\033[[C", "F3"},
                            {"\033[[D", "F4"},
                            {"\033[[E", "F5"},
                            {"\033[17~", "F6"},
                            {"\033[21~", "F10"},
                            {"\033[1~", "Home"},
                            {"\033[4~", "End"},
                        });
  expect_cases("vt220", {{"\033OP", "F1"}, {"\033[17~", "F6"}, {"\033[2~", "Ins"}});
}

// The numeric keypad in application mode gives the characters printed on
// its keys, whichever terminal sends them (vt100, xterm, rxvt, screen:
// ESC O p to ESC O y, ESC O M, ESC O n, ESC O k, ESC O m, ESC O j, ESC O o;
// the Linux console the same but ESC O l for "+").
TEST(KeyDecoder, ApplicationKeypadGivesItsCharacters) {
  std::string digits;
  for (char f = 'p'; f <= 'y'; ++f) digits += std::string("\033O") + f;
  EXPECT_EQ(decode(digits), "0 1 2 3 4 5 6 7 8 9");
  expect_cases("xterm", {
                            {"\033OM", "#13"},
                            {"\033On", "."},
                            {"\033Ok", "+"},
                            {"\033Om", "-"},
                            {"\033Oj", "*"},
                            {"\033Oo", "/"},
                            {"\033OX", "="},
                            {"\033Ol", ","},
                        });
  KeyDecoder::Options linux_console;
  linux_console.linux_console = true;
  expect_cases("linux", {{"\033Ol", "+"}, {"\033Op", "0"}, {"\033On", "."}, {"\033OM", "#13"}},
               linux_console);
  // In numeric mode the keypad sends plain characters and carriage return.
  EXPECT_EQ(decode("599\r"), "5 9 9 #13");
}

// A complete sequence that names no key the programs know is one key
// without a character, however it is built.
TEST(KeyDecoder, UnknownSequencesAreOneKeyWithoutCharacter) {
  expect_cases("any", {
                          {"\033[1;2A", "Other"},   // Shift-Up
                          {"\033[5~", "Other"},     // Page Up
                          {"\033[24~", "Other"},    // F12
                          {"\033[1;2P", "Other"},   // Shift-F1
                          {"\033[15;5~", "Other"},  // Ctrl-F5
                          {"\033[2$", "Other"},     // rxvt Shift-Ins
                          {"\033[a", "Other"},      // rxvt Shift-Up
                          {"\033[Z", "Other"},      // Shift-Tab
                          {"\033[E", "Other"},      // keypad 5, Num Lock off (xterm)
                          {"\033[G", "Other"},      // keypad 5, Num Lock off (Linux)
                          {"\033OE", "Other"},      // keypad 5 in application mode
                          {"\033Oz", "Other"},      // an ESC O letter of no terminal
                          {"\033[?1;2c", "Other"},  // a terminal's answer to a query
                          {"\033[200~", "Other"},   // start of a bracketed paste
                          {"\033[[Z", "Other"},     // no Linux console key
                          {"\033[1;5A", "Other"},   // Ctrl-Up
                          {"\033[>0;276;0c", "Other"},
                      });
  // The keys after an unknown sequence arrive as typed.
  EXPECT_EQ(decode("\033Oza\033[5~b"), "Other a Other b");
}

// Esc is told from a sequence by time: bytes that arrive kSequenceGap or
// more after the ones before them start afresh.
TEST(KeyDecoder, EscapeTypedByHandIsEscAndItsLetter) {
  struct Timed {
    const char* name;
    std::vector<Read> reads;
    const char* keys;
  };
  const Timed cases[] = {
      {"F1 in one read", {{"\033OP", 0}}, "F1"},
      {"Esc O P typed 20 ms apart", {{"\033", 0}, {"O", 20}, {"P", 40}}, "#27 O P"},
      {"Esc O P typed 5 ms apart", {{"\033", 0}, {"O", 5}, {"P", 10}}, "#27 O P"},
      {"Esc, then O P together", {{"\033", 0}, {"OP", 20}}, "#27 O P"},
      {"Esc O together, then P", {{"\033O", 0}, {"P", 20}}, "#27 O P"},
      {"Esc [ A typed", {{"\033", 0}, {"[", 30}, {"A", 60}}, "#27 [ A"},
      {"F1 on a slow serial line", {{"\033", 0}, {"O", 1}, {"P", 2}}, "F1"},
      {"Home split 4 ms apart", {{"\033[", 0}, {"1~", 4}}, "Home"},
      {"Esc alone", {{"\033", 0}}, "#27"},
      {"Esc twice", {{"\033\033", 0}}, "#27 #27"},
      {"Esc and a command letter at once", {{"\033M", 0}}, "#27 M"},
      {"Esc O Esc S at once", {{"\033O\033S", 0}}, "#27 O #27 S"},
      {"Esc then Up", {{"\033\033[A", 0}}, "#27 Up"},
      {"sequence cut by a control code", {{"\033[1;\r", 0}}, "Other #13"},
      {"sequence cut by the end of the reads", {{"\033[1;", 0}}, "Other"},
      {"Linux F-key cut short", {{"\033[[", 0}}, "Other"},
  };
  for (const Timed& c : cases) EXPECT_EQ(decode(c.reads), c.keys) << c.name;
}

// On a slow serial line the bytes of one key arrive a character time
// apart: the gap that ends a sequence is three character times, never
// less than on a fast line. At 1200 baud ESC O P used to be Esc and the O
// command.
TEST(KeyDecoder, SequenceGapFollowsTheLineSpeed) {
  using std::chrono::microseconds;
  struct Speed {
    long baud;
    int bits;
    microseconds gap;
  };
  const Speed speeds[] = {
      {38400, 10, microseconds(5000)},  // a pseudo-terminal: as fast as ever
      {9600, 10, microseconds(5000)},  {2400, 10, microseconds(12500)},
      {1200, 10, microseconds(25000)}, {300, 11, microseconds(110000)},
      {0, 10, microseconds(5000)},  // not known
  };
  for (const Speed& sp : speeds)
    EXPECT_EQ(KeyDecoder::sequence_gap(sp.baud, sp.bits), sp.gap) << sp.baud << " baud";

  KeyDecoder::Options at_1200;
  at_1200.sequence_gap = KeyDecoder::sequence_gap(1200, 10);
  // 8.3 ms a character; typed by hand, Esc and O are much further apart.
  EXPECT_EQ(decode({{"\033", 0}, {"O", 9}, {"P", 18}}, at_1200), "F1");
  EXPECT_EQ(decode({{"\033", 0}, {"[", 9}, {"1", 18}, {"5", 27}, {"~", 36}}, at_1200), "F5");
  EXPECT_EQ(decode({{"\033", 0}, {"O", 60}, {"P", 120}}, at_1200), "#27 O P");
  EXPECT_EQ(decode({{"\033", 0}, {"O", 9}, {"P", 18}}), "#27 O P");  // fast line: typed
}

// Keys with modifiers as xterm's modifyOtherKeys (ESC [27;m;c~) and the
// kitty keyboard protocol (ESC [c;mu) send them: Ctrl-C is code 3 and
// breaks, as it did before these modes; a Ctrl or Shift key the editor has
// no use for is one key without a character, never Esc and letters.
TEST(KeyDecoder, ModifiedKeysInTodaysForms) {
  const std::vector<Case> cases = {
      {"\033[27;5;99~", "#3"},      // Ctrl-c
      {"\033[27;6;67~", "#3"},      // Ctrl-Shift-C
      {"\033[27;5;106~", "#10"},    // Ctrl-j: Ctrl-J, not Enter
      {"\033[27;2;97~", "A"},       // Shift-a
      {"\033[27;2;33~", "!"},       // Shift-1 as xterm names it
      {"\033[27;1;97~", "a"},       // no modifier
      {"\033[27;5;13~", "Other"},   // Ctrl-Enter
      {"\033[27;3;97~", "Other"},   // Alt-a
      {"\033[27;2;13~", "Other"},   // Shift-Enter
      {"\033[99;5u", "#3"},         // kitty: Ctrl-c
      {"\033[99;69u", "#3"},        // with Caps Lock on
      {"\033[99;133u", "#3"},       // with Num Lock on
      {"\033[97;2u", "A"},          // Shift-a
      {"\033[97u", "a"},            // unmodified
      {"\033[27u", "#27"},          // Esc
      {"\033[13u", "#13"},          // Enter
      {"\033[9u", "#9"},            // Tab
      {"\033[127u", "#8"},          // Backspace
      {"\033[233u", "#130"},        // e acute
      {"\033[8364u", "No glyph"},   // the euro sign
      {"\033[57399u", "No glyph"},  // a keypad key's private code
      {"\033[9;2u", "Other"},       // Shift-Tab
      {"\033[97;9u", "Other"},      // Super-a
      {"\033[27;5~", "Other"},      // no character
      {"\033[u", "Other"},
  };
  expect_cases("modified keys", cases);
}

TEST(KeyDecoder, DeadlineHoldsBackOnlyWhatMayGoOn) {
  KeyDecoder d;
  const Clock::time_point t{};
  d.feed("a\033", t);
  EXPECT_EQ(name(*d.next()), "a");
  EXPECT_FALSE(d.next());
  ASSERT_TRUE(d.deadline());
  EXPECT_EQ(*d.deadline(), t + KeyDecoder::kSequenceGap);
  d.expire(t + KeyDecoder::kSequenceGap - 1ms);  // too early: still held
  EXPECT_FALSE(d.next());
  d.expire(t + KeyDecoder::kSequenceGap);
  EXPECT_EQ(name(*d.next()), "#27");
  EXPECT_FALSE(d.deadline());
}

// Control codes arrive as their codes: carriage return is Enter, line feed
// is Ctrl-J (never Enter), DEL and 8 are Backspace.
TEST(KeyDecoder, ControlCodes) {
  EXPECT_EQ(decode(std::string("\r\n\x7f\x08\x03\t\x0e", 7) + std::string(1, '\0')),
            "#13 #10 #8 #8 #3 #9 #14 #0");
}

class LocaleKeys : public ::testing::Test {
 protected:
  void TearDown() override {
    for (locale_t l : made_) freelocale(l);
  }
  KeyDecoder::Options in(const char* locale) {
    KeyDecoder::Options o;
    o.locale = newlocale(LC_CTYPE_MASK, locale, static_cast<locale_t>(0));
    if (o.locale != static_cast<locale_t>(0)) made_.push_back(o.locale);
    return o;
  }
  std::vector<locale_t> made_;
};

// Characters beyond ASCII are decoded by the locale and kept as their code
// page 437 codes (e acute is 130); a byte the locale cannot decode is one
// key, its Latin-1 character where code page 437 has it, and nothing after
// it is lost.
TEST_F(LocaleKeys, CharactersAndUndecodableBytes) {
  KeyDecoder::Options utf8 = in("C.UTF-8");
  ASSERT_NE(utf8.locale, static_cast<locale_t>(0));
  KeyDecoder::Options c = in("C");
  ASSERT_NE(c.locale, static_cast<locale_t>(0));
  KeyDecoder::Options c_ascii = c;
  c_ascii.ascii_locale = true;
  struct LocaleCase {
    const char* name;
    KeyDecoder::Options options;
    std::vector<Read> reads;
    const char* keys;
  };
  const LocaleCase cases[] = {
      {"UTF-8 e acute", utf8, {{"caf\xc3\xa9!", 0}}, "c a f #130 !"},
      {"UTF-8 split in two reads", utf8, {{"\xc3", 0}, {"\xa9", 2}}, "#130"},
      {"UTF-8 lead byte then a blank", utf8, {{"k2ab\xe9 599 ", 0}}, "k 2 a b #130 #32 5 9 9 #32"},
      {"UTF-8 lead byte alone", utf8, {{"\xe9", 0}, {"x", 20}}, "#130 x"},
      {"UTF-8 lone continuation byte", utf8, {{"\x80z", 0}}, "No glyph z"},
      {"UTF-8 byte of no Latin-1 letter", utf8, {{"\xc3z", 0}}, "No glyph z"},
      {"UTF-8 euro sign", utf8, {{"\xe2\x82\xac", 0}}, "No glyph"},
      {"UTF-8 box drawing", utf8, {{"\xe2\x95\x90", 0}}, "#205"},
      // Characters whose code page 437 glyph stands for a control code
      // must not act as the control key (a typed note as Enter).
      {"UTF-8 note glyph", utf8, {{"\xe2\x99\xaa", 0}}, "No glyph"},
      {"UTF-8 left arrow glyph", utf8, {{"\xe2\x86\x90", 0}}, "No glyph"},
      {"C locale e acute byte", c, {{"caf\xe9!", 0}}, "c a f #130 !"},
      {"C locale burst after k2ab", c, {{"k2ab\xe9 599 ", 0}}, "k 2 a b #130 #32 5 9 9 #32"},
      {"C locale UTF-8 bytes, bytes taken one by one", c, {{"\xc3\xa9", 0}}, "No glyph No glyph"},
      // The C locale as the terminal finds it: UTF-8 is read as UTF-8, and
      // a byte that is not valid UTF-8 as before.
      {"C locale UTF-8 e acute", c_ascii, {{"caf\xc3\xa9!", 0}}, "c a f #130 !"},
      {"C locale UTF-8 split in two reads", c_ascii, {{"\xc3", 0}, {"\xa9", 2}}, "#130"},
      {"C locale UTF-8 euro sign is one key", c_ascii, {{"\xe2\x82\xac", 0}}, "No glyph"},
      {"C locale Latin-1 byte before a blank",
       c_ascii,
       {{"k2ab\xe9 599 ", 0}},
       "k 2 a b #130 #32 5 9 9 #32"},
      {"C locale Latin-1 byte alone", c_ascii, {{"\xe9", 0}, {"x", 20}}, "#130 x"},
      {"C locale overlong form", c_ascii, {{"\xc0\x80", 0}}, "No glyph No glyph"},
      {"C locale surrogate", c_ascii, {{"\xed\xa0\x80", 0}}, "#161 #255 No glyph"},
  };
  for (const LocaleCase& lc : cases) EXPECT_EQ(decode(lc.reads, lc.options), lc.keys) << lc.name;
}

// A Latin-1 locale decodes its own bytes: e acute is 130 as in UTF-8. The
// locale is made for the test with localedef when the system can.
TEST_F(LocaleKeys, Latin1LocaleStoresCodePage437Codes) {
  char dir[] = "/tmp/latin1-locale-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string target = std::string(dir) + "/en_US.ISO-8859-1";
  const std::string command =
      "localedef -f ISO-8859-1 -i en_US " + target + " >/dev/null 2>&1 </dev/null";
  const bool made = std::system(command.c_str()) == 0;
  const char* old_path = std::getenv("LOCPATH");
  const std::string saved = old_path != nullptr ? old_path : "";
  setenv("LOCPATH", dir, 1);
#if defined(__SANITIZE_ADDRESS__)
  // The C library keeps the locale path it took from LOCPATH until the
  // process ends; that is no leak of the code under test.
  __lsan_disable();
#endif
  KeyDecoder::Options latin1 = made ? in("en_US.ISO-8859-1") : KeyDecoder::Options{};
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  if (old_path != nullptr) {
    setenv("LOCPATH", saved.c_str(), 1);
  } else {
    unsetenv("LOCPATH");
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (latin1.locale == static_cast<locale_t>(0)) {
    GTEST_SKIP() << "no Latin-1 locale could be made (localedef and the locales package)";
  }
  EXPECT_EQ(decode("caf\xe9!", latin1), "c a f #130 !");
  EXPECT_EQ(decode("\xc7\xfc\xb0", latin1), "#128 #129 #248");  // C cedilla, u umlaut, degree
  EXPECT_EQ(decode("\xa4", latin1), "No glyph");                // the currency sign
}

}  // namespace
}  // namespace console::terminal
