#pragma once
// The IO-Warrior output links of the overview tree: "IOW anlegen" on a source row of every kind
// whose row in the kind table offers output links, and "bearbeiten" or a double-click on an output
// link. Deleting one and switching it on and off are the tree's generic link commands.

#include "admin/db/iow_data.h"
#include "admin/ui/base/editor.h"
#include "admin/ui/base/record_dialog.h"

#include <functional>
#include <memory>

class TAdminContext;

// Makes the IO-Warrior dialog for one output link (the shell hands over the dialog of the
// IO-Warrior editors); the editor sets its record and runs it.
using TIowLinkDialog = std::function<std::unique_ptr<TRecordDialog<TIowData>>(TAdminContext& context)>;

class TIowOutputLinkEditor : public TEditor {
public:
    TIowOutputLinkEditor(TAdminContext& context, TIowLinkDialog dialog);

    void register_kinds(TKindCommands& commands) override;

    // On a source row: a new output link, pin 0.0, 10 seconds, stored active and not inverted
    // under the kind's word; its node holds the link's record, as the loader gives it. A kind
    // without that word (SDS rows) stores nothing.
    void iow_output_link_new();
    // On an output link: serial number, pin, hold time and inversion. A failed update shows the
    // edit error and leaves the node as it was.
    void iow_output_link_edit();

private:
    TAdminContext& context_;
    TIowLinkDialog dialog_;
};
