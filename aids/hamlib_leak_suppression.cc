// LeakSanitizer's suppression for the programs and tests that open rigs
// through hamlib, linked into each of them in the sanitizer build.
//
// hamlib 4.5 leaks 752 bytes in every rig_open of a rigctld (model 2) after
// the first in a program: its network backend allocates its rig's state
// anew without freeing the last. The rig monitor opens the rig again each
// time a rigctld comes back, and its tests do so. Only memory allocated
// inside rig_open is let go; a RIG that is never cleaned up (allocated in
// rig_init) is still reported. hamlib is built without frame pointers, so
// the allocations' stacks are taken by the slow unwinder: the fast one
// stops inside hamlib, before rig_open.
extern "C" const char* __lsan_default_suppressions() { return "leak:rig_open\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
