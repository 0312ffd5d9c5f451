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

.PHONY: all build test test-windows windows demo install clean test-sanitize fuzz bench

all: build

$(RELEASE)/CMakeCache.txt:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

# The Linux leg, then the Windows leg (cross-built, run under Wine; exit
# status 77 when it cannot run here), then one line on both.
test: build
	@linux=passed; (cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)) || linux=FAILED; \
	sh scripts/windows.sh test $(BUILD_DIR) $(JOBS); \
	case $$? in 0) windows=passed ;; 77) windows=skipped ;; *) windows=FAILED ;; esac; \
	printf '\n==== Summary: Linux leg %s, Windows leg %s\n' $$linux $$windows; \
	[ $$linux = passed ] && [ $$windows != FAILED ]

test-windows:
	@sh scripts/windows.sh test $(BUILD_DIR) $(JOBS) || [ $$? = 77 ]

# 32-bit Windows programs and README.md in $(BUILD_DIR)/windows/uakm-tools-win32.zip
windows:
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
	if [ -x $(BENCH)/bin/codec_bench ]; then \
	  $(BENCH)/bin/codec_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
	    --benchmark_out=$(BENCH)/results/codec_bench.txt --benchmark_out_format=console; fi
	python3 bench/run_bench.py $(BENCH)/bin $(BENCH)/results $(BENCH_RUNS)

clean:
	rm -rf $(BUILD_DIR)
