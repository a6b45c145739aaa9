#include "logger/aids/operating_aids.h"

#include <fcntl.h>

#include <optional>
#include <vector>

#include "aids/band_check.h"
#include "aids/check_partial.h"
#include "aids/rig_view.h"
#include "console/disk.h"
#include "console/files.h"
#include "contest/band_lock.h"
#include "contest/cleanup_journal.h"
#include "contest/contest_file.h"
#include "contest/log_line.h"
#include "logger/band/band.h"
#include "logger/commands/small_commands.h"
#include "logger/entry/call_check.h"
#include "logger/entry/parsing.h"
#include "logger/screen/logging_screen.h"

namespace logger {
namespace {

// A partial shows calls from its third character: fewer match too many
// calls to tell the operator anything.
constexpr int kFirstPartialLength = 3;

}  // namespace

bool logged_on_band(std::string_view call, const Band& band) {
  // The call as if typed: its digits are counted as the entry line counts them.
  WordState word;
  for (const char c : call) word.add(static_cast<uint8_t>(c));
  const CallSplit split = split_call(call, word.digits);
  return split.outcome == CallSplit::Outcome::kSearch &&
         band.entry_with_call_key(split.prefix, split.suffix) != 0;
}

void show_partial_calls(const aids::MasterList& list, const WordState& word, const Band& band,
                        LoggingScreen& screen) {
  if (word.length < kFirstPartialLength || !may_become_call_sign(word)) {
    screen.clear_partial_calls();
    return;
  }
  const aids::PartialRow row = aids::lay_out_partial_row(list.matches(word.text));
  std::vector<LoggingScreen::Span> logged;
  for (const aids::PartialRow::Call& c : row.calls) {
    if (logged_on_band(c.call, band)) logged.push_back({c.column, static_cast<int>(c.call.size())});
  }
  screen.show_partial_calls(row.text, logged);
}

void follow_rig(const aids::RigSnapshot& rig, std::string_view band, RigState& state, Modes& modes,
                LoggingScreen& screen) {
  state.shown = rig;
  const bool out_of_band = aids::rig_out_of_band(rig, band);
  screen.show_rig(aids::rig_row_text_of(rig, out_of_band));

  // A rig that goes offline and comes back in the same mode changed
  // nothing: the mode the operator chose since stays.
  if (rig.online && rig.mode != 0 && rig.mode != state.followed_mode) {
    state.followed_mode = rig.mode;
    if (const auto mode = aids::logger_mode(rig.mode); mode && *mode != modes.mode)
      toggle_mode(modes, screen);
  }

  if (out_of_band && !state.out_of_band) screen.warning_tone();
  state.out_of_band = out_of_band;
}

std::string band_of_rig(const aids::RigSnapshot& rig, const std::vector<std::string>& bands,
                        std::string_view logged) {
  // A band the band plan does not know is never left: the rig cannot be
  // told off it.
  const std::optional<bool> on_logged = aids::frequency_in_band(logged, rig.frequency_hz);
  if (!rig.online || !on_logged || *on_logged) return "";
  const std::string logged_file = contest::band_log_file_name(logged);
  for (const std::string& band : bands) {
    if (contest::band_log_file_name(band) == logged_file) continue;
    if (aids::frequency_in_band(band, rig.frequency_hz).value_or(false)) return band;
  }
  return "";
}

bool note_rig_band(const aids::RigSnapshot& rig, const std::vector<std::string>& bands,
                   std::string_view logged, BandFollowing& following) {
  std::string band = band_of_rig(rig, bands, logged);
  if (band == following.band) return false;
  following.band = std::move(band);
  following.due = false;
  following.refused = false;
  return !following.band.empty();
}

std::string band_to_follow(BandFollowing& following, const EntryState& entry, console::Disk& disk,
                           contest::BandLock& lock, LoggingScreen& screen) {
  if (following.band.empty() || !following.due || following.refused || following.typed ||
      entry.word.length > 0)
    return "";
  const std::string file = contest::band_log_file_name(following.band);
  // The start-up would end the program on a missing band log file, and
  // ask for another band in place of one whose clean-up was cut off.
  const int fd = console::open_dos_file(disk, console::dos_file_name(file).value_or(file),
                                        O_RDONLY | O_NONBLOCK);
  if (fd >= 0) disk.close(fd);
  if (fd < 0 || contest::cleanup_interrupted(disk, file)) {
    following.refused = true;
    return "";
  }
  if (lock.take(file) == contest::BandLock::Result::kInUse) {
    following.refused = true;
    screen.message(file + std::string(kBandInUseMessage));
    return "";
  }
  return following.band;
}

std::string band_followed_message(const CurrentContact& contact) {
  std::string call = contest::call_display_form(contact.prefix, contact.suffix);
  while (!call.empty() && call.back() == ' ') call.pop_back();
  return "TIME AUTO - ENTER LOGS " + (call.empty() ? std::string("NO CALL") : call) + " AGAIN";
}

std::string rig_ninth_field(const OperatingAids& aids, const RigState& state) {
  return aids.rig != nullptr ? aids::ninth_field(state.shown) : std::string();
}

}  // namespace logger
