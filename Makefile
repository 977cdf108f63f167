# Quorbel's front door. Every target first installs the Debian packages that are missing
# (scripts/packages.txt), then configures and builds with CMake.
BUILD         ?= build
ASAN_BUILD    ?= build-asan
PACKAGE_BUILD ?= build-package
WINDOWS_BUILD ?= build-windows
PREFIX        ?= /usr/local
JOBS          ?= $(shell nproc)
CMAKE_GEN     := -G Ninja
# Our builds fail on any warning; the normal one is a Release build (-O3), as others build it, so
# that warnings the optimiser finds fail here first.
WERROR        := -DCMAKE_COMPILE_WARNING_AS_ERROR=ON

.PHONY: format all deps build build-asan run test install package scenario screenshot bench monkey \
        windows test-windows clean

all: build

deps:
	@./scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release $(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@ln -sfn $(BUILD)/compile_commands.json compile_commands.json

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQUORBEL_SANITIZE=ON $(WERROR) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# Starts Quorbel. Without a display it says so and writes quorbel.png, the main window offscreen.
run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    QT_QPA_PLATFORM=offscreen $(BUILD)/quorbel_scenario tests/pictures/quorbel.scn >/dev/null && \
	    echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): wrote quorbel.png, the main window rendered offscreen."; \
	else \
	    $(BUILD)/quorbel; \
	fi

# Every test: unit tests and scenario files, in a normal and in a sanitizer build; then the Debian
# package is built and checked.
test: build build-asan
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	    ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory package

# Installs under PREFIX (/usr/local unless given), inside DESTDIR when given:
# make install DESTDIR=/tmp/stage PREFIX=/usr
install: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release $(WERROR) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# The Debian package, $(PACKAGE_BUILD)/quorbel_<version>_<arch>.deb, built in a tree of its own with
# the prefix /usr and Debian's build flags, and checked: a lintian error or warning fails.
package: deps
	@./scripts/make-package $(PACKAGE_BUILD) $(JOBS)

# One scenario file: make scenario FILE=tests/scenarios/example.scn (absolute or relative to here).
scenario: build
	@test -n "$(FILE)" || { echo "usage: make scenario FILE=path/to/file.scn"; exit 2; }
	@QT_QPA_PLATFORM=offscreen $(BUILD)/quorbel_scenario "$(FILE)"

# PNGs of the main window, the About box and the two parameter dialogs, in screenshots/.
screenshot: build
	@mkdir -p screenshots
	@QT_QPA_PLATFORM=offscreen $(BUILD)/quorbel_scenario tests/pictures/screenshots.scn
	@ls screenshots/*.png

# A long random-session run before a release, on the sanitizer build: SESSIONS sessions (20) of
# ACTIONS actions (3000) from seed SEED on (a random one when not given), JOBS at a time.
monkey: build-asan
	@./scripts/monkey $(ASAN_BUILD) "$(SEED)" "$(or $(ACTIONS),3000)" "$(or $(SESSIONS),20)" "$(JOBS)"

bench: build
	@cmake --build $(BUILD) --target benchmarks >/dev/null
	@for b in $(BUILD)/bench/*_bench; do [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen "$$b"; done

# Rewrites every C++ file in the house style (.clang-format); make test checks it.
format:
	@git ls-files '*.cpp' '*.h' | grep -v '^win32/include/' | xargs clang-format -i

# The native 32-bit Windows program, $(WINDOWS_BUILD)/quorbel.exe, cross-compiled with mingw-w64
# against a static GMP that is cross-built once into $(WINDOWS_BUILD)/gmp.
windows: deps
	@JOBS=$(JOBS) ./scripts/build-gmp-windows $(WINDOWS_BUILD)
	@cmake -S windows -B $(WINDOWS_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release $(WERROR) \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
	    -DQUORBEL_GMP_PREFIX=$(abspath $(WINDOWS_BUILD))/gmp >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@echo "Built $(WINDOWS_BUILD)/quorbel.exe"

# Its smoke test under 32-bit Wine on a private Xvfb (Wine is fetched into $(WINDOWS_BUILD) once).
test-windows: windows
	@./scripts/test-windows $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(PACKAGE_BUILD) $(WINDOWS_BUILD)
