// hamlib, loaded at run time (dlopen) the first time a rig is asked for, so
// that a program run without one never maps hamlib and its dependencies.
//
//   std::string error;
//   const aids::HamlibLibrary* hamlib = aids::HamlibLibrary::get(error);
//   if (hamlib == nullptr) { /* error: "libhamlib.so.4: cannot open ..." */ }
//   RIG* rig = hamlib->rig_init(2);
//
// Only the rig monitor calls hamlib; its header stays free of hamlib's.
#pragma once

#include <hamlib/rig.h>

#include <memory>
#include <string>

namespace aids {

// The run-time library's name: Debian's libhamlib4 ships it.
inline constexpr const char* kHamlibLibrary = "libhamlib.so.4";

// The hamlib calls the rig monitor makes, each taken from the library by
// its name.
struct HamlibLibrary {
  decltype(&::rig_set_debug) rig_set_debug = nullptr;
  decltype(&::rig_set_debug_callback) rig_set_debug_callback = nullptr;
  decltype(&::rig_load_all_backends) rig_load_all_backends = nullptr;
  decltype(&::rig_get_caps) rig_get_caps = nullptr;
  decltype(&::rig_init) rig_init = nullptr;
  decltype(&::rig_token_lookup) rig_token_lookup = nullptr;
  decltype(&::rig_set_conf) rig_set_conf = nullptr;
  decltype(&::rig_open) rig_open = nullptr;
  decltype(&::rig_set_cache_timeout_ms) rig_set_cache_timeout_ms = nullptr;
  decltype(&::rig_get_freq) rig_get_freq = nullptr;
  decltype(&::rig_get_mode) rig_get_mode = nullptr;
  decltype(&::rig_strrmode) rig_strrmode = nullptr;
  decltype(&::rig_close) rig_close = nullptr;
  decltype(&::rig_cleanup) rig_cleanup = nullptr;

  // hamlib from kHamlibLibrary, loaded by the first call and kept for the
  // rest of the run (a rig thread left in hamlib may still be in it at the
  // end); later calls give what the first one did. Null, with `error` set
  // to why (the loader's message, or the call the library lacks), when it
  // cannot be loaded.
  static const HamlibLibrary* get(std::string& error);

  // hamlib from the library `name`, loaded anew (the library itself stays
  // mapped): get()'s load, and for the tests of a library that is missing
  // or is not hamlib. Null with `error` set as get() does.
  static std::unique_ptr<const HamlibLibrary> load(const char* name, std::string& error);
};

}  // namespace aids
