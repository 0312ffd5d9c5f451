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

.PHONY: all build test demo install clean test-sanitize fuzz

all: build

$(RELEASE)/CMakeCache.txt:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

test: build
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)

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

clean:
	rm -rf $(BUILD_DIR)
