# The front door. Each target first installs what it lacks on a Debian 12 machine.

JOBS ?= $(shell nproc)
# A sanitized build of the framework needs about 3 GB a compiler process.
SANITIZE_JOBS ?= $(shell n=$$(nproc); echo $$(( n < 8 ? n : 8 )))
# Timing-sensitive tests get a second run on a machine that is busy.
CTEST_FLAGS ?= --repeat until-pass:2
# Paths below the checkout are hashed relative to it, and the build folder is
# left out of the hash, so another clone or worktree reuses the same objects.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_MAXSIZE ?= 20G

RELEASE := build/release
WINDOWS := build/windows
# The Windows cross-build shares the machine: at most four jobs.
WINDOWS_JOBS := $(shell n=$(JOBS); [ $$n -gt 4 ] && n=4; echo $$n)

.PHONY: all deps test lint configure sanitize hosts windows fuzz bench demo demo-root play install

all: configure
	cmake --build $(RELEASE) --target VeskSolvane_Modules -j $(JOBS)

deps:
	@tools/deps.sh build
	@tools/deps.sh gui
	@tools/deps.sh assets

configure: deps
	@test -f $(RELEASE)/build.ninja || cmake --preset release

test: configure
	cmake --build $(RELEASE) -j $(JOBS)
	ctest --preset release -j $(JOBS) $(CTEST_FLAGS)

lint: deps
	@tools/deps.sh lint
	tools/lint.sh

sanitize: deps
	@test -f build/asan/build.ninja || cmake --preset asan
	cmake --build build/asan -j $(SANITIZE_JOBS)
	ctest --preset asan -j $(SANITIZE_JOBS) $(CTEST_FLAGS)
	@test -f build/tsan/build.ninja || cmake --preset tsan
	cmake --build build/tsan --target vesk_tests_uimain -j $(SANITIZE_JOBS)
	TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tools/tsan.supp" \
		build/tsan/tests/vesk_tests_uimain --gtest_filter='ProcessorStress.*'

# The voice cost beside FluidSynth's in the release build, the processor's
# share of a core idle and in a performance, the idle editor's share on a
# private display through the software OpenGL driver, what decoding a region
# of the demo root's packs costs against the conversions before, and what the
# host-state watch costs the message thread.
bench: deps
	@tools/deps.sh bench
	@tools/deps.sh gui
	@test -f $(RELEASE)/build.ninja || cmake --preset release
	cmake $(RELEASE) -DVESK_BENCH=ON >/dev/null
	cmake --build $(RELEASE) --target vesk_bench_VoiceBench vesk_bench_ProcessorBench vesk_bench_IdleWindowBench \
		vesk_bench_PackDecodeBench vesk_bench_StateWatchBench -j $(JOBS)
	$(RELEASE)/bench/vesk_bench_VoiceBench
	$(RELEASE)/bench/vesk_bench_ProcessorBench
	$(RELEASE)/bench/vesk_bench_IdleWindowBench
	@test -d $(DEMO)/root || $(MAKE) demo-root
	$(RELEASE)/bench/vesk_bench_PackDecodeBench $(DEMO)/root
	$(RELEASE)/bench/vesk_bench_StateWatchBench

hosts: all
	@tools/deps.sh hosts
	@tools/deps.sh demo
	cmake --build $(RELEASE) --target vesk_demo_root vesk_wav_pitch -j $(JOBS)
	tools/host_checks.sh

# Vesk Solvane.vst3 and Vesk Solvane.clap for Windows in build/windows/dist/,
# each then loaded under Wine and played with the demo root: the note must be heard.
windows: demo-root
	@tools/deps.sh windows
	JOBS=$(WINDOWS_JOBS) tools/windows_deps.sh
	@test -f $(WINDOWS)/build.ninja || cmake --preset windows
	cmake --build $(WINDOWS) --target VeskSolvane_Modules vesk_winhost -j $(WINDOWS_JOBS)
	tools/windows_check.sh --expect-sound $(DEMO)/root

# libFuzzer on every reader, FUZZ_SECONDS each, FUZZ_PARALLEL targets at a time.
FUZZ_SECONDS ?= 300
FUZZ_PARALLEL ?= 2
FUZZ_TARGETS := prb pst rawstyle sfz sample preset set hoststate song balance settings

fuzz: deps
	@tools/deps.sh fuzz
	@test -f build/fuzz/build.ninja || cmake --preset fuzz
	cmake --build build/fuzz --target vesk_fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_PARALLEL=$(FUZZ_PARALLEL) tools/run_fuzz.sh $(FUZZ_TARGETS)

# The demo: a root folder of General MIDI sounds converted from Debian's
# TimGM6mb SoundFont with two styles, in build/demo/root; then the built VST3
# plays a minute of MIDI through it on a private display and writes
# build/demo/demo.wav, a screenshot of each page in build/demo/pages/ and the
# measurements in build/demo/report.txt. The plug-in finds the root through
# the locator in build/demo/home, which stands in for HOME.
DEMO := build/demo
DEMO_SOUNDFONT := /usr/share/sounds/sf2/TimGM6mb.sf2
DEMO_STYLE := Pop Eight

demo-root: configure
	@tools/deps.sh demo
	cmake --build $(RELEASE) --target vesk_demo_root -j $(JOBS)
	$(RELEASE)/tools/demo/vesk_demo_root $(DEMO_SOUNDFONT) $(DEMO)/root $(DEMO)/home

demo: all demo-root
	@tools/deps.sh gui
	cmake --build $(RELEASE) --target vesk_demo_host -j $(JOBS)
	env -u DISPLAY HOME="$(CURDIR)/$(DEMO)/home" $(RELEASE)/tools/demo/vesk_demo_host \
		"$(RELEASE)/dist/Vesk Solvane.vst3" "$(DEMO_STYLE)" $(DEMO)

# The demo root in the framework's standalone window, to play by hand. The
# root is made only when there is none, so that sets saved while playing stay
# (`make demo` makes it anew).
STANDALONE := $(RELEASE)/plugin/VeskSolvane_artefacts/Release/Standalone/Vesk Solvane

play: configure
	@test -d $(DEMO)/root/styles || $(MAKE) demo-root
	cmake --build $(RELEASE) --target VeskSolvane_Standalone -j $(JOBS)
	HOME="$(CURDIR)/$(DEMO)/home" "$(STANDALONE)"

# The modules into the user's plug-in folders.
install: all
	mkdir -p "$(HOME)/.vst3" "$(HOME)/.clap"
	rm -rf "$(HOME)/.vst3/Vesk Solvane.vst3"
	cp -R "$(RELEASE)/dist/Vesk Solvane.vst3" "$(HOME)/.vst3/"
	cp "$(RELEASE)/dist/Vesk Solvane.clap" "$(HOME)/.clap/"
