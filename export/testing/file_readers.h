// Readers of the two submission files, written from the file formats alone
// and sharing nothing with the writers, so a test can check what another
// program would read from the bytes:
//
// ADI (ADIF 3.1.4): free header text, then header fields, then <EOH>; each
// record is fields followed by <EOR>. A field is <NAME:LENGTH>DATA or
// <NAME:LENGTH:TYPE>DATA, LENGTH counting the bytes of DATA.
//
// Cabrillo 3.0: lines "TAG: value" ended by CR LF, from START-OF-LOG: to
// END-OF-LOG:; a QSO line's value is fields separated by blanks, and every
// QSO line of a log has the same number of fields.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace contest_export::testing {

struct AdifField {
  std::string name, data;
};
struct AdifFile {
  std::string header_text;
  std::vector<AdifField> header;
  std::vector<std::vector<AdifField>> records;
};

inline std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// True when every byte of `s` is printable ASCII (a blank to a tilde).
inline bool printable_ascii(const std::string& s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return false;
  return true;
}

// Reads an ADI file; any fault of the structure (a length that does not
// match its data, a byte that is not printable ASCII in a field) fails the
// test that called it.
inline AdifFile read_adif(const std::string& text) {
  AdifFile file;
  std::size_t pos = text.find('<');
  EXPECT_NE(pos, 0u) << "an ADI header starts with text, not a tag";
  file.header_text = text.substr(0, pos);
  bool in_header = true;
  std::vector<AdifField> current;
  while (pos != std::string::npos && pos < text.size()) {
    const std::size_t close = text.find('>', pos);
    if (close == std::string::npos) {
      ADD_FAILURE() << "unterminated tag at " << pos;
      break;
    }
    const std::string tag = text.substr(pos + 1, close - pos - 1);
    pos = close + 1;
    const std::size_t colon = tag.find(':');
    if (colon == std::string::npos) {
      const std::string name = upper(tag);
      if (name == "EOH") {
        EXPECT_TRUE(in_header) << "second <EOH>";
        in_header = false;
        file.header = std::move(current);
      } else if (name == "EOR") {
        EXPECT_FALSE(in_header) << "<EOR> in the header";
        file.records.push_back(std::move(current));
      } else {
        ADD_FAILURE() << "tag without length: " << tag;
      }
      current.clear();
    } else {
      const std::string length_text = tag.substr(colon + 1, tag.find(':', colon + 1) - colon - 1);
      EXPECT_FALSE(length_text.empty()) << tag;
      for (const char c : length_text)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << tag;
      const std::size_t length = std::stoul(length_text);
      const std::string data = text.substr(pos, length);
      EXPECT_EQ(data.size(), length) << "field " << tag << " runs past the end";
      // A length one too long or too short shows at the data's ends.
      if (!data.empty()) {
        EXPECT_NE(data.front(), ' ') << tag << " data '" << data << "'";
        EXPECT_NE(data.back(), ' ') << tag << " data '" << data << "'";
      }
      EXPECT_EQ(data.find_first_of("<>\r\n"), std::string::npos) << tag << " data '" << data << "'";
      EXPECT_TRUE(printable_ascii(data)) << tag << " data '" << data << "'";
      current.push_back({upper(tag.substr(0, colon)), data});
      pos += length;
    }
    // Between fields only blanks and line ends.
    const std::size_t next = text.find('<', pos);
    const std::string between =
        text.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    EXPECT_EQ(between.find_first_not_of(" \r\n"), std::string::npos)
        << "stray bytes '" << between << "' after " << tag;
    pos = next;
  }
  EXPECT_FALSE(in_header) << "no <EOH>";
  EXPECT_TRUE(current.empty()) << "fields after the last <EOR>";
  return file;
}

inline std::map<std::string, std::string> as_map(const std::vector<AdifField>& fields) {
  std::map<std::string, std::string> m;
  for (const AdifField& f : fields) {
    EXPECT_EQ(m.count(f.name), 0u) << "field " << f.name << " twice";
    m[f.name] = f.data;
  }
  return m;
}

struct CabrilloFile {
  std::vector<std::pair<std::string, std::string>> tags;  // every line but QSO:, in order
  std::vector<std::vector<std::string>> qsos;             // the fields of each QSO line
};

// Reads a Cabrillo file; a fault of the structure (a line without a tag, a
// byte that is not printable ASCII, QSO lines of different field counts,
// a missing start or end) fails the test that called it.
inline CabrilloFile read_cabrillo(const std::string& text) {
  CabrilloFile file;
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      std::string rest = text.substr(pos);
      ADD_FAILURE() << "a line without CR LF at its end: '" << rest << "'";
      if (!rest.empty() && rest.back() == '\n') rest.pop_back();
      lines.push_back(rest);
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_TRUE(printable_ascii(line)) << "line " << i + 1 << ": '" << line << "'";
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) {
      ADD_FAILURE() << "line " << i + 1 << " has no tag: '" << line << "'";
      continue;
    }
    const std::string tag = line.substr(0, colon);
    for (const char c : tag)
      EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')
          << "tag '" << tag << "'";
    std::string value = line.substr(colon + 1);
    if (!value.empty()) {
      EXPECT_EQ(value[0], ' ') << "line " << i + 1 << ": the tag's colon and a blank";
      value.erase(0, 1);
    }
    if (i == 0) {
      EXPECT_EQ(line, "START-OF-LOG: 3.0");
    }
    if (i + 1 == lines.size()) {
      EXPECT_EQ(line, "END-OF-LOG:");
    }
    if (tag != "QSO") {
      file.tags.emplace_back(tag, value);
      continue;
    }
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < value.size()) {
      const std::size_t start = value.find_first_not_of(' ', at);
      if (start == std::string::npos) break;
      const std::size_t stop = value.find(' ', start);
      fields.push_back(value.substr(start, stop - start));
      at = stop == std::string::npos ? value.size() : stop;
    }
    if (!file.qsos.empty()) {
      EXPECT_EQ(fields.size(), file.qsos.front().size())
          << "QSO line " << file.qsos.size() + 1 << " has other fields than the first: '" << value
          << "'";
    }
    file.qsos.push_back(std::move(fields));
  }
  EXPECT_FALSE(lines.empty()) << "an empty file";
  return file;
}

}  // namespace contest_export::testing
