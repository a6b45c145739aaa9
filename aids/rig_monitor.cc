#include "aids/rig_monitor.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <system_error>
#include <utility>

#include "aids/hamlib_library.h"
#include "aids/signals_blocked.h"

namespace aids {
namespace {

// hamlib writes its debug messages on stderr, which would land on the
// logging screen: none are made, and any that are go nowhere.
int drop_debug_message(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) { return 0; }

// Loads hamlib, silences it and registers all its rig models, once; null
// (with `error` set) when it cannot be loaded. hamlib 4.5 registers a model
// family the first time one of its models is opened, and asked again for a
// model it lacks in a family already registered, it registers the family
// once more, prints "Hash collision!!! Fatal error!!" on stdout and ends
// the program. So every model is registered here and only models it knows
// are ever opened.
const HamlibLibrary* prepared_hamlib(std::string& error) {
  static std::once_flag once;
  const HamlibLibrary* hamlib = HamlibLibrary::get(error);
  if (hamlib == nullptr) return nullptr;
  std::call_once(once, [hamlib] {
    hamlib->rig_set_debug(RIG_DEBUG_NONE);
    hamlib->rig_set_debug_callback(drop_debug_message, nullptr);
    hamlib->rig_load_all_backends();
  });
  return hamlib;
}

bool set_conf(const HamlibLibrary& hamlib, RIG* rig, const char* name, const std::string& value) {
  const token_t token = hamlib.rig_token_lookup(rig, name);
  return token != RIG_CONF_END && hamlib.rig_set_conf(rig, token, value.c_str()) == RIG_OK;
}

// A rig opened through hamlib, closed when it goes.
class OpenRig {
 public:
  // nullopt when the rig does not open. The model is one hamlib knows.
  static std::optional<OpenRig> open(const HamlibLibrary& hamlib, const RigSettings& s) {
    RIG* rig = hamlib.rig_init(s.model);
    if (rig == nullptr) return std::nullopt;
    const bool configured = (s.port.empty() || set_conf(hamlib, rig, "rig_pathname", s.port)) &&
                            set_conf(hamlib, rig, "timeout", std::to_string(s.timeout.count())) &&
                            set_conf(hamlib, rig, "retry", "0");
    if (!configured || hamlib.rig_open(rig) != RIG_OK) {
      hamlib.rig_cleanup(rig);
      return std::nullopt;
    }
    // Every poll asks the rig itself rather than hamlib's cache of it.
    hamlib.rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
    return OpenRig(hamlib, rig);
  }

  OpenRig(OpenRig&& other) noexcept : hamlib_(other.hamlib_), rig_(other.rig_) {
    other.rig_ = nullptr;
  }
  OpenRig& operator=(OpenRig&&) = delete;
  ~OpenRig() {
    if (rig_ == nullptr) return;
    hamlib_.rig_close(rig_);
    hamlib_.rig_cleanup(rig_);
  }

  // The rig's frequency and mode; nullopt when it did not answer. A rig
  // that cannot tell one of them is online without it.
  std::optional<RigSnapshot> read() {
    RigSnapshot r;
    r.online = true;
    freq_t hz = 0;
    int status = hamlib_.rig_get_freq(rig_, RIG_VFO_CURR, &hz);
    if (status == RIG_OK) {
      if (std::isfinite(hz) && hz >= 1 && hz < 1e12) r.frequency_hz = std::llround(hz);
    } else if (!unsupported(status)) {
      return std::nullopt;
    }
    rmode_t mode = RIG_MODE_NONE;
    pbwidth_t width = 0;
    status = hamlib_.rig_get_mode(rig_, RIG_VFO_CURR, &mode, &width);
    if (status == RIG_OK) {
      r.mode = mode;
      if (const char* name = hamlib_.rig_strrmode(mode)) r.mode_name = name;
    } else if (!unsupported(status)) {
      return std::nullopt;
    }
    return r;
  }

 private:
  OpenRig(const HamlibLibrary& hamlib, RIG* rig) : hamlib_(hamlib), rig_(rig) {}
  static bool unsupported(int status) { return status == -RIG_ENIMPL || status == -RIG_ENAVAIL; }

