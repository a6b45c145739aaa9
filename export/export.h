// The export of a finished contest to a Cabrillo 3.0 or ADIF 3.1.4 file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/version.h"
#include "contest/band_plan.h"
#include "export/cabrillo_header.h"
#include "export/contacts.h"
#include "export/contest_log.h"

namespace console {
class Disk;
}

namespace contest_export {

inline constexpr const char* kExportProgram = "log_export";
inline constexpr const char* kProgramId = console::kPackageName;
inline constexpr const char* kProgramVersion = console::kPackageVersion;

enum class Format { kCabrillo, kAdif };

struct Options {
  Format format = Format::kCabrillo;
  std::string call;     // the station's call sign (required for Cabrillo)
  std::string contest;  // Cabrillo CONTEST and ADIF CONTEST_ID; empty: none
  std::string sent;     // the sent exchange as it stands on each QSO line (Cabrillo)
  std::optional<std::string> rst_sent;  // default 599 in CW, 59 in phone
  CabrilloHeader header;                // the other Cabrillo header tags given, checked
  std::vector<std::pair<std::string, long>> band_freqs;  // band name, kHz
  int utc_offset_minutes = 0;                            // how far the log's clock ran ahead of UTC
  Zones zones = Zones::kCq;                              // the zones of a world-zone contest
  bool skip_bad = false;
};

// The time the file is made, in UTC (ADIF CREATED_TIMESTAMP).
struct Timestamp {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

struct ExportResult {
  std::string text;                  // the whole file
  std::vector<std::string> skipped;  // entries left out, one report each
  // Entries written at the band's frequency in place of the frequency
  // stored with them, one note each.
  std::vector<std::string> notes;
  std::vector<std::string> protected_files;  // DOS names of the contest's own files
  // Header tags a sponsor needs that the Cabrillo file lacks, one line each.
  std::vector<std::string> warnings;
};

// Reads the contest on `disk` and writes it in the chosen format; the
// entries that cannot be written are left out and reported in `skipped`.
// An unknown band with contacts, a missing or unreadable file: ExportError.
ExportResult export_contest(const Options& options, console::Disk& disk, const Timestamp& now);

// The contacts to write, in time order. Each is worked out from its entry
// when it is asked for, so the contacts of a whole contest are never held
// at once.
class ContactsToWrite {
 public:
  // `bands` holds the band of each place in the band list that has
  // contacts (known by name or given with --band-freq); `sent_serials` the
  // serial number sent with each contact of the order, or nothing.
  ContactsToWrite(const ContestLog& log, const std::vector<ContactRef>& order,
                  const ContactRules& rules, std::vector<contest::BandInfo> bands,
                  std::vector<int32_t> sent_serials = {})
      : log_(&log),
        order_(&order),
        rules_(rules),
        bands_(std::move(bands)),
        sent_serials_(std::move(sent_serials)) {}

  const ContestLog& log() const { return *log_; }
  std::size_t size() const { return order_->size(); }
  // Contact i of the order, and its entry alone.
  Contact contact(std::size_t i) const {
    Contact c = contact_of(*log_, (*order_)[i], rules_);
    if (!sent_serials_.empty()) c.sent_serial = sent_serials_[i];
    return c;
  }
  LoggedEntry entry(std::size_t i) const {
    const ContactRef& ref = (*order_)[i];
    return log_->bands[ref.band].entry(ref.number);
  }
  // The band and frequency the contact of `entry` is written at
  // (written_frequency).
  WrittenFrequency written_at(const LoggedEntry& entry) const {
    return written_frequency(entry, bands_[static_cast<std::size_t>(entry.band_index)]);
  }

 private:
  const ContestLog* log_;
  const std::vector<ContactRef>* order_;
  ContactRules rules_;
  std::vector<contest::BandInfo> bands_;
  std::vector<int32_t> sent_serials_;
};

// The two writers: each builds the whole file in one buffer reserved for it.
std::string write_cabrillo(const Options& options, const ContactsToWrite& contacts);
std::string write_adif(const Options& options, const ContactsToWrite& contacts,
                       const Timestamp& now);

// Appends one ADIF field: <NAME:length>data, the length counted from the
// bytes of `data` as written.
void append_adif_field(std::string& out, std::string_view name, std::string_view data);

}  // namespace contest_export
