/*
 * Keeps the number of the latest end signal in one flag, which the handler sets and other code
 * polls. Installing and restoring the handlers both clear it.
 */
#include "console/end_signal.h"

#include <csignal>

namespace console {
namespace {

constexpr int kEndSignals[] = {SIGHUP, SIGTERM, SIGINT};
constexpr int kCount = sizeof kEndSignals / sizeof kEndSignals[0];

// A type that a signal handler may write while the program reads it.
volatile std::sig_atomic_t g_end_signal = 0;
extern "C" void note_end_signal(int sig) { g_end_signal = sig; }

struct sigaction g_old_actions[kCount] = {};
bool g_installed = false;

}  // namespace

void install_end_signal_handlers() {
  g_end_signal = 0;
  struct sigaction sa = {};
  sa.sa_handler = note_end_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a waiting open or read wakes up at once
  // Only the first install saves the old actions; saving again would store our own handler as the
  // one to restore.
  for (int i = 0; i < kCount; ++i)
    sigaction(kEndSignals[i], &sa, g_installed ? nullptr : &g_old_actions[i]);
  g_installed = true;
}

void restore_end_signal_handlers() {
  if (g_installed)
    for (int i = 0; i < kCount; ++i) sigaction(kEndSignals[i], &g_old_actions[i], nullptr);
  g_installed = false;
  g_end_signal = 0;
}

bool end_requested() { return g_end_signal != 0; }

int end_signal() { return g_end_signal; }

void note_hangup() {
  // A signal already noted keeps its number.
  if (g_end_signal == 0) g_end_signal = SIGHUP;
}

const int* end_signals_begin() { return kEndSignals; }
const int* end_signals_end() { return kEndSignals + kCount; }

}  // namespace console
