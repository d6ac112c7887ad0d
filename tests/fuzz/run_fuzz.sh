#!/usr/bin/env bash
# Fuzzes the SDS decoder with libFuzzer for the given number of seconds (default 60).
# Builds with clang into $BUILD/fuzz (BUILD defaults to ./build), starts from the seed corpus
# tests/fuzz/corpus/sds and keeps new inputs in $BUILD/fuzz/corpus-sds (the seed corpus stays as
# it is). A crash, sanitizer report or hang ends the run with a non-zero status and leaves the
# input in $BUILD/fuzz/.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
out="$build/fuzz"
cxx="${FUZZ_CXX:-clang++}"

mkdir -p "$out/corpus-sds"
# shellcheck disable=SC2046
"$cxx" -std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$root" $(pkg-config --cflags Qt6Core) \
    "$root/tests/fuzz/fuzz_sds.cpp" \
    "$root/service/receivers/sds/sds_decode.cpp" \
    "$root/service/receivers/sds/delimited_text.cpp" \
    "$root/common/text/delphi_text.cpp" \
    "$root/common/regex/regexpr.cpp" \
    "$root/common/regex/regexpr_syntax.cpp" \
    "$root/common/regex/regexpr_template.cpp" \
    "$root/service/intake/geo/geo_class.cpp" \
    $(pkg-config --libs Qt6Core) -o "$out/sds_fuzzer"

cd "$out"
exec ./sds_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$out/" "$out/corpus-sds" "$root/tests/fuzz/corpus/sds"
