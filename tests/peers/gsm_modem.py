#!/usr/bin/env python3
"""Stand-in for a GSM modem in PDU mode on the far end of a pseudo-terminal pair
(socat pty,raw,echo=0,link=DIR/comN pty,raw,echo=0,link=DIR/modemN).

Usage:
    gsm_modem.py --device DIR/modemN

A command ends at CR. Answers: AT, ATE0, AT+CMEE=1, AT+CMGF=0, AT+CNMI=..., AT+CMGD=n: OK;
AT+CNUM: the own number +491709999999; AT+CGSN: 351234567890123; AT+CSQ: 17,99;
AT+CMGR=n: a stored SMS-DELIVER (from +491701234567, "Eingang Test"); AT+CMGS=n: the prompt
"> ", then the PDU up to Ctrl-Z, which is decoded here (a decoder of this stand-in's own), then
"+CMGS: k" and OK. Anything else: ERROR.

Events on stdout, one line each (flushed at once):
    READY                  the device is open
    RECEIVED <escaped>     a command (without its CR)
    SMS <t> <number>|<type>|<dcs>|<ref>/<count>/<seq>|<length ok>|<text as UTF-8 hex>
                           a PDU taken by AT+CMGS; t: monotonic seconds; parts without a
                           concatenation header show 0/1/1
    OK <command>           a command from stdin has been carried out

Commands on stdin (text arguments take backslash escapes: \\r \\n \\t \\xNN \\\\):
    SEND <text>     write the text (Latin-1 bytes) to the device, in one write
    CMGS <mode>     how AT+CMGS is answered from now on: ok, error (+CMS ERROR: 500 instead of
                    the prompt), silent (no answer at all)
    QUIT            end (also at end of stdin)
"""

import argparse
import os
import time

from peer_io import escape, open_device, say, serve

GSM7 = ("@\u00a3$\u00a5\u00e8\u00e9\u00f9\u00ec\u00f2\u00c7\n\u00d8\u00f8\r\u00c5\u00e5"
        "\u0394_\u03a6\u0393\u039b\u03a9\u03a0\u03a8\u03a3\u0398\u039e\x1b\u00c6\u00e6\u00df\u00c9"
        " !\"#\u00a4%&'()*+,-./0123456789:;<=>?"
        "\u00a1ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00c4\u00d6\u00d1\u00dc\u00a7"
        "\u00bfabcdefghijklmnopqrstuvwxyz\u00e4\u00f6\u00f1\u00fc\u00e0")
GSM7_EXT = {0x0A: "\f", 0x14: "^", 0x28: "{", 0x29: "}", 0x2F: "\\", 0x3C: "[", 0x3D: "~",
            0x3E: "]", 0x40: "|", 0x65: "\u20ac"}

# SMS-DELIVER from +491701234567, 26/12/12 10:00:00 +01:00, GSM 7-bit "Eingang Test"
STORED = "0004" + "0C91947110325476" + "0000" + "62212101000040" + "0C" + "C5B4FB1C769F41D4F29C0E"


def unpack7(data: bytes, skip_bits: int, count: int) -> str:
    out, esc = [], False
    for i in range(count):
        pos = skip_bits + 7 * i
        value = 0
        for b in range(7):
            bit = pos + b
            if bit // 8 < len(data) and data[bit // 8] >> (bit % 8) & 1:
                value |= 1 << b
        if value == 0x1B and not esc:
            esc = True
            continue
        out.append(GSM7_EXT.get(value, GSM7[value]) if esc else GSM7[value])
        esc = False
    return "".join(out)


