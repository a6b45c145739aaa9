// A Cabrillo 3.0 reader that checks a log as a contest sponsor's robot
// does, written from the format's definition alone and sharing nothing with
// the writer:
//
// - lines "TAG: value" ended by CR LF, START-OF-LOG: 3.0 the first and
//   END-OF-LOG: the last; each tag one of the format's (or X-anything);
// - CALLSIGN, CONTEST and CATEGORY-OPERATOR there; each category one of
//   the values the format lists; CLAIMED-SCORE a number, GRID-LOCATOR a
//   grid square, at most 6 ADDRESS lines of at most 45 characters; no tag
//   that stands once given twice;
// - each QSO line: frequency (kHz of an HF band, or a VHF/UHF band's
//   designator), mode (CW PH FM RY DG), date yyyy-mm-dd, time hhmm, the
//   station's call, its sent exchange, the call worked, the received
//   exchange, in a field count the same on every line.
//
// Problems are collected, not failed on, so a test can expect one.
#pragma once

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace contest_export::testing {

// Cuts a log's text into lines at CR LF, checks each against the tables and small predicates of
// cabrillo_3, and files it under the header or the contacts of one CabrilloLog. A fault adds a
// numbered message to the log and reading goes on, so one pass can report several. The lines are
// taken in order and the QSO checks look at the header gathered so far, so CALLSIGN has to stand
// above the contacts. What can be judged only on the whole log, such as tags that are absent, is
// checked after the last line.
struct CabrilloQso {
  std::string frequency, mode, date, time, sent_call;
  std::vector<std::string> sent;
  std::string call;
  std::vector<std::string> received;
};

struct CabrilloLog {
  // A multimap, since tags such as ADDRESS and SOAPBOX may repeat; equal tags keep the order of
  // their lines. Unknown tags are reported and not stored, while X-QSO lines land here and not
  // among the contacts.
  std::multimap<std::string, std::string> header;  // tag -> value, every tag but QSO
  // Holds a contact even when its fields were reported as problems; only a line with too few
  // fields to take apart is left out.
  std::vector<CabrilloQso> qsos;
  std::vector<std::string> problems;  // empty for a log a robot accepts

  // Gives an empty string both for an absent tag and for one with no value, so header.count() is
  // needed to tell them apart. For a tag that repeats use values(), as find() does not promise
  // which of the equal entries it returns.
  std::string value(const std::string& tag) const {
    const auto it = header.find(tag);
    return it == header.end() ? std::string() : it->second;
  }
  std::vector<std::string> values(const std::string& tag) const {
    std::vector<std::string> out;
    for (auto [it, end] = header.equal_range(tag); it != end; ++it) out.push_back(it->second);
    return out;
  }
};

namespace cabrillo_3 {

// The categories and the values the format allows for each.
inline const std::map<std::string, std::string> kCategoryValues = {
    {"CATEGORY-ASSISTED", "ASSISTED NON-ASSISTED"},
    {"CATEGORY-BAND",
     "ALL 160M 80M 40M 20M 15M 10M 6M 4M 2M 222 432 902 1.2G 2.3G 3.4G 5.7G 10G 24G 47G 75G 123G "
     "134G 241G LIGHT VHF-3-BAND VHF-FM-ONLY"},
    {"CATEGORY-MODE", "CW DIGI FM RTTY SSB MIXED"},
    {"CATEGORY-OPERATOR", "SINGLE-OP MULTI-OP CHECKLOG"},
    {"CATEGORY-POWER", "HIGH LOW QRP"},
    {"CATEGORY-STATION",
     "DISTRIBUTED FIXED MOBILE PORTABLE ROVER ROVER-LIMITED ROVER-UNLIMITED EXPEDITION HQ SCHOOL "
     "EXPLORER"},
    {"CATEGORY-TIME", "6-HOURS 8-HOURS 12-HOURS 24-HOURS"},
    {"CATEGORY-TRANSMITTER", "ONE TWO LIMITED UNLIMITED SWL"},
    {"CATEGORY-OVERLAY", "CLASSIC ROOKIE TB-WIRES YOUTH NOVICE-TECH OVER-50"},
    {"CERTIFICATE", "YES NO"},
};

// Tags that may stand more than once.
inline const std::set<std::string> kRepeated = {"ADDRESS", "SOAPBOX", "OPERATORS",
                                                "OFFTIME", "QSO",     "X-QSO"};

// Category tags are not listed here: the reader looks them up in kCategoryValues first, so a new
// category needs an entry only there.
inline const std::set<std::string> kOtherTags = {"START-OF-LOG",
                                                 "END-OF-LOG",
                                                 "CALLSIGN",
                                                 "CONTEST",
                                                 "CLAIMED-SCORE",
                                                 "CLUB",
                                                 "CREATED-BY",
                                                 "EMAIL",
                                                 "GRID-LOCATOR",
                                                 "LOCATION",
                                                 "NAME",
                                                 "ADDRESS",
                                                 "ADDRESS-CITY",
                                                 "OPERATORS",
                                                 "OFFTIME",
                                                 "SOAPBOX",
                                                 "ADDRESS-COUNTRY",
                                                 "DEBUG",
                                                 "QSO",
                                                 "X-QSO",
                                                 "ADDRESS-POSTALCODE",
                                                 "ADDRESS-STATE-PROVINCE"};

// Takes any run of white space as one separator, so QSO columns may be padded to any width; a
// blank string gives no words.
inline std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Refuses an empty string, a sign or a blank, so the callers below hand atoi and atol nothing but
// digits.
inline bool digits(const std::string& s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Passes capitals, digits and inner slashes with at least one letter and one digit: K1ABC/7
// passes, ABC and /K1ABC do not. One leading '@' is dropped first, from the function's own copy.
inline bool is_call(std::string s) {
  if (!s.empty() && s[0] == '@') s.erase(0, 1);
  bool digit = false, letter = false;
  for (const char c : s) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c >= 'A' && c <= 'Z') {
      letter = true;
    } else if (c != '/') {
      return false;
    }
  }
  // An empty string leaves both flags false, and the short circuit then keeps front() and back()
  // from being called on it.
  return digit && letter && s.front() != '/' && s.back() != '/';
}

inline bool is_frequency(const std::string& f) {
  static const std::set<std::string> kDesignators = {
      "50",   "70",  "144", "222", "432", "902",  "1.2G", "2.3G", "3.4G",
      "5.7G", "10G", "24G", "47G", "75G", "123G", "134G", "241G", "LIGHT"};
  // Designators are compared as text before the number test, because 1.2G or LIGHT is not all
  // digits and 50 or 144 would fall in no kHz range.
  if (kDesignators.count(f) != 0) return true;
  // Five digits are enough for the highest band edge, 29700, and the limit keeps atol far from
  // overflow.
  if (!digits(f) || f.size() > 5) return false;
  const long khz = std::atol(f.c_str());
  const long bands[][2] = {{1800, 2000},   {3500, 4000},   {7000, 7300},   {10100, 10150},
                           {14000, 14350}, {18068, 18168}, {21000, 21450}, {24890, 24990},
                           {28000, 29700}, {5330, 5410}};
  // Both edges belong to the band: 14350 passes and 14351 does not.
  for (const auto& b : bands)
    if (khz >= b[0] && khz <= b[1]) return true;
  return false;
}

inline bool is_date(const std::string& d) {
  // The length is settled first, so the indexing and the substr calls that follow stay inside the
  // string.
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  if (!digits(d.substr(0, 4)) || !digits(d.substr(5, 2)) || !digits(d.substr(8, 2))) return false;
  const int y = std::atoi(d.substr(0, 4).c_str()), m = std::atoi(d.substr(5, 2).c_str()),
            day = std::atoi(d.substr(8, 2).c_str());
  // 2024 is a leap year, 1900 is not (divisible by 100 but not by 400), and 2000 is.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month's range must be tested before lengths[m - 1] is read; month 00 or 13 would index
  // outside the array.
  return m >= 1 && m <= 12 && day >= 1 && day <= lengths[m - 1];
}

// Runs from 0000 to 2359; 2400 fails on the hour and 1260 on the minute.
inline bool is_time(const std::string& t) {
  return t.size() == 4 && digits(t) && std::atoi(t.substr(0, 2).c_str()) < 24 &&
         std::atoi(t.substr(2).c_str()) < 60;
}

// The first pair must be capitals, while the optional third pair may be in either case: FN31,
// FN31pr and FN31PR pass, fn31 does not.
inline bool is_grid(const std::string& g) {
  const auto in = [](char c, char low, char high) { return c >= low && c <= high; };
  if (g.size() != 4 && g.size() != 6) return false;
  if (!in(g[0], 'A', 'R') || !in(g[1], 'A', 'R') || !in(g[2], '0', '9') || !in(g[3], '0', '9'))
    return false;
  return g.size() == 4 ||
         ((in(g[4], 'A', 'X') || in(g[4], 'a', 'x')) && (in(g[5], 'A', 'X') || in(g[5], 'a', 'x')));
}

}  // namespace cabrillo_3

