/*
 * Carries out the keying keys on the keyer. The three actions first ask keying(), so that without
 * a keyer or outside CW mode neither the keyer nor the screen is touched. They end in
 * show_keyer(), which reads the state and speed back from the keyer, so row 1 follows what it
 * really took on.
 */
#include "logger/aids/cw_keying.h"

#include "aids/cw_messages.h"
#include "logger/aids/operating_aids.h"
#include "logger/entry/parsing.h"
#include "logger/screen/logging_screen.h"

namespace logger {
namespace {

bool keying(const OperatingAids& aids, const Modes& modes) {
  return aids.keyer != nullptr && modes.mode == "CW";
}

}  // namespace

std::string call_to_key(const EntryState& entry) {
  if (entry.word.length > 0 && may_become_call_sign(entry.word)) return entry.word.text;
  // The contact's call key without the blanks that pad its two parts.
  std::string call;
  // Parts "K2 " and "AB " give "K2AB"; two blank parts give "".
  for (const char c : entry.contact.prefix + entry.contact.suffix)
    if (c != ' ') call.push_back(c);
  return call;
}

void key_cw_message(int n, const OperatingAids& aids, const Modes& modes, const EntryState& entry,
                    int serial, LoggingScreen& screen) {
  // A keyer without messages can still change speed and stop, so the messages are checked here and
  // not in keying().
  if (!keying(aids, modes) || aids.cw_messages == nullptr) return;
  const std::string call = call_to_key(entry);
  const aids::CwMacroValues values{
      .my_call = aids.my_call, .call = call, .op = modes.operator_call, .serial = serial};
  aids.keyer->send(aids.cw_messages->keyed(n, values));
  show_keyer(*aids.keyer, screen);
}

void change_cw_speed(int step, const OperatingAids& aids, const Modes& modes,
                     LoggingScreen& screen) {
  if (!keying(aids, modes)) return;
  // Counted from the keyer's present speed, 28 and a step of -2 asking for 26; the limits are left
  // to set_speed().
  aids.keyer->set_speed(aids.keyer->speed() + step);
  show_keyer(*aids.keyer, screen);
}

void stop_cw(const OperatingAids& aids, const Modes& modes, LoggingScreen& screen) {
  if (!keying(aids, modes)) return;
  aids.keyer->abort();
  show_keyer(*aids.keyer, screen);
}

std::string keyer_text(aids::CwKeyer::State state, int wpm) {
  switch (state) {
    case aids::CwKeyer::State::kNotAnswering:
      return "KEYER NOT ANSWERING";
    case aids::CwKeyer::State::kSending:
      return "CW " + std::to_string(wpm) + " WPM SENDING";
    case aids::CwKeyer::State::kIdle:
      break;
  }
  return "CW " + std::to_string(wpm) + " WPM";
}

void show_keyer(const aids::CwKeyer& keyer, LoggingScreen& screen) {
  screen.show_keyer(keyer_text(keyer.state(), keyer.speed()));
}

}  // namespace logger