def decode_submit(hex_pdu: str, length: int) -> str:
    """An SMS-SUBMIT as 'number|type|dcs|ref/count/seq|length ok|text'."""
    pdu = bytes.fromhex(hex_pdu)
    sca = pdu[0]
    tpdu = pdu[1 + sca:]
    first = tpdu[0]
    digits, toa = tpdu[2], tpdu[3]
    addr = tpdu[4:4 + (digits + 1) // 2]
    number = "".join(f"{b & 15}{b >> 4}" for b in addr)[:digits]
    if toa == 0x91:
        number = "+" + number
    p = 4 + (digits + 1) // 2
    pid, dcs = tpdu[p], tpdu[p + 1]
    p += 2
    vpf = (first >> 3) & 3
    p += {0: 0, 2: 1}.get(vpf, 7)
    udl = tpdu[p]
    ud = tpdu[p + 1:]
    concat = "0/1/1"
    hdr = 0
    if first & 0x40:
        hdr = ud[0] + 1
        i = 1
        while i < hdr:
            iei, ln = ud[i], ud[i + 1]
            if iei == 0 and ln == 3:
                concat = f"{ud[i + 2]}/{ud[i + 3]}/{ud[i + 4]}"
            i += 2 + ln
    if dcs == 0x08:
        text = ud[hdr:udl].decode("utf-16-be")
    else:
        skip = (hdr * 8 + 6) // 7 * 7
        text = unpack7(ud, skip, udl - skip // 7)
    ok = "len-ok" if length == len(tpdu) and pid == 0 else f"len-bad({length}/{len(tpdu)})"
    return f"{number}|{toa}|{dcs}|{concat}|{ok}|{text.encode('utf-8').hex()}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--device", required=True)
    args = ap.parse_args()

    fd = open_device(args.device)
    say("READY")

    pending = bytearray()
    state = {"cmgs": "ok", "pdu_len": None, "count": 0}

    def write(text: str):
        os.write(fd, text.encode("latin-1"))

    def answer(command: bytes):
        text = command.decode("latin-1")
        say("RECEIVED " + escape(command))
        if text.startswith("AT+CMGS="):
            mode = state["cmgs"]
            if mode == "silent":
                return
            if mode == "error":
                write("\r\n+CMS ERROR: 500\r\n")
                return
            state["pdu_len"] = int(text[8:])
            write("\r\n> ")
            return
        if text in ("AT", "ATE0", "AT+CMEE=1", "AT+CMGF=0") or text.startswith(("AT+CNMI=", "AT+CMGD=")):
            write("\r\nOK\r\n")
        elif text == "AT+CNUM":
            write('\r\n+CNUM: "","+491709999999",145\r\n\r\nOK\r\n')
        elif text == "AT+CGSN":
            write("\r\n351234567890123\r\n\r\nOK\r\n")
        elif text == "AT+CSQ":
            write("\r\n+CSQ: 17,99\r\n\r\nOK\r\n")
        elif text.startswith("AT+CMGR="):
            write(f"\r\n+CMGR: 0,,{len(STORED) // 2 - 1}\r\n{STORED}\r\n\r\nOK\r\n")
        else:
            write("\r\nERROR\r\n")

    def take_pdu() -> bool:
        end = pending.find(b"\x1a")
        if end < 0:
            return False
        pdu = bytes(pending[:end]).decode("latin-1").strip()
        del pending[: end + 1]
        length, state["pdu_len"] = state["pdu_len"], None
        try:
            say(f"SMS {time.monotonic():.3f} " + decode_submit(pdu, length))
            state["count"] += 1
            write(f"\r\n+CMGS: {state['count']}\r\n\r\nOK\r\n")
        except (ValueError, IndexError) as e:
            say("BADPDU " + escape(pdu.encode("latin-1")) + " " + str(e))
            write("\r\n+CMS ERROR: 304\r\n")
        return True

    def on_device(data: bytes):
        pending.extend(data)
        while True:
            if state["pdu_len"] is not None:
                if not take_pdu():
                    return
                continue
            cr = pending.find(b"\r")
            if cr < 0:
                return
            command = bytes(pending[:cr]).strip(b"\n\x1b")
            del pending[: cr + 1]
            if command:
                answer(command)

    def on_command(word: str, rest: str):
        if word == "CMGS":
            state["cmgs"] = rest.strip()

    serve(fd, on_device, on_command)


if __name__ == "__main__":
    main()
