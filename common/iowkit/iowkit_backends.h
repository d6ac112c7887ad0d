#pragma once
// The two backends of the IO-Warrior layer; LoadIowKitAPI picks one.

#include "common/iowkit/iowkit.h"

// Devices simulated by a folder: each subfolder, in name order, is one device with the files
// `product` (hexadecimal product id), `serial`, `in` (the current input report as hexadecimal
// bytes, report id first, blanks allowed) and `out` (one line per write: the report's bytes in
// upper-case hexadecimal without separators). A read returns the `in` report when it differs from
// the report last returned (the first read: when `in` is not empty). While the file `quiet` exists
// the device sends nothing, as a device that has not reported since it was opened.
std::unique_ptr<TIowKit> make_simulated_iowkit(const QString& dir);

// The kernel driver: interface-0 nodes "iowarrior*" in `dev_dir`, in node order.
std::unique_ptr<TIowKit> make_driver_iowkit(const QString& dev_dir);
