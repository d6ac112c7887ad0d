# make run  - install what is missing, build, run the alarm service in the foreground on demo/
# make test - install what is missing, build, run every test through ctest
BUILD ?= build
JOBS ?= $(shell nproc)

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
	rm -rf $(BUILD)

# Fuzzes the SDS decoder for FUZZ_SECONDS (libFuzzer with clang, sanitizers on).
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