  const HamlibLibrary& hamlib_;
  RIG* rig_;
};

int new_change_fd() {
  const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  return fd;
}

}  // namespace

bool hamlib_loads(std::string& error) { return prepared_hamlib(error) != nullptr; }

bool rig_model_known(int model) {
  std::string error;
  const HamlibLibrary* hamlib = prepared_hamlib(error);
  return hamlib != nullptr && hamlib->rig_get_caps(model) != nullptr;
}

struct RigMonitor::Shared {
  explicit Shared(RigSettings s) : settings(std::move(s)), change_fd(new_change_fd()) {}
  ~Shared() { close(change_fd); }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  void run(std::stop_token stop);
  void publish(RigSnapshot next);
  // Waits for a period or a stop request; false on a stop request.
  bool pause(std::stop_token stop, std::chrono::milliseconds period);
  // The thread's last act: tells stop() that it is done with hamlib.
  void finish();

  const RigSettings settings;
  const int change_fd;
  std::mutex mutex;
  std::condition_variable_any wake;
  // Under the mutex.
  RigSnapshot snapshot;
  bool finished = false;
};

RigMonitor::RigMonitor(RigSettings settings)
    : shared_(std::make_shared<Shared>(std::move(settings))), change_fd_(shared_->change_fd) {
  with_signals_blocked([&] {
    thread_ = std::jthread([shared = shared_](std::stop_token stop) {
      shared->run(stop);
      shared->finish();
    });
  });
}

RigMonitor::~RigMonitor() { stop(); }

bool RigMonitor::stop(std::chrono::milliseconds within) {
  if (stopped_) return finished_;
  stopped_ = true;
  thread_.request_stop();
  {
    std::unique_lock lock(shared_->mutex);
    finished_ = shared_->wake.wait_for(lock, within, [this] { return shared_->finished; });
  }
  // A thread that has not finished is stuck in hamlib: joining it could
  // take minutes. It holds its own share of what it uses.
  if (finished_) {
    thread_.join();
  } else {
    thread_.detach();
  }
  return finished_;
}

bool RigMonitor::stop() {
  // A poll asks the rig twice, and opening a rig that has gone silent
  // asks it about as often before it gives up.
  return stop(shared_->settings.timeout * 4 + std::chrono::seconds(1));
}

RigSnapshot RigMonitor::snapshot() {
  std::lock_guard lock(shared_->mutex);
  std::uint64_t count = 0;
  // Nothing to read (EAGAIN) when nothing changed.
  [[maybe_unused]] const ssize_t n = read(change_fd_, &count, sizeof count);
  return shared_->snapshot;
}

void RigMonitor::Shared::run(std::stop_token stop) {
  // A model hamlib does not know, or hamlib missing, never comes online.
  std::string error;
  const HamlibLibrary* hamlib = prepared_hamlib(error);
  if (hamlib == nullptr || !rig_model_known(settings.model)) {
    while (pause(stop, settings.reopen_period)) {
    }
    return;
  }
  while (!stop.stop_requested()) {
    std::optional<OpenRig> rig = OpenRig::open(*hamlib, settings);
    while (rig && !stop.stop_requested()) {
      std::optional<RigSnapshot> reading = rig->read();
      if (!reading) break;
      publish(std::move(*reading));
      if (!pause(stop, settings.poll_period)) return;
    }
    publish(RigSnapshot{});
    rig.reset();
    if (!pause(stop, settings.reopen_period)) return;
  }
}

void RigMonitor::Shared::publish(RigSnapshot next) {
  std::lock_guard lock(mutex);
  next.changes = snapshot.changes;
  if (next == snapshot) return;
  ++next.changes;
  snapshot = std::move(next);
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(change_fd, &one, sizeof one);
}

bool RigMonitor::Shared::pause(std::stop_token stop, std::chrono::milliseconds period) {
  std::unique_lock lock(mutex);
  wake.wait_for(lock, stop, period, [] { return false; });
  return !stop.stop_requested();
}

void RigMonitor::Shared::finish() {
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  wake.notify_all();
}

}  // namespace aids
