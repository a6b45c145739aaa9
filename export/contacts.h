// Contacts ready for a submission file: UTC date and time, the call as one
// word and the received exchange taken apart by the contest's exchange code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contest/band_plan.h"
#include "export/contest_log.h"

namespace contest_export {

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  bool operator==(const DateTime&) const = default;
};

// MM-DD-YY and HH:MM as the band log stores them; years 80 to 99 are 19xx,
// 00 to 79 are 20xx. nullopt when either cannot be read as a real date and
// time of day.
std::optional<DateTime> read_log_date_time(std::string_view date, std::string_view time);

// `t` moved by `minutes` (across days, months and years).
DateTime add_minutes(const DateTime& t, int minutes);

// `t` counted in minutes from 1970-01-01 00:00, and back.
int minutes_since_epoch(const DateTime& t);
DateTime date_time_at(int minutes_since_epoch);

// The received exchange: the signal report (empty when the contest's
// exchange has none, or none was logged), the rest as it stands on a
// Cabrillo QSO line, and the ADIF fields for it.
struct ReceivedExchange {
  std::string rst;
  std::string exchange;  // "NNJ", "2A NNJ", "FN20", "10", "23"; may be empty
  std::vector<std::pair<std::string, std::string>> adif;  // (field name, data)
};

// True when the contest's exchange carries a signal report (every kind but
// the Field Day exchange, whose class stands in the RST field).
bool has_signal_report(int16_t exchange_code);

// True when the contest's exchange has a part beyond the report: a
// section, grid square, zone, Field Day section or serial number (a WPX
// contest's exchange field holds only the call's own prefix).
bool has_exchange(int16_t exchange_code);

// Which zones a world-zone contest logs: CQ zones 1 to 40 (ADIF CQZ) or ITU
// zones 1 to 90 (ADIF ITUZ).
enum class Zones { kCq, kItu };

// The received exchange of one entry. An ADIF field is given only a value
// of its shape (a known ARRL or RAC section, a grid square, a zone in its
// range, a serial number); any other word stays in `exchange` alone.
ReceivedExchange received_exchange(int16_t exchange_code, std::string_view rst_field,
                                   std::string_view exchange_field, Zones zones = Zones::kCq);

// True for the abbreviation of an ARRL or RAC section ("NNJ", "ONE").
bool is_arrl_rac_section(std::string_view abbreviation);

// The operator call sign field as the operator meant it: padding removed and
// each Backspace (code 8), which the logger keeps as a key like any other,
// applied to the character before it ("W2XY", Backspace, "Z" is W2XZ).
std::string operator_as_typed(std::string_view operator_field);

// Where an entry stands, for a report: "band 20 (HM20.DAT), entry 3".
std::string entry_place(const LoggedEntry& entry);

// The band and frequency a contact is written at: the frequency stored with
// its entry (a whole number of kHz in the ninth field, blanks around it
// aside) when it lies in the entry's band, else the band's own. The band
// log is the band the contact was logged and checked on, so a stored
// frequency outside it (a rig on another band, or read through a
// transverter) is not taken. `note` tells why a stored field was not taken;
// it is empty when one was, or none was stored (blanks).
struct WrittenFrequency {
  contest::BandInfo at;
  std::string note;
};
WrittenFrequency written_frequency(const LoggedEntry& entry, const contest::BandInfo& band);

// A contact as it is written, worked out from its entry.
struct Contact {
  LoggedEntry entry;
  DateTime utc;
  std::string call;  // the call display form without its blanks (KA2A/M)
  bool cw = false;   // CW, otherwise phone
  std::string op;    // operator call sign, blanks removed at both ends
  ReceivedExchange received;
  // The serial number sent (sent_serials); 0: none.
  int sent_serial = 0;
};

// Where a contact stands in the export's order, kept small since a full
// contest holds 40,000 of them: its time in UTC and its entry. The rest of
// the contact is read from the entry's record when it is written.
struct ContactRef {
  int32_t utc_minutes = 0;  // minutes since 1970-01-01 00:00 UTC
  uint32_t band = 0;        // its band's place in ContestLog::bands
  uint16_t number = 0;      // its entry number
};

struct Contacts {
  std::vector<ContactRef> contacts;  // by time, then band-list order, then entry number
  std::vector<std::string> skipped;  // one report per entry left out
};

struct ContactRules {
  int utc_offset_minutes = 0;  // how far the log's clock ran ahead of UTC
  // Every contact must hold each part of the contest's exchange as one
  // word: the QSO lines of a Cabrillo file all have the same fields.
  bool whole_exchange = false;
  Zones zones = Zones::kCq;
};

// The entries of `log` as contacts in time order. An entry whose date,
// time, mode or call cannot be used, that holds a control character or a
// byte outside printable ASCII, or (with `whole_exchange`) that lacks a part
// of the exchange is left out and reported by band and entry number.
Contacts make_contacts(const ContestLog& log, const ContactRules& rules);

// The contact `ref` stands for, read from its entry in `log` (one that
// make_contacts took).
Contact contact_of(const ContestLog& log, const ContactRef& ref, const ContactRules& rules);

}  // namespace contest_export
