# Two commands matter: `make run` (optionally FILE=name) and `make test`.
# `make install` (PREFIX, DESTDIR) puts the program and its manual page in place.
BUILD_DIR ?= build
PREFIX ?= /usr/local
SANITIZE_DIR ?= build-sanitize
CHECKED_DIR ?= build-checked
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_CXX ?= clang++
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DZEK_WERROR=ON
endif
# The build's own progress lines only, not make's directory changes.
MAKEFLAGS += --no-print-directory
# The editor alone needs only the compiler and CMake: without GoogleTest the
# build directory is configured without the tests (`make test` turns them on).
EDITOR_FLAGS := $(if $(wildcard /usr/include/gtest/gtest.h),,-DZEK_TESTS=OFF)

.PHONY: all deps deps-test deps-fuzz build install uninstall run test test-sanitize test-checked fuzz bench format clean

all: build

# Installs the build tools (compiler, CMake) when they are missing and
# apt-get can be used; deps-test adds what the tests need.
deps:
	@bash tools/install-deps.sh

deps-test:
	@bash tools/install-deps.sh test

build: deps-test
	@cmake -S . -B $(BUILD_DIR) -DZEK_TESTS=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the editor is built here, so that the first start is quick; FILE
# reaches it as one name, spaces and quotes and a leading "-" included.
run: deps
	@cmake -S . -B $(BUILD_DIR) $(EDITOR_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target zek
	@./$(BUILD_DIR)/zek $(if $(FILE),-- '$(subst ','\'',$(FILE))')

# CMake's install rules: bin/zek and share/man/man1/zek.1 under PREFIX,
# below DESTDIR when that is given.
install: deps
	@cmake -S . -B $(BUILD_DIR) $(EDITOR_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target zek
	@DESTDIR='$(DESTDIR)' cmake --install $(BUILD_DIR) --prefix '$(PREFIX)'

# Removes what install put under the same PREFIX and DESTDIR.
uninstall:
	rm -f '$(DESTDIR)$(PREFIX)/bin/zek' '$(DESTDIR)$(PREFIX)/share/man/man1/zek.1'

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The unit tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps-test
	@cmake -S . -B $(SANITIZE_DIR) -DZEK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -LE e2e

# The unit tests once more, in a build that checks the chain of line records
# after every key and aborts at the first fault.
test-checked: deps-test
	@cmake -S . -B $(CHECKED_DIR) -DZEK_CHECK_CHAIN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(CHECKED_DIR) -j $(JOBS) --target zek_tests
	@cd $(CHECKED_DIR) && ctest --output-on-failure -j $(JOBS) -LE e2e

# clang and libFuzzer, needed by the fuzz targets only.
deps-fuzz:
	@bash tools/install-deps.sh fuzz

# The fuzz targets (key decoder, emulator and renderer, loader, columns,
# store escapes; listed in fuzz/run_targets.sh), built with libFuzzer and the
# sanitizers, each run for FUZZ_SECONDS from its seeds in fuzz/corpus/; fails
# on a finding.
fuzz: deps-fuzz
	@cmake -S fuzz -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@bash fuzz/run_targets.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(CHECKED_DIR) $(FUZZ_DIR)
