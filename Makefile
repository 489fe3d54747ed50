# make run: set up, build, and run the example session into out/.
# make test: set up, build, and run every test under AddressSanitizer and UBSan (build-fuzz);
# the few that must run plain run in the plain build.
BUILD      ?= build
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
export CCACHE_DIR     ?= $(HOME)/.cache/ccache
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
# The test programs share a precompiled header; ccache caches them only with these.
export CCACHE_SLOPPINESS := pch_defines,time_macros

.PHONY: deps configure build run test test-main test-fuzz clean

deps:
	@./tools/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@./examples/run.sh $(BUILD) out

# The plain build runs only the tests that must run plain: the build's own checks (they
# configure small projects of their own or read the sources as text, nothing of ours runs in
# them: the package check, the raw-printf check, the write-open check and the raw-open check)
# and the module loader's test of a common base library that is nowhere to be found (the
# sanitizer's runtime takes over every library load from the program itself, so the program's
# own library path finds the library the test hides), and the layout library's test of a
# failing copy, which brings its own operator new (the sanitizer's runtime owns that one);
# those two are CTest entries of their own (ALONE in their folders' CMakeLists.txt), left out
# of their programs' other entries. Every other test runs in the sanitizer build below.
# `make run` and the benchmarks stay on the plain, optimised build.
PLAIN_TESTS := ^cmake_|^raw_format_check|^write_open_check|^raw_open_check|^ModuleLoader\.MissingCommonBaseLibraryShowsBothMessagesOnce$$|^LayoutEntry\.AFailingCopyIntoTheCallersArrayGivesTheFallback$$

# Only the programs of those tests are built here (the layout library's test of a failing copy
# from a program of its own file): the rest of the plain build is for `make run` and the
# benchmarks, and most of the time of a cold `make test` would go into it.
PLAIN_TEST_TARGETS := loader_tests looplayout_entry_tests

test-main: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PLAIN_TEST_TARGETS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -R '$(PLAIN_TESTS)'

# The sanitizer build: every test program, every example session and the fuzz targets under
# AddressSanitizer and UBSan (clang; any UB report stops the program). Unoptimised, with
# assertions on: -O0 compiles fastest, and a cold `make test` compiles everything once here
# (the test programs marked OPTIMIZED get -O1, see NorvakTargets.cmake). It links with lld,
# which links the instrumented libraries and programs in a fraction of the time of GNU ld.
$(FUZZ_BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DNORVAK_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
	  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
	  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
	  "-DCMAKE_C_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
	  "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined -fuse-ld=lld" \
	  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined -fuse-ld=lld"

# LeakSanitizer stays off (detect_leaks=0): the system's font library, which every program that
# renders text loads, keeps its caches for the life of the process and never frees them, so each
# of those programs reports a leak at exit that is not ours; leaks are not looked for here.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) -E '$(PLAIN_TESTS)'

test: test-main test-fuzz

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) out
