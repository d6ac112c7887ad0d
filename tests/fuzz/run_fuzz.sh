#!/usr/bin/env bash
# Fuzzes every parser entry of tests/fuzz with libFuzzer, each for the given number of seconds
# (default 60): the SDS decoder, the POC32, FMS32 and monitord line formats, the decoder clients'
# telnet bytes, the settings file, the consoles' lines, the regular-expression adapter, the
# coordinates search with the hexadecimal helpers, and every other parser of outside input that
# has an entry below (its seed corpus in tests/fuzz/corpus/<name>). Names given after the seconds
# choose entries (e.g. `run_fuzz.sh 120 poc32`). Builds with clang into $BUILD/fuzz (BUILD defaults
# to ./build), starts each entry from its seed corpus and keeps new inputs in
# $BUILD/fuzz/corpus-<name> (the seed corpus stays as it is). A crash, sanitizer report or hang
# ends the entry's run with a non-zero status and leaves the input in $BUILD/fuzz/<name>-*.
#
# FUZZ_PARALLEL=n runs up to n entries at once (default 1: one after the other), each writing its
# output to $BUILD/fuzz/<name>.log; the status is non-zero when any entry failed. Every entry has
# its own binary, corpus, log and artifacts, so separate runs of different entries do not clash.
set -euo pipefail

seconds="${1:-60}"
shift || true
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
out="$build/fuzz"
cxx="${FUZZ_CXX:-clang++}"

decoder_lines=(service/receivers/decoders/telnet_line_buffer.cpp common/text/delphi_text.cpp common/text/hex_text.cpp)
regex=(common/regex/regexpr.cpp common/regex/regexpr_syntax.cpp common/regex/regexpr_template.cpp)

# The sources of one entry, relative to the repository root.
sources_of() {
    case "$1" in
    sds)
        echo tests/fuzz/fuzz_sds.cpp service/receivers/sds/sds_decode.cpp \
            common/text/delimited_text.cpp common/text/delphi_text.cpp "${regex[@]}" \
            service/intake/geo/geo_class.cpp
        ;;
    poc32 | fms32 | monitord)
        echo "tests/fuzz/fuzz_$1.cpp" "service/receivers/decoders/$1_format.cpp" "${decoder_lines[@]}"
        ;;
    telnet)
        echo tests/fuzz/fuzz_telnet.cpp service/receivers/telnet_client/telnet_option_filter.cpp \
            service/receivers/decoders/poc32_format.cpp "${decoder_lines[@]}"
        ;;
    ini)
        echo tests/fuzz/fuzz_ini.cpp common/ini/ini_file.cpp common/settings/konfig_reader.cpp \
            common/settings/konfig_writer.cpp common/settings/settings_records.cpp \
            service/core/settings/ini_read_konfig.cpp service/core/settings/service_settings.cpp \
            admin/ui/settings/admin_settings.cpp
        ;;
    ipc)
        echo tests/fuzz/fuzz_ipc.cpp service/host/consoles/line_buffer.cpp service/host/consoles/ipc_request.cpp \
            service/host/consoles/telnet_commands.cpp service/host/consoles/telnet_server.cpp \
            service/host/consoles/line_server.cpp common/text/log_safe.cpp common/text/delphi_text.cpp common/platform/thread_end.cpp \
            common/text/sms_number.cpp
        ;;
    regex)
        echo tests/fuzz/fuzz_regex.cpp "${regex[@]}"
        ;;
    geo)
        echo tests/fuzz/fuzz_geo.cpp service/intake/geo/geo_class.cpp common/text/hex_text.cpp "${regex[@]}"
        ;;
    textparts)
        echo tests/fuzz/fuzz_textparts.cpp service/intake/text/textverarbeitung_parts.cpp \
            common/text/delphi_text.cpp "${regex[@]}"
        ;;
    http)
        echo tests/fuzz/fuzz_http.cpp service/receivers/http/http_request_reader.cpp \
            service/receivers/http/http_trigger_tokens.cpp
        ;;
    apireply)
        echo tests/fuzz/fuzz_apireply.cpp common/alarmapi/bvhttp_reply.cpp common/alarmapi/api_key_masking.cpp \
            common/text/delphi_text.cpp common/text/json_text.cpp common/update/update_reply.cpp \
            common/update/file_names.cpp common/text/log_safe.cpp
        ;;
    bvjson)
        echo tests/fuzz/fuzz_bvjson.cpp admin/ui/keys/bvjson.cpp common/text/json_text.cpp
        ;;
    updatereply)
        echo tests/fuzz/fuzz_updatereply.cpp common/update/update_reply.cpp common/update/file_names.cpp \
            common/text/json_text.cpp common/text/log_safe.cpp
        ;;
    tetra)
        echo tests/fuzz/fuzz_tetra.cpp service/receivers/serial/line_collector.cpp service/receivers/tetra/tetra_line.cpp \
            common/text/windows1252.cpp service/receivers/sds/sds_decode.cpp common/text/delimited_text.cpp \
            common/text/delphi_text.cpp "${regex[@]}" service/intake/geo/geo_class.cpp
        ;;
    cult)
        echo tests/fuzz/fuzz_cult.cpp service/receivers/cult/cult_frames.cpp service/receivers/cult/cult_format.cpp
        ;;
    multicast)
        echo tests/fuzz/fuzz_multicast.cpp service/receivers/multicast/multicast_items.cpp \
            service/receivers/multicast/multicast_lines.cpp service/receivers/multicast/multicast_format.cpp \
            service/receivers/sds/sds_decode.cpp common/text/delimited_text.cpp common/text/delphi_text.cpp \
            "${regex[@]}" service/intake/geo/geo_class.cpp
        ;;
    gsm)
        echo tests/fuzz/fuzz_gsm.cpp service/receivers/gsm/at_line_reader.cpp service/receivers/gsm/gsm_alphabet.cpp \
            service/receivers/gsm/sms_deliver_pdu.cpp service/receivers/gsm/sms_submit_pdu.cpp \
            service/receivers/serial/line_collector.cpp
        ;;
    tetracontrol)
        echo tests/fuzz/fuzz_tetracontrol.cpp service/receivers/tetracontrol/tetracontrol_format.cpp \
            common/text/json_text.cpp
        ;;
    cloudmessage)
        echo tests/fuzz/fuzz_cloudmessage.cpp service/intake/cloud/cloud_message.cpp common/text/json_text.cpp \
            common/text/log_safe.cpp
        ;;
    mqtt)
        echo tests/fuzz/fuzz_mqtt.cpp service/intake/mqtt/mqtt_compare.cpp
        ;;
    proxy)
        echo tests/fuzz/fuzz_proxy.cpp service/receivers/proxy/proxy_line_reader.cpp
        ;;
    pager)
        echo tests/fuzz/fuzz_pager.cpp service/receivers/melder/melder_lines.cpp \
            service/receivers/melderip/melderip_format.cpp service/receivers/telnet_client/block_tail.cpp \
            common/text/windows1252.cpp common/text/log_safe.cpp common/text/delimited_text.cpp \
            common/text/delphi_text.cpp
        ;;
    *)
        echo "unknown fuzz entry: $1" >&2
        return 1
        ;;
    esac
}

