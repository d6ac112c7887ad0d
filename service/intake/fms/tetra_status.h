#pragma once
// TETRA status values as FMS status digits. A radio reports a vehicle status either as a hex
// code ("8003" … "800B" for 1 … 9), as its decimal form ("32770" … "32779" for 0 … 9) or as a
// text holding "Status <digit>". A digit is given only when its switch fzg_<digit> (of the first
// radio's section) is set; anything else maps to the empty text.

#include <QString>
#include <array>

QString tetrastatus2FMSstatus(const QString& value, const std::array<bool, 16>& fzg);
