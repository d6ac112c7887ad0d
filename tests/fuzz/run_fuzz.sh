#!/usr/bin/env bash
# Fuzzes every parser entry of tests/fuzz with libFuzzer, one after the other, each for the given
# number of seconds (default 60): the SDS decoder and the POC32, FMS32 and monitord line formats.
# Names given after the seconds choose entries (e.g. `run_fuzz.sh 120 poc32`). Builds with clang
# into $BUILD/fuzz (BUILD defaults to ./build), starts each entry from its seed corpus
# tests/fuzz/corpus/<name> and keeps new inputs in $BUILD/fuzz/corpus-<name> (the seed corpus stays
# as it is). A crash, sanitizer report or hang ends the run with a non-zero status and leaves the
# input in $BUILD/fuzz/.
set -euo pipefail

seconds="${1:-60}"
shift || true
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
out="$build/fuzz"
cxx="${FUZZ_CXX:-clang++}"

decoder_lines=(service/receivers/decoders/telnet_line_buffer.cpp common/text/delphi_text.cpp common/text/hex_text.cpp)

# The sources of one entry, relative to the repository root.
sources_of() {
    case "$1" in
    sds)
        echo tests/fuzz/fuzz_sds.cpp service/receivers/sds/sds_decode.cpp \
            service/receivers/sds/delimited_text.cpp common/text/delphi_text.cpp \
            common/regex/regexpr.cpp common/regex/regexpr_syntax.cpp common/regex/regexpr_template.cpp \
            service/intake/geo/geo_class.cpp
        ;;
    poc32 | fms32 | monitord)
        echo "tests/fuzz/fuzz_$1.cpp" "service/receivers/decoders/$1_format.cpp" "${decoder_lines[@]}"
        ;;
    *)
        echo "unknown fuzz entry: $1" >&2
        return 1
        ;;
    esac
}

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(sds poc32 fms32 monitord)

mkdir -p "$out"
for name in "${targets[@]}"; do
    srcs=()
    for s in $(sources_of "$name"); do srcs+=("$root/$s"); done
    mkdir -p "$out/corpus-$name"
    echo "=== fuzzing $name for $seconds s"
    # shellcheck disable=SC2046
    "$cxx" -std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer \
        -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
        -I"$root" $(pkg-config --cflags Qt6Core) \
        "${srcs[@]}" \
        $(pkg-config --libs Qt6Core) -o "$out/${name}_fuzzer"
    (cd "$out" && "./${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -artifact_prefix="$out/$name-" "$out/corpus-$name" "$root/tests/fuzz/corpus/$name")
done
