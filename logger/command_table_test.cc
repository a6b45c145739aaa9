#include "logger/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "logger/testing/typing_fixture.h"

namespace logger {
namespace {

// The key list of --help, to the byte.
TEST(CommandTable, HelpKeyList) {
  EXPECT_EQ(command_key_help(),
            "  F1  Esc U  undo the last entry        Esc E  delete an entry by number\n"
            "  F2  Esc M  mode PH / CW               Esc F  edit an entry in place\n"
            "  F3  Esc L  print the log              Esc W  print the prefix tally\n"
            "  F4  Esc D  print the dupe sheet       Esc H  program terminal user keys\n"
            "  F5  Esc N  new band                   Esc P  nothing\n"
            "  F6  Esc T  time mode AUTO / MANUAL    Esc 1-9  key CW message 1-9 (--cw)\n"
            "  F7  Esc O  new operator call sign     Esc +  CW 2 WPM faster (--cw)\n"
            "  F8  Esc S  stop                       Esc -  CW 2 WPM slower (--cw)\n"
            "                                        Esc Esc  stop the CW keying (--cw)\n");
}

std::string source_file(const std::string& name) {
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/" + name);
  EXPECT_TRUE(in) << name;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The README shows the same list, indented as a block.
TEST(CommandTable, ReadmeShowsTheHelpKeyList) {
  std::string block;
  std::istringstream help(command_key_help());
  for (std::string line; std::getline(help, line);) block += "  " + line + "\n";
  EXPECT_NE(source_file("README.md").find(block), std::string::npos) << block;
}

TEST(CommandTable, KeyNames) {
  EXPECT_EQ(CommandKey::key('U').name(), "U");
  EXPECT_EQ(CommandKey::keys('0', '9').name(), "0-9");
  EXPECT_EQ(CommandKey::key(27).name(), "Esc");
  EXPECT_TRUE(CommandKey::keys('0', '9').matches('5'));
  EXPECT_FALSE(CommandKey::keys('0', '9').matches('/'));
  EXPECT_FALSE(CommandKey::key('U').matches('u'));
}

// A key as the man page's LOGGING section lists it: the function key (0
// for none) and the key's name after Esc.
struct ListedKey {
  int function_key = 0;
  std::string key;
  bool operator==(const ListedKey&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ListedKey& k) {
  return out << "F" << k.function_key << " Esc " << k.key;
}

// The tags of the .TP entries of the LOGGING section, as ".BR F1 \", \"
// \"Esc U\"" or ".B Esc E".
std::vector<ListedKey> keys_in_man_page(const std::string& page) {
  std::vector<ListedKey> keys;
  std::istringstream in(page);
  const std::regex function_key(R"(\bF([0-9]+)\b)");
  const std::regex key(R"(Esc ([^"\s]+))");
  bool in_section = false;
  bool tag_next = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".SH", 0) == 0) in_section = line == ".SH LOGGING";
    if (!in_section) continue;
    if (line.rfind(".TP", 0) == 0) {
      tag_next = true;
      continue;
    }
    if (!tag_next) continue;
    tag_next = false;
    ListedKey listed;
    std::smatch m;
    if (std::regex_search(line, m, function_key)) listed.function_key = std::stoi(m[1]);
    // roff writes the minus sign a key is as "\-".
    if (std::regex_search(line, m, key))
      listed.key = std::regex_replace(std::string(m[1]), std::regex(R"(\\-)"), "-");
    keys.push_back(listed);
  }
  return keys;
}

// The fault this guards: a command key added to the table and not to the
// man page. The page lists every command, in the help's order: F1-F8,
// then the keys that are only typed.
TEST(CommandTable, ManPageListsEveryCommandKey) {
  const std::string page = source_file("docs/man/contest_logger.1.in");

  std::vector<ListedKey> function_keys, typed;
  for (const Command& c : command_table()) {
    if (c.function_key != 0) {
      function_keys.push_back({c.function_key, c.key.name()});
    } else {
      if (typed.size() < static_cast<std::size_t>(c.help_row)) typed.resize(c.help_row);
      typed[c.help_row - 1] = {0, c.key.name()};
    }
  }
  std::sort(function_keys.begin(), function_keys.end(),
            [](const ListedKey& a, const ListedKey& b) { return a.function_key < b.function_key; });
  std::vector<ListedKey> expected = function_keys;
  expected.insert(expected.end(), typed.begin(), typed.end());

  EXPECT_EQ(keys_in_man_page(page), expected);
}

// A table with keys of the kinds still to come: Esc and a digit, Esc Esc,
// and a function key that only an option offers.
bool option_given = false;
std::vector<uint8_t> keys_run;

const Command kKeysToCome[] = {
    {.key = CommandKey::keys('0', '9'),
     .help = "send message",
     .help_row = 1,
     .enabled = [](const OperatingAids&) { return option_given; },
     .run = [](Logger&, uint8_t key) { keys_run.push_back(key); }},
    {.key = CommandKey::key(27),
     .help = "abort",
     .help_row = 2,
     .run = [](Logger&, uint8_t key) { keys_run.push_back(key); }},
    {.key = CommandKey::key('K'),
     .function_key = 3,
     .label = {.upper = "3: KEYER", .lower = "  SEND  "},
     .help = "keyer",
     .enabled = [](const OperatingAids&) { return option_given; },
     .run = [](Logger&, uint8_t key) { keys_run.push_back(key); }},
};

TEST(CommandTable, KeysOfARunAndCommandsOfAnOption) {
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option ? "option given" : "no option");
    option_given = option;
    keys_run.clear();
    testing::TypingFixture f;
    Logger& lg = f.lg;

    EXPECT_EQ(run_command(kKeysToCome, lg, '7'), option);
    EXPECT_FALSE(run_command(kKeysToCome, lg, '/'));
    EXPECT_TRUE(run_command(kKeysToCome, lg, 27));
    EXPECT_EQ(run_command(kKeysToCome, lg, 'K'), option);
    const std::vector<uint8_t> expected =
        option ? std::vector<uint8_t>{'7', 27, 'K'} : std::vector<uint8_t>{27};
    EXPECT_EQ(keys_run, expected);

    // The function key and its label are there only with the option.
    define_function_keys(kKeysToCome, lg.con.keyboard, lg.aids);
    EXPECT_EQ(lg.con.keyboard.function_key(3), option ? "\x1bK" : "");
    const SoftkeyLabels labels = softkey_labels(kKeysToCome, lg.aids);
    EXPECT_EQ(labels[2].upper, option ? "3: KEYER" : "");
    for (int k : {1, 2, 4, 5, 6, 7, 8}) {
      EXPECT_EQ(lg.con.keyboard.function_key(k), "") << k;
      EXPECT_EQ(labels[static_cast<std::size_t>(k - 1)].upper, "") << k;
    }
  }
}

}  // namespace
}  // namespace logger
