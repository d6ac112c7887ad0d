#include "admin/ui/shell/editor_list.h"

#include "admin/ui/base/editor.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/editors/iow/iow_editor.h"
#include "admin/ui/editors/iow/iow_link_dialog.h"
#include "admin/ui/links/iow_output_link_editor.h"

std::vector<std::unique_ptr<TEditor>> build_editor_list(TAdminContext& context, TKindCommands& commands) {
    std::vector<std::unique_ptr<TEditor>> editors;
    // One line per editor: editors.push_back(std::make_unique<TXxxEditor>(context));

    // source editors
    editors.push_back(std::make_unique<TIowEditor>(context));

    // link editors (after the source editors)
    editors.push_back(std::make_unique<TIowOutputLinkEditor>(context, run_iow_output_link_dialog));

    for (const std::unique_ptr<TEditor>& editor : editors)
        editor->register_kinds(commands);
    (void)context;
    return editors;
}
