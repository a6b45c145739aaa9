/*
 * Turns a contest directory into the text of a Cabrillo or ADIF file, held in memory and returned
 * with its reports. export_contest reads the log, builds the ordered contacts, fetches sent serial
 * numbers where the format uses them and settles the band frequencies, then hands a
 * ContactsToWrite to one of the two writers. That object points into the log and the contact list,
 * so both must outlive it. Fatal problems throw ExportError before any text is built; skipped
 * entries, notes and warnings travel in the result.
 */
#include "export/export.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "console/ascii.h"
#include "export/sent_serials.h"

namespace contest_export {
namespace {

// Both formats end their lines with CR LF, whatever the platform, so the text must be written out
// without newline translation.
constexpr const char* kLineEnd = "\r\n";

// Appends `value` (not negative) in decimal, with zeros in front up to
// `width` digits.
void append_digits(std::string& out, int value, int width) {
  // Filled from the right end, because the digits come out lowest first. Value 7 with width 2
  // stores 7, then a zero before it, giving 07; a value wider than the width keeps all its digits.
  char text[16];
  int at = sizeof text;
  // The body runs at least once so that 0 still gives one digit.
  do {
    text[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && at > 0);
  while (at > 0 && static_cast<int>(sizeof text) - at < width) text[--at] = '0';
  out.append(text + at, sizeof text - static_cast<std::size_t>(at));
}

std::string digits(int value, int width) {
  std::string out;
  append_digits(out, value, width);
  return out;
}

// The separator is a dash for Cabrillo, 1985-01-15, and empty for ADIF, 19850115.
std::string date_text(const DateTime& t, std::string_view separator) {
  std::string out;
  append_digits(out, t.year, 4);
  out += separator;
  append_digits(out, t.month, 2);
  out += separator;
  append_digits(out, t.day, 2);
  return out;
}

std::string time_text(const DateTime& t) {
  std::string out;
  append_digits(out, t.hour, 2);
  append_digits(out, t.minute, 2);
  return out;
}

// Appends the parts that are not empty, a blank between two.
void append_joined(std::string& out, std::initializer_list<std::string_view> parts) {
  bool first = true;
  // Empty parts leave no trace, not even their blank, so a QSO line without signal reports has no
  // doubled blanks.
  for (const std::string_view p : parts) {
    if (p.empty()) continue;
    if (!first) out += ' ';
    out += p;
    first = false;
  }
}

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  append_joined(out, parts);
  return out;
}

// A report given as an option replaces the default in both modes.
std::string sent_rst(const Options& options, const Contact& c) {
  if (options.rst_sent) return *options.rst_sent;
  return c.cw ? "599" : "59";
}

// The bands of the band list that have contacts: known by name, or given
// with --band-freq (which also overrides a known name).
std::vector<contest::BandInfo> resolve_bands(const Options& options, const ContestLog& log,
                                             const std::vector<ContactRef>& contacts) {
  // Two different indexes are at work: the result is indexed by place in the band list, done by
  // place among the bands read. They part when a band is listed twice. Places without contacts
  // keep a default BandInfo, which is not looked up for any contact.
  std::vector<contest::BandInfo> bands(log.settings.bands.size());
  std::vector<bool> done(log.bands.size(), false);
  for (const ContactRef& c : contacts) {
    if (done[c.band]) continue;
    done[c.band] = true;
    const BandEntries& entries = log.bands[c.band];
    const std::string& band = entries.band;
    // Searched from the back so that the last --band-freq for a band wins, without regard to case:
    // six=50125 serves band SIX.
    const auto given =
        std::find_if(options.band_freqs.rbegin(), options.band_freqs.rend(), [&](const auto& bf) {
          return console::ascii_upper(bf.first) == console::ascii_upper(band);
        });
    contest::BandInfo& info = bands[static_cast<std::size_t>(entries.band_index)];
    if (given != options.band_freqs.rend()) {
      info = contest::band_at_khz(given->second);
    } else if (const std::optional<contest::BandInfo> known = contest::known_band(band)) {
      info = *known;
    } else {
      // Reached only for a band with at least one contact, as the loop runs over contacts; an
      // unknown but empty band does not stop the export.
      throw ExportError("band " + band + " (" + entries.file +
                        ") is not a band name this program knows; give its frequency with "
                        "--band-freq " +
                        band + "=KHZ");
    }
  }
  return bands;
}

}  // namespace

// The data is not escaped: a reader finds its end by the byte count alone, as in <CALL:4>K2AB.
void append_adif_field(std::string& out, std::string_view name, std::string_view data) {
  out += '<';
  out += name;
  out += ':';
  out += std::to_string(data.size());
  out += '>';
  out += data;
}

std::string write_cabrillo(const Options& options, const ContactsToWrite& contacts) {
  const bool field_day_like = !has_signal_report(contacts.log().settings.exchange_code);
  std::string out;
  // The reserve is an estimate that saves reallocations, not a limit; a longer file still grows
  // the string.
  out.reserve(contacts.size() * 96 + 4096);  // the whole file, mostly its QSO lines

  // The QSO lines first, in one pass that also finds what the header
  // tags worked out from the log need; the header goes in front of them.
  std::vector<std::string> category_bands;
  bool cw = false, phone = false;
  std::vector<std::string> operators;
  for (std::size_t i = 0; i < contacts.size(); ++i) {
    const Contact c = contacts.contact(i);
    // The band comes from what is written for this entry, not from the band list alone, so
    // CATEGORY-BAND agrees with the QSO lines.
    const contest::BandInfo band = contacts.written_at(c.entry).at;
    if (std::find(category_bands.begin(), category_bands.end(), band.cabrillo_band) ==
        category_bands.end())
      category_bands.push_back(band.cabrillo_band);
    (c.cw ? cw : phone) = true;
    // Operators are kept once each, in the order of their first contact.
    if (!c.op.empty() && std::find(operators.begin(), operators.end(), c.op) == operators.end())
      operators.push_back(c.op);
    // Every part stands on every line: the contacts that lack one were
    // left out as bad entries.
    const std::string sent_report = field_day_like ? std::string() : sent_rst(options, c);
    // Without a serial number the sent exchange goes out just as it was given.
    const std::string sent =
        c.sent_serial > 0 ? sent_with_serial(options.sent, c.sent_serial) : options.sent;
    out += "QSO: ";
    // The order of the parts is the column order of the line. Where the contest has no signal
    // report, both report parts are empty and drop out.
    append_joined(out,
                  {band.cabrillo_freq, c.cw ? "CW" : "PH", date_text(c.utc, "-"), time_text(c.utc),
                   options.call, sent_report, sent, c.call, c.received.rst, c.received.exchange});
    out += kLineEnd;
  }
  out += "END-OF-LOG:";
  out += kLineEnd;

  std::string header;
  const auto header_tag = [&](std::string_view name, std::string_view value) {
    header += name;
    header += ": ";
    header += value;
    header += kLineEnd;
  };
  // For tags that are left out altogether when there is no value; header_tag would write them with
  // nothing after the colon.
  const auto header_tag_if = [&](std::string_view name, std::string_view value) {
    if (!value.empty()) header_tag(name, value);
  };
  header_tag("START-OF-LOG", "3.0");
  header_tag("CREATED-BY",
             std::string(kExportProgram) + " (" + kProgramId + ") " + kProgramVersion);
  header_tag_if("CONTEST", options.contest);
  header_tag("CALLSIGN", options.call);
  // The tags worked out from the log when no option gives them.
  std::string operator_list;
  for (const std::string& op : operators) operator_list += (operator_list.empty() ? "" : " ") + op;
  // Stays empty for no band as well as for several, and both then end as ALL below.
  const std::string one_band = category_bands.size() == 1 ? category_bands[0] : "";
  // With no contacts neither mode flag is set, which gives MIXED.
  const std::map<std::string_view, std::string> from_log = {
      // A band the format has no category for (30M, 60M) enters as ALL.
      {"CATEGORY-BAND", is_choice(*cabrillo_tag("CATEGORY-BAND"), one_band) ? one_band : "ALL"},
      {"CATEGORY-MODE", cw && !phone   ? "CW"
                        : phone && !cw ? "SSB"
                                       : "MIXED"},
      {"OPERATORS", operator_list}};
  // The tag table sets the header order, whatever the order of the options. A given tag hides the
  // derived one and writes a line for each of its values, as with several SOAPBOX lines.
  for (const CabrilloTag& t : cabrillo_tags()) {
    if (const auto given = options.header.find(t.tag); given != options.header.end()) {
      for (const std::string& value : given->second) header_tag(t.tag, value);
    } else if (const auto derived = from_log.find(t.tag); derived != from_log.end()) {
      // An empty operator list leaves out the OPERATORS line.
      header_tag_if(t.tag, derived->second);
    }
  }
  // In the room reserved for it, the lines move up once.
  out.insert(0, header);
  return out;
}

std::string write_adif(const Options& options, const ContactsToWrite& contacts,
                       const Timestamp& now) {
  const bool reports = has_signal_report(contacts.log().settings.exchange_code);
  std::string out;
  out.reserve(contacts.size() * 320 + 4096);  // the whole file, mostly its records
  // An ADIF file has a header only if its first character is not an opening angle bracket, so this
  // plain text must come before the first field.
  out += std::string("Contest log exported by ") + kProgramId + " " + kProgramVersion;
  out += kLineEnd;
  const auto header_field = [&](std::string_view name, std::string_view data) {
    append_adif_field(out, name, data);
    out += kLineEnd;
  };
  header_field("ADIF_VER", "3.1.4");
  header_field("PROGRAMID", kProgramId);
  header_field("PROGRAMVERSION", kProgramVersion);
  // Date and time as two blocks of digits with a blank between, such as 19850115 140200.
  header_field("CREATED_TIMESTAMP", digits(now.year, 4) + digits(now.month, 2) +
                                        digits(now.day, 2) + " " + digits(now.hour, 2) +
                                        digits(now.minute, 2) + digits(now.second, 2));
  out += "<EOH>";
  out += kLineEnd;

  for (std::size_t i = 0; i < contacts.size(); ++i) {
    const Contact c = contacts.contact(i);
    const contest::BandInfo band = contacts.written_at(c.entry).at;
    const auto field = [&](std::string_view name, std::string_view data) {
      append_adif_field(out, name, data);
      out += ' ';
    };
    field("CALL", c.call);
    field("QSO_DATE", date_text(c.utc, ""));
    field("TIME_ON", time_text(c.utc));
    // A band without an ADIF name is told by FREQ alone.
    if (!band.adif_band.empty()) field("BAND", band.adif_band);
    field("FREQ", contest::mhz_text(band.khz));
    field("MODE", c.cw ? "CW" : "SSB");
    // RST_RCVD is left out when nothing was stored, while RST_SENT always has a value, given or
    // default.
    if (reports) {
      if (!c.received.rst.empty()) field("RST_RCVD", c.received.rst);
      field("RST_SENT", sent_rst(options, c));
    }
    if (c.sent_serial > 0) field("STX", std::to_string(c.sent_serial));
    for (const auto& [name, data] : c.received.adif) field(name, data);
    // Keeps the whole received text, such as 599 NNJ, so a word that fits no ADIF field of its own
    // is still exported.
    if (const std::string received = joined({c.received.rst, c.received.exchange});
        !received.empty())
      field("SRX_STRING", received);
    if (!c.op.empty()) field("OPERATOR", c.op);
    if (!options.call.empty()) field("STATION_CALLSIGN", options.call);
    if (!options.contest.empty()) field("CONTEST_ID", options.contest);
    out += "<EOR>";
    out += kLineEnd;
  }
  return out;
}

ExportResult export_contest(const Options& options, console::Disk& disk, const Timestamp& now) {
  const ContestLog log = read_contest_log(disk);
  ContactRules rules;
  rules.utc_offset_minutes = options.utc_offset_minutes;
  // A Cabrillo line needs every part of the exchange in its column, so the stricter rule applies
  // to that format only.
  rules.whole_exchange = options.format == Format::kCabrillo;
  rules.zones = options.zones;
  Contacts contacts = make_contacts(log, rules);
  const bool serial_in_sent =
      options.format == Format::kCabrillo && options.sent.find('#') != std::string::npos;
  // Checked before any serial numbers are read, so a # in a contest without them ends the export
  // instead of reaching the QSO lines.
  if (serial_in_sent &&
      !contest::includes_kind(log.settings.exchange_code, contest::kSerialNumbers))
    throw ExportError(
        "--sent: # stands for the serial number sent, and this contest has no "
        "serial numbers in its exchange");
  // The numbers sent go to a Cabrillo file only through '#', to ADIF's STX
  // whenever SERIALS.DAT holds them.
  SentSerials serials;
  if (options.format == Format::kAdif || serial_in_sent)
    serials = sent_serials(log, contacts.contacts, disk, serial_in_sent);
  // The numbers are matched to contacts by position, so the contact list must keep its order from
  // here on. Only the numbers are moved out of serials; its warnings are still needed below.
  const ContactsToWrite to_write(log, contacts.contacts, rules,
                                 resolve_bands(options, log, contacts.contacts),
                                 std::move(serials.numbers));
  ExportResult result;
  // A pass of its own, which takes just the entries and so does not work out each contact again
  // for the notes.
  for (std::size_t i = 0; i < to_write.size(); ++i) {
    const LoggedEntry entry = to_write.entry(i);
    if (const WrittenFrequency written = to_write.written_at(entry); !written.note.empty())
      result.notes.push_back(entry_place(entry) + ": " + written.note);
  }
  result.text = options.format == Format::kCabrillo ? write_cabrillo(options, to_write)
                                                    : write_adif(options, to_write, now);
  // Moves the reports alone; contacts.contacts must stay, as to_write points to it.
  result.skipped = std::move(contacts.skipped);
  if (options.format == Format::kCabrillo)
    result.warnings = missing_header_warnings(options.contest, options.header);
  result.warnings.insert(result.warnings.end(), serials.warnings.begin(), serials.warnings.end());
  result.protected_files = log.band_files;
  // The description file goes first, followed by the band log files under their DOS names.
  result.protected_files.insert(result.protected_files.begin(),
                                std::string(contest::kContestFileName));
  return result;
}

}  // namespace contest_export
