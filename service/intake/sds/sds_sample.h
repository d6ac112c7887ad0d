#pragma once
// The built-in sample SDS that the telnet console's "trigger tcptest" feeds to the SDS intake,
// so that matching, text recognition and text processing can be tried without a radio.

#include <QString>

// A patient-transport order as a dispatch centre sends it: CR LF lines, the first naming the
// sending centre, the field lines beginning with "§". It names no real person.
QString tcptest_sample_sds();
