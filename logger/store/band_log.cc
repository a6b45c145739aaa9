/*
 * Replays stored band records through one callback that fills the log, call index and multiplier
 * table, using the current contact as working storage.
 */
#include "logger/store/band_log.h"

#include "console/files.h"
#include "logger/logger.h"
#include "logger/reports/worked_exchanges.h"

namespace logger {

void load_band_log(Logger& lg) {
  contest::read_entries(
      lg.con.files, kBandLogFileNumber, [&](int r, const contest::BandLogRecord& record) {
        lg.log.set_line(r, contest::LogLine::of(record));
        lg.contact.prefix = record.prefix;
        lg.contact.suffix = record.suffix;
        lg.log.set_last(r);
        // The insert is handed the log itself, so line r must already be stored.
        lg.index.insert(r, lg.contact.prefix, lg.contact.suffix, lg.log, lg.suffix_first());
        lg.contact.exchange = record.exchange;
        // Exchanges A, B, A, C end with a count of 3; without entries the display stays untouched.
        if (lg.worked.add(lg.contact.exchange, r)) {
          show_multiplier_count(lg.con.screen, lg.worked.count());
        }
      });
}

}  // namespace logger
