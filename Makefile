# Front door: `make test` and `make run` set up what is missing, build, and
# then test or start the logger in the sample contest.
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

# Whether clang can link a libFuzzer program here.
HAVE_FUZZER = $(shell printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' | \
  clang++ -x c++ -fsanitize=fuzzer - -o /tmp/fuzz-probe-$$$$ >/dev/null 2>&1 && echo yes; rm -f /tmp/fuzz-probe-$$$$)

.PHONY: all deps build test test-sanitize test-fuzz fuzz fuzz-build run clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) </dev/null
	@$(MAKE) --no-print-directory test-sanitize
	@$(MAKE) --no-print-directory test-fuzz

test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE '^e2e_tests$$' </dev/null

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

run: build
	@scripts/sample-contest.sh
	@cd contest && $(abspath $(BUILD))/bin/logger

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
