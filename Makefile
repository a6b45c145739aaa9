# Front door: `make test` and `make run` set up what is missing, build, and
# then test or start the logger in the sample contest.
#
# `make install` installs the programs, their man pages and the README under
# PREFIX (/usr/local unless given), into DESTDIR when it is set, and `make
# uninstall` removes what it installed; `make package` makes the Debian
# package in the build directory. These and `make run` install only what
# building and running the programs needs, and build only the programs; the
# test tools come with `make test` (or `make build`).
#
# `make test` runs the whole suite, then the suite again built with
# AddressSanitizer and UndefinedBehaviorSanitizer (the end-to-end tests left
# out: they drive the programs in a terminal, and the plain run has them),
# then each fuzz target for a few seconds when clang and libFuzzer are there.
# `make fuzz` runs the fuzz targets longer (FUZZ_SECONDS each).
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
FUZZ_TEST_SECONDS ?= 5
FUZZ_SECONDS ?= 300
PREFIX ?= /usr/local
DESTDIR ?=

# Whether clang can link a libFuzzer program here.
HAVE_FUZZER = $(shell printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' | \
  clang++ -x c++ -fsanitize=fuzzer - -o /tmp/fuzz-probe-$$$$ >/dev/null 2>&1 && echo yes; rm -f /tmp/fuzz-probe-$$$$)

.PHONY: all deps program-deps build programs install uninstall package test test-sanitize test-fuzz \
        fuzz fuzz-build run clean

all: build

# What the tests need too, and what the programs alone need.
deps:
	@scripts/install-deps.sh test

program-deps:
	@scripts/install-deps.sh programs

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# A build directory that exists is left to ninja, which configures it again
# when a CMakeLists.txt changes; so `sudo make install` after `make` does not
# configure it again as root.
$(BUILD)/build.ninja: | program-deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The four programs and the man pages, without the tests.
programs: program-deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS) --target programs

install: programs
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@cmake --build $(BUILD) --target uninstall

package: programs
	@cd $(BUILD) && cpack -G DEB

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) </dev/null
	@$(MAKE) --no-print-directory test-sanitize
	@$(MAKE) --no-print-directory test-fuzz

test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE '^e2e_tests$$' </dev/null
	@# The rig's thread beside the terminal, in the logger itself.
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure -R '^LoggerAids\.RigUnderTheUsersLocale$$' </dev/null

fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DFUZZ=ON -DFUZZ_SECONDS=$(SECONDS_EACH) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all

test-fuzz:
ifeq ($(HAVE_FUZZER),yes)
	@$(MAKE) --no-print-directory fuzz-build SECONDS_EACH=$(FUZZ_TEST_SECONDS)
	@ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS) -L '^fuzz$$' </dev/null
else
	@echo "fuzz targets skipped: clang with libFuzzer not found"
endif

fuzz:
ifeq ($(HAVE_FUZZER),yes)
	@$(MAKE) --no-print-directory fuzz-build SECONDS_EACH=$(FUZZ_SECONDS)
	@ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS) -L '^fuzz$$' </dev/null
else
	@echo "clang with libFuzzer not found: run make deps" && false
endif

# The four programs are built; the logger starts in the sample contest.
run: programs
	@scripts/sample-contest.sh
	@cd sample-contest && $(abspath $(BUILD))/bin/logger

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