# The Qt modules an entry links beyond Qt Core.
qt_modules_of() {
    case "$1" in
    ipc) echo Qt6Core Qt6Network ;;
    *) echo Qt6Core ;;
    esac
}

# Libraries an entry links beyond Qt.
libs_of() {
    case "$1" in
    http) echo -lhttp_parser ;;
    esac
}

# Builds one entry and fuzzes it.
fuzz_entry() {
    local name="$1" srcs=() s
    for s in $(sources_of "$name"); do srcs+=("$root/$s"); done
    mkdir -p "$out/corpus-$name"
    echo "=== fuzzing $name for $seconds s"
    # shellcheck disable=SC2046
    "$cxx" -std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer \
        -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
        -I"$root" $(pkg-config --cflags $(qt_modules_of "$name")) \
        "${srcs[@]}" \
        $(pkg-config --libs $(qt_modules_of "$name")) $(libs_of "$name") -o "$out/${name}_fuzzer" || return 1
    (cd "$out" && "./${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -artifact_prefix="$out/$name-" "$out/corpus-$name" "$root/tests/fuzz/corpus/$name")
}

targets=("$@")
# Without names: every entry that has a seed corpus.
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(ls "$root/tests/fuzz/corpus")
parallel="${FUZZ_PARALLEL:-1}"

mkdir -p "$out"
if [ "$parallel" -le 1 ]; then
    for name in "${targets[@]}"; do
        fuzz_entry "$name"
    done
    exit 0
fi

# Each entry in the background; its status goes to $out/<name>.status.
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n || true
    done
    echo "=== $name: output in $out/$name.log"
    rm -f "$out/$name.status"
    {
        if fuzz_entry "$name" >"$out/$name.log" 2>&1; then echo 0; else echo 1; fi >"$out/$name.status"
    } &
done
wait
failed=0
for name in "${targets[@]}"; do
    if [ "$(cat "$out/$name.status" 2>/dev/null)" != 0 ]; then
        echo "!!! $name failed, see $out/$name.log" >&2
        failed=1
    fi
done
exit "$failed"
