# make demo  - install what is missing, build, and show Orbisto in action
# make test  - install what is missing, build, run the tests (plain, a short fuzzing run,
#              then ASan+UBSan, then TSan)
# make fuzz  - fuzz each target for FUZZ_SECONDS (clang, libFuzzer)
# make package - build the Debian package (both plug-in formats and the tools) into build/package/
# make artwork - redraw the committed editor artwork and fonts in resources/ (only when they change)
JOBS ?= $(shell nproc)
BUILD ?= build
CMAKE_FLAGS ?=

FUZZ_SECONDS ?= 120
FUZZ_TEST_SECONDS ?= 15

.PHONY: all deps build demo test test-plain test-fuzz test-asan test-tsan fuzz fuzz-build bench artwork package clean

all: build

# One line per step; apt's output goes to $(BUILD)/deps-install.log, shown when it fails.
deps:
	@DEPS_LOG=$(BUILD)/deps-install.log ./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The demo loop through three contrasting factory programs, each with a plot:
# 5 "06 Basic Sync Pan", 1 "02 Simple Audio Trig", 19 "20 MIDI Trig Alternat".
RENDER = ./$(BUILD)/tools/render/orbisto-render
DEMO = $(BUILD)/demo

LV2_DEMO_PATH = $(abspath $(BUILD))/lv2-path

demo: build
	./$(BUILD)/tools/orbisto-inspect
	@echo
	@echo "LV2 plug-ins in $(BUILD)/Orbisto.lv2 (lv2ls, lv2info), each with the editor's panel as its X11 UI:"
	@LV2_PATH=$(LV2_DEMO_PATH) lv2ls
	@for uri in urn:quillmoor:orbisto:stereo urn:quillmoor:orbisto:mono; do \
	  LV2_PATH=$(LV2_DEMO_PATH):/usr/lib/lv2 lv2info $$uri | sed -n '1,6p;/UIs:/,/Binary:/p'; done
	@mkdir -p $(DEMO)
	@$(RENDER) --write-demo-midi $(DEMO)/demo-notes.mid
	@$(RENDER) --program 5 $(DEMO)/sync-pan.wav --plot $(DEMO)/sync-pan.png
	@$(RENDER) --program 1 $(DEMO)/audio-trig.wav --plot $(DEMO)/audio-trig.png
	@$(RENDER) --program 19 --midi $(DEMO)/demo-notes.mid \
	  $(DEMO)/midi-trig.wav --plot $(DEMO)/midi-trig.png
	@echo
	@echo "Demo loop rendered through three programs (audio and plot of each):"
	@echo "  06 Basic Sync Pan       $(DEMO)/sync-pan.wav  $(DEMO)/sync-pan.png"
	@echo "  02 Simple Audio Trig    $(DEMO)/audio-trig.wav  $(DEMO)/audio-trig.png"
	@echo "  20 MIDI Trig Alternat   $(DEMO)/midi-trig.wav  $(DEMO)/midi-trig.png  (notes: $(DEMO)/demo-notes.mid)"

test: test-plain test-fuzz test-asan test-tsan

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The fuzz targets build with clang in build-fuzz, apart from the g++ builds.
fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBISTO_FUZZ=ON \
	  -DORBISTO_BUILD_TESTS=OFF -DORBISTO_BUILD_BENCH=OFF >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target orbisto_fuzzers

fuzz: fuzz-build
	./scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

test-fuzz: fuzz-build
	./scripts/run-fuzzers.sh build-fuzz $(FUZZ_TEST_SECONDS)

# Tests labelled "plain_only" (a real host, third-party plug-ins) run in the plain pass only.
test-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DORBISTO_SANITIZE=address -DORBISTO_BUILD_BENCH=OFF >/dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -LE plain_only -j $(JOBS)

# ThreadSanitizer runs the tests labelled "threads".
test-tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBISTO_SANITIZE=thread -DORBISTO_BUILD_BENCH=OFF >/dev/null
	cmake --build build-tsan -j $(JOBS) --target orbisto_threads_tests
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -L threads -j $(JOBS) --no-tests=ignore

# The Debian package: build/package/orbisto_<version>_amd64.deb.
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	./$(BUILD)/bench/orbisto-bench

artwork: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target orbisto-artgen
	./$(BUILD)/tools/artgen/orbisto-artgen resources

clean:
	rm -rf build build-asan build-tsan build-fuzz
