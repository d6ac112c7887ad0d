#pragma once
// The dialog "IOW-Zuordnung" for one output link of a source, as the output-link editor of the
// overview tree gets it from the editor list.

#include "admin/db/iow_data.h"
#include "admin/ui/base/record_dialog.h"

#include <memory>

class TAdminContext;

// The IO-Warrior dialog over the program's dialog parent for an output link: the devices found at
// start, the record's serial number, pin, hold time and inversion, the minimum-on list disabled.
// The caller sets `data` and runs it modally; on "übernehmen" it holds the chosen values.
std::unique_ptr<TRecordDialog<TIowData>> new_iow_output_link_dialog(TAdminContext& context);
