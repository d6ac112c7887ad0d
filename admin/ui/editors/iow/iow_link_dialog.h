#pragma once

class TAdminContext;
struct TIowData;

// The dialog "IOW-Zuordnung" for one output link of a source: the devices found at start, the
// record's serial number, pin, hold time and inversion, the minimum-on list disabled. Shown
// modally; on "übernehmen" the chosen values are written back into data and the result is true.
bool run_iow_output_link_dialog(TAdminContext& context, TIowData& data);
