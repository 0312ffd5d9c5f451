# Thin wrapper over CMake. `make demo` and `make test` do everything.
BUILD_DIR ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := $(BUILD_DIR)/release
SANITIZE := $(BUILD_DIR)/sanitize
FUZZ := $(BUILD_DIR)/fuzz
FUZZ_SECONDS ?= 60
CLANG_CC ?= clang-14
CLANG_CXX ?= clang++-14
BENCH := $(BUILD_DIR)/bench
BENCH_RUNS ?= 11
# The build's own makes, which CMake starts, say nothing of the folders
# they enter: the compiler's progress is what shows.
MAKEFLAGS += --no-print-directory

.PHONY: all build setup setup-demo setup-windows test test-windows test-win32-smoke windows demo install clean test-sanitize fuzz bench

all: build

# Installs what building and the demo need (as root), or says how and
# stops: before the first configure, so a failed check leaves no build folder.
setup-demo:
	@sh scripts/setup.sh demo

# A configure that failed (a library missing) leaves a cache but no Makefile:
# the next run configures again. The programs alone: the tests, a third of
# the build, come with `make test`, which switches them on in the same folder.
$(RELEASE)/Makefile: | setup-demo
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DUAKM_BUILD_TESTS=OFF

build: setup-demo $(RELEASE)/Makefile
	cmake --build $(RELEASE) -j $(JOBS)

# Installs what the builds and tests need (as root), or says how.
setup:
	@sh scripts/setup.sh test

# The set-up first, then the Linux leg, the full Windows leg and the 32-bit
# Windows smoke leg, then one line on all three (scripts/test.sh). The
# configure step runs again so that tools installed since the last one count.
test:
	@sh scripts/setup.sh test
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DUAKM_BUILD_TESTS=ON
	cmake --build $(RELEASE) -j $(JOBS)
	@sh scripts/test.sh $(BUILD_DIR) $(JOBS)

test-windows:
	@sh scripts/windows.sh test $(BUILD_DIR) $(JOBS) || [ $$? = 77 ]

# The zip's programs under 32-bit Wine; compared with the Linux build.
test-win32-smoke: build
	@sh scripts/win32_smoke.sh $(BUILD_DIR) $(JOBS) || [ $$? = 77 ]

# What the Windows programs need (as root), or says how; Wine is not needed.
setup-windows:
	@sh scripts/setup.sh windows

# 32-bit Windows programs and the players' README.txt in $(BUILD_DIR)/windows/uakm-tools-win32.zip
windows: setup-windows
	sh scripts/windows.sh package $(BUILD_DIR) $(JOBS)

# Everything, the CLI suite included, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; fails on any report.
$(SANITIZE)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=$(CLANG_CC) -DCMAKE_CXX_COMPILER=$(CLANG_CXX) -DUAKM_SANITIZE=ON

test-sanitize: $(SANITIZE)/CMakeCache.txt
	cmake --build $(SANITIZE) -j $(JOBS)
	sh scripts/sanitized_ctest.sh $(SANITIZE)

# Every libFuzzer target in turn, FUZZ_SECONDS seconds each.
$(FUZZ)/CMakeCache.txt:
	cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUAKM_BUILD_TESTS=OFF \
	  -DCMAKE_C_COMPILER=$(CLANG_CC) -DCMAKE_CXX_COMPILER=$(CLANG_CXX) -DUAKM_FUZZ=ON

fuzz: $(FUZZ)/CMakeCache.txt
	cmake --build $(FUZZ) -j $(JOBS)
	sh scripts/fuzz.sh $(FUZZ) $(FUZZ_SECONDS)

demo: build
	sh scripts/demo.sh $(RELEASE)/bin $(RELEASE)/demo

install: build
	cmake --install $(RELEASE) --prefix $(PREFIX)

# Not part of `test`: times the codec in memory, then the tools against
# compress/uncompress. Its own build folder keeps the test build free of
# Google Benchmark.
$(BENCH)/CMakeCache.txt:
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DUAKM_BUILD_TESTS=OFF -DUAKM_BUILD_BENCH=ON

bench: $(BENCH)/CMakeCache.txt
	cmake --build $(BENCH) -j $(JOBS)
	mkdir -p $(BENCH)/results
	if [ -x $(BENCH)/test-bin/codec_bench ]; then \
	  $(BENCH)/test-bin/codec_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
	    --benchmark_out=$(BENCH)/results/codec_bench.txt --benchmark_out_format=console; fi
	python3 bench/run_bench.py $(BENCH)/bin $(BENCH)/results $(BENCH_RUNS)

clean:
	rm -rf $(BUILD_DIR)
