# make run  - install what is missing, build, run the alarm service in the foreground on demo/
# make test - install what is missing, build, run every test through ctest
# make sanitize - the same in build-asan under AddressSanitizer, UndefinedBehaviorSanitizer and
#                 LeakSanitizer (every program, every test, the service the process tests start)
# make tsan - the same in build-tsan under ThreadSanitizer
BUILD ?= build
JOBS ?= $(shell nproc)
# ccache (when installed) finds its results again in another checkout of the same sources.
export CCACHE_BASEDIR ?= $(CURDIR)

.PHONY: all deps configure build run test clean

all: build

deps:
	@bash deps/install.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

demo/konfig.ini:
	@mkdir -p demo
	@cp tools/demo-konfig.ini demo/konfig.ini
	@echo "created demo/konfig.ini"

run: build demo/konfig.ini
	$(BUILD)/service/BVWinS --program-dir demo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)

# Sanitizer builds: -O1 with line tables keeps them lean and their stacks readable.
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
SANITIZE_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
	-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
.PHONY: sanitize tsan
sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DBVWINS_SANITIZE=address $(SANITIZE_CONFIG) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DBVWINS_SANITIZE=thread $(SANITIZE_CONFIG) >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

# Fuzzes every parser entry of tests/fuzz/run_fuzz.sh for FUZZ_SECONDS each (libFuzzer with clang,
# sanitizers on); FUZZ_PARALLEL=n runs n entries at once.
FUZZ_SECONDS ?= 300
.PHONY: fuzz
fuzz: deps
	BUILD=$(BUILD) bash tests/fuzz/run_fuzz.sh $(FUZZ_SECONDS)

# Forwarding benchmark: the real service between a stand-in POC32 decoder and a stand-in alarm
# API; prints latency, CPU per alarm, peak memory and idle CPU. Then the matching benchmark: the
# POCSAG search and request building per telegram with 10,000 and 100,000 configured RICs
# (GBENCH_ARGS: Google Benchmark options, e.g. --benchmark_repetitions=5). Both assert nothing.
BENCH_ARGS ?=
GBENCH_ARGS ?=
.PHONY: bench
bench: build
	python3 bench/run_bench.py --build $(BUILD) $(BENCH_ARGS)
	$(BUILD)/bench/bench_matching $(GBENCH_ARGS)
