#pragma once
// TETRA status values as FMS status digits. A radio reports a vehicle status either as a hex
// code ("8003" … "800B" for 1 … 9), as its decimal form ("32770" … "32779" for 0 … 9) or as a
// text holding "Status <digit>". A digit is given only when its switch fzg_<digit> (of the first
// radio's section) is set; anything else maps to the empty text.

#include <QString>
#include <array>

class TPipelineContext;

QString tetrastatus2FMSstatus(const QString& value, const std::array<bool, 16>& fzg);
// The same with the first radio's switches, writing "TETRA: tetrastatus2FMSstatus [%s]=>[%s]"
// (the value made safe for the log): every status mapping of the radios and of LARDIS goes
// through here.
QString tetrastatus2FMSstatus_logged(TPipelineContext& ctx, const QString& value);
