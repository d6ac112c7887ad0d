# make run  - install what is missing, build, run the alarm service in the foreground on demo/
# make admin - install what is missing, build, start the administration program on demo/
# make test - install what is missing, build, run every test through ctest; with the variable CI
#             set (as .ci/run sets it) the one build of CI: build-asan, the same as make sanitize
# make sanitize - the same in build-asan under AddressSanitizer, UndefinedBehaviorSanitizer and
#                 LeakSanitizer (every program, every test, the service the process tests start)
# make tsan - the same in build-tsan under ThreadSanitizer
BUILD ?= build
JOBS ?= $(shell nproc)
# Tests at once: most of a process test's time is spent waiting for the service's timers, so CI
# runs twice as many tests as it has cores (the suite's deadlines allow for a loaded machine).
ifeq ($(strip $(CI)),)
TEST_JOBS ?= $(JOBS)
else
TEST_JOBS ?= $(shell echo $$((2 * $(JOBS))))
endif
# ccache (when installed) finds its results again in another checkout of the same sources.
export CCACHE_BASEDIR ?= $(CURDIR)

.PHONY: all deps configure build run admin test clean

all: build

deps:
	@bash deps/install.sh

configure: deps
	@$(call configure_tree,$(BUILD))

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# configure_tree(dir, options): configures a build tree; the first time says so (it takes a while).
configure_tree = if [ ! -f $(1)/CMakeCache.txt ]; then echo "configuring $(1)/"; fi; \
	cmake -S . -B $(1) -G Ninja $(2) >/dev/null

demo/konfig.ini:
	@mkdir -p demo
	@cp tools/demo-konfig.ini demo/konfig.ini
	@echo "created demo/konfig.ini"

run: build demo/konfig.ini
	$(BUILD)/service/BVWinS --program-dir demo

admin: build demo/konfig.ini
	$(BUILD)/admin/BVWinsAdmin --program-dir demo

ifeq ($(strip $(CI)),)
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 300
else
# CI builds once: every program and test under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, after a check that the sanitizer runtime is really loaded in each program.
test: sanitize
endif

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)

# Sanitizer builds: -O1 with line tables keeps them lean and their stacks readable.
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
SANITIZE_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
	-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
.PHONY: sanitize tsan
# Each sanitizer run first checks that the runtime is loaded in every program (the check must exist
# and pass), then runs the whole suite.
SANITIZER_CHECK = ctest --output-on-failure --no-tests=error -R '^sanitizer_runtime_loaded$$'
sanitize: deps
	@$(call configure_tree,$(ASAN_BUILD),-DBVWINS_SANITIZE=address $(SANITIZE_CONFIG))
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_CHECK) && \
	  ctest --output-on-failure -j $(TEST_JOBS) --timeout 600 -E '^sanitizer_runtime_loaded$$'

tsan: deps
	@$(call configure_tree,$(TSAN_BUILD),-DBVWINS_SANITIZE=thread $(SANITIZE_CONFIG))
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && $(SANITIZER_CHECK) && \
	  ctest --output-on-failure -j $(TEST_JOBS) --timeout 900 -E '^sanitizer_runtime_loaded$$'

# Fuzzes every parser entry of tests/fuzz/run_fuzz.sh for FUZZ_SECONDS each (libFuzzer with clang,
# sanitizers on); FUZZ_PARALLEL=n runs n entries at once.
FUZZ_SECONDS ?= 300
.PHONY: fuzz
fuzz: deps
	BUILD=$(BUILD) bash tests/fuzz/run_fuzz.sh $(FUZZ_SECONDS)

# Forwarding benchmark: the real service between a stand-in POC32 decoder and a stand-in alarm
# API; prints latency, CPU per alarm, peak memory and idle CPU. Then the matching benchmark: the
# POCSAG search and request building per telegram with 10,000 and 100,000 configured RICs
# (GBENCH_ARGS: Google Benchmark options, e.g. --benchmark_repetitions=5). Last, the cost per
# telegram of the journal of accepted telegrams and the commit of a dispatcher pass's requests
# with and without the sync. None asserts anything.
BENCH_ARGS ?=
GBENCH_ARGS ?=
.PHONY: bench
bench: build
	python3 bench/run_bench.py --build $(BUILD) $(BENCH_ARGS)
	$(BUILD)/bench/bench_matching $(GBENCH_ARGS)
	$(BUILD)/bench/bench_journal $(BUILD)
