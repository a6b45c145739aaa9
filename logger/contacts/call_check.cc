#include "logger/contacts/call_check.h"

#include <string>

#include "console/numbers.h"
#include "contest/log_line.h"
#include "logger/contacts/call_index.h"
#include "logger/logger.h"

namespace logger {

static_assert(kNoMatchLine.size() == 40);

CallSplit split_call(std::string_view word, int digits) {
  CallSplit split;
  const std::size_t n = word.size();

  // The prefix runs up to and including the character that uses up the
  // digit count; every character that sorts before "A" counts as one.
  // Positions past the end of the word are empty texts, which also sort
  // before "A".
  std::string prefix;
  std::size_t i = 1;
  bool stopped = false;
  for (i = 1; i <= 4; ++i) {
    if (i <= n) prefix.push_back(word[i - 1]);
    if (i > n || static_cast<unsigned char>(word[i - 1]) < 'A') --digits;
    if (digits <= 0) {
      stopped = true;
      break;
    }
  }
  if (!stopped) return split;  // kCleared

  prefix.resize(4, ' ');
  split.prefix = prefix;
  if (i >= n) {
    split.outcome = CallSplit::Outcome::kPrefixOnly;
    return split;
  }

  std::string suffix(word.substr(i));
  if (suffix.size() == 1) {
    suffix += "  ";
  } else if (suffix.size() == 2) {
    suffix += " ";
  } else if (word.find('/') != std::string_view::npos) {
    // A slash within the first three characters of the suffix is pushed to
    // position 4, so the designator stays out of the call key.
    for (std::size_t j = 0; j < 3 && j < suffix.size(); ++j) {
      if (suffix[j] == '/') suffix.insert(j, 1, ' ');
    }
    if (suffix.size() < kMaxSuffixLength) suffix.resize(kMaxSuffixLength, ' ');
  }
  if (suffix.size() > kMaxSuffixLength) suffix.resize(kMaxSuffixLength);
  split.suffix = suffix;
  split.outcome = CallSplit::Outcome::kSearch;
  return split;
}

void check_call_sign(Logger& lg) {
  const CallSplit split = split_call(lg.word.text, lg.word.digits);
  lg.contact.prefix = split.prefix;
  lg.contact.suffix = split.suffix;
  if (split.outcome != CallSplit::Outcome::kSearch) return;

  const SearchResult found =
      lg.index.search(lg.contact.prefix, lg.contact.suffix, lg.log, lg.suffix_first());

  console::Screen& screen = lg.con.screen;
  screen.set_cursor(17, 10);
  screen.set_colour(16, 7);
  lg.con.print().text(contest::call_display_form(lg.contact.prefix, lg.contact.suffix));
  screen.normal_video();

  screen.set_cursor(18, 1);
  screen.set_colour(23, 0);
  if (found.match == 0) {
    lg.con.print().text(kNoMatchLine);
    screen.normal_video();
    return;
  }
  const int entry = lg.index.entry_at(found.match);
  lg.con.print()
      .text("DUPE DUPE AT ")
      .text(lg.log.line(entry).when())
      .text(" (")
      .text(console::number_text(static_cast<int16_t>(entry)))
      .text(")      ");
  screen.normal_video();
  lg.con.print().text("\a\a\a\a");
}

}  // namespace logger