// Reads `text` as a Cabrillo 3.0 log whose QSO lines carry `sent_fields`
// fields of sent exchange (the report among them) and the rest received.
inline CabrilloLog read_cabrillo_3(const std::string& text, std::size_t sent_fields) {
  using namespace cabrillo_3;
  CabrilloLog log;
  // Lines count from 1; number 0 marks a problem of the log as a whole.
  const auto problem = [&](std::size_t line, const std::string& what) {
    log.problems.push_back("line " + std::to_string(line) + ": " + what);
  };
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      problem(lines.size() + 1, "no CR LF at the end");
      // The unended rest is kept as a line, so it still goes through the checks below.
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  // The empty test comes first because front() and back() need at least one line; an empty text
  // gets both messages.
  if (lines.empty() || lines.front() != "START-OF-LOG: 3.0")
    problem(1, "expecting START-OF-LOG: 3.0");
  if (lines.empty() || lines.back() != "END-OF-LOG:")
    problem(lines.size(), "expecting END-OF-LOG:");
  // Zero means that no QSO line has set the field count yet.
  std::size_t qso_fields = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t n = i + 1;
    const std::string& line = lines[i];
    // Reports once per offending byte, not once per line. Bytes above 127 are caught whether char
    // is signed (below ' ') or unsigned (above '~'). A lone CR or LF stays inside its line and is
    // reported here.
    for (const char c : line)
      if (c < ' ' || c > '~') problem(n, "a byte that is not printable ASCII");
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
      problem(n, "no tag");
      continue;
    }
    const std::string tag = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    if (!value.empty() && value[0] != ' ') problem(n, "no blank after the colon");
    // Takes off one character only, so a second blank stays in the value and a category written
    // that way matches none of its list.
    if (!value.empty()) value.erase(0, 1);
    const bool category = kCategoryValues.count(tag) != 0;
    // rfind with position 0 can match only at the start, which makes it a test for the X- prefix.
    if (!category && kOtherTags.count(tag) == 0 && tag.rfind("X-", 0) != 0) {
      problem(n, "unknown tag " + tag);
      continue;
    }
    // The tag is stored further down, so the count covers earlier lines only and the message falls
    // on the second one.
    if (kRepeated.count(tag) == 0 && log.header.count(tag) != 0) problem(n, tag + " twice");
    if (category) {
      // Compared word by word, not searched as text, so that a part such as "OP" or the pair "HIGH
      // LOW" is not accepted.
      const std::vector<std::string> allowed = split(kCategoryValues.at(tag));
      bool found = false;
      for (const std::string& a : allowed) found = found || a == value;
      if (!found) {
        std::string list;
        for (const std::string& a : allowed) list += (list.empty() ? "" : ", ") + a;
        problem(n, tag + " '" + value + "': expecting one of " + list);
      }
    }
    if (tag == "CALLSIGN" && !is_call(value)) problem(n, "CALLSIGN '" + value + "' is no call");
    if (tag == "CLAIMED-SCORE" && !digits(value)) problem(n, "CLAIMED-SCORE is no number");
    if (tag == "GRID-LOCATOR" && !is_grid(value)) problem(n, "GRID-LOCATOR is no grid square");
    if (tag == "ADDRESS" && value.size() > 45) problem(n, "ADDRESS longer than 45 characters");
    if (tag == "OPERATORS")
      for (const std::string& op : split(value))
        if (!is_call(op)) problem(n, "operator '" + op + "' is no call");
    if (tag != "QSO") {
      log.header.emplace(tag, value);
      continue;
    }

    const std::vector<std::string> f = split(value);
    if (qso_fields == 0) qso_fields = f.size();
    if (f.size() != qso_fields) problem(n, "a QSO line of other fields than the first");
    // Six stands for frequency, mode, date, time and the two calls. With sent_fields 2 a line
    // needs 8 fields: the sent exchange is f[5] and f[6], the call worked f[7], and the received
    // exchange whatever starts at f[8], possibly nothing.
    if (f.size() < 6 + sent_fields) {
      problem(n, "a QSO line too short");
      continue;
    }
    CabrilloQso q;
    q.frequency = f[0];
    q.mode = f[1];
    q.date = f[2];
    q.time = f[3];
    q.sent_call = f[4];
    q.sent.assign(f.begin() + 5, f.begin() + 5 + static_cast<long>(sent_fields));
    q.call = f[5 + sent_fields];
    q.received.assign(f.begin() + 6 + static_cast<long>(sent_fields), f.end());
    if (!is_frequency(q.frequency)) problem(n, "frequency '" + q.frequency + "'");
    if (std::set<std::string>{"CW", "PH", "FM", "RY", "DG"}.count(q.mode) == 0)
      problem(n, "mode '" + q.mode + "'");
    if (!is_date(q.date)) problem(n, "date '" + q.date + "'");
    if (!is_time(q.time)) problem(n, "time '" + q.time + "'");
    // With no CALLSIGN read so far value() is empty, which no field from split() can equal, so
    // each such contact is reported.
    if (q.sent_call != log.value("CALLSIGN")) problem(n, "the sent call is not CALLSIGN");
    if (!is_call(q.call)) problem(n, "call '" + q.call + "'");
    // Adds one problem per small letter, which matters to a test that counts them; the received
    // exchange below is treated alike.
    for (const std::string& w : q.sent)
      for (const char c : w)
        if (c >= 'a' && c <= 'z') problem(n, "sent exchange in small letters");
    for (const std::string& w : q.received)
      for (const char c : w)
        if (c >= 'a' && c <= 'z') problem(n, "received exchange in small letters");
    log.qsos.push_back(q);
  }
  // Asks only that the tag is there, so CONTEST with an empty value passes.
  for (const char* needed : {"CALLSIGN", "CONTEST", "CATEGORY-OPERATOR", "CREATED-BY"})
    if (log.header.count(needed) == 0) problem(0, std::string("no ") + needed);
  if (log.values("ADDRESS").size() > 6) problem(0, "more than 6 ADDRESS lines");
  return log;
}

}  // namespace contest_export::testing
