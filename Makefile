# Thin wrapper over CMake. `make demo` and `make test` do everything.
BUILD_DIR ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := $(BUILD_DIR)/release

.PHONY: all build test demo install clean

all: build

$(RELEASE)/CMakeCache.txt:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

test: build
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)

demo: build
	sh scripts/demo.sh $(RELEASE)/bin $(RELEASE)/demo

install: build
	cmake --install $(RELEASE) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD_DIR)
