/*
 * Opens a library with dlopen and fills a table of function pointers from it, all or nothing. load
 * does the work for a given name; get runs it once for kHamlibLibrary and from then on hands out
 * the same table, or the same error.
 */
#include "aids/hamlib_library.h"

#include <dlfcn.h>

#include <mutex>

namespace aids {
namespace {

// F is deduced from the member passed in, so the cast gives each pointer the type hamlib's header
// declares.
template <typename F>
bool take(void* library, const char* name, F& call, std::string& error) {
  call = reinterpret_cast<F>(dlsym(library, name));
  if (call == nullptr) error = std::string("the library lacks ") + name;
  return call != nullptr;
}

}  // namespace

std::unique_ptr<const HamlibLibrary> HamlibLibrary::load(const char* name, std::string& error) {
  error.clear();
  // RTLD_LOCAL: hamlib's symbols resolve nothing else of the program.
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : std::string(name) + ": cannot be loaded";
    return nullptr;
  }
  auto h = std::make_unique<HamlibLibrary>();
  // The chain stops at the first name that is missing, so error keeps that one.
  const bool complete =
      take(library, "rig_set_debug", h->rig_set_debug, error) &&
      take(library, "rig_set_debug_callback", h->rig_set_debug_callback, error) &&
      take(library, "rig_load_all_backends", h->rig_load_all_backends, error) &&
      take(library, "rig_get_caps", h->rig_get_caps, error) &&
      take(library, "rig_init", h->rig_init, error) &&
      take(library, "rig_token_lookup", h->rig_token_lookup, error) &&
      take(library, "rig_set_conf", h->rig_set_conf, error) &&
      take(library, "rig_open", h->rig_open, error) &&
      take(library, "rig_set_cache_timeout_ms", h->rig_set_cache_timeout_ms, error) &&
      take(library, "rig_get_freq", h->rig_get_freq, error) &&
      take(library, "rig_get_mode", h->rig_get_mode, error) &&
      take(library, "rig_strrmode", h->rig_strrmode, error) &&
      take(library, "rig_close", h->rig_close, error) &&
      take(library, "rig_cleanup", h->rig_cleanup, error);
  if (!complete) {
    error = std::string(name) + ": " + error;
    dlclose(library);
    return nullptr;
  }
  // The handle is dropped without dlclose, as the pointers in h need the library to stay mapped.
  return h;
}

const HamlibLibrary* HamlibLibrary::get(std::string& error) {
  static std::once_flag once;
  // Never freed: a rig thread left in hamlib at the end may still call it.
  static const HamlibLibrary* loaded = nullptr;
  static std::string why;
  // A failed load counts as done too: loaded stays null, why keeps the reason and later calls do
  // not try again.
  std::call_once(once, [] { loaded = load(kHamlibLibrary, why).release(); });
  error = why;
  return loaded;
}

}  // namespace aids
