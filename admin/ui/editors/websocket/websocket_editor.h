#pragma once

#include "admin/ui/base/editor.h"

class TAdminContext;

// The WebSocket sources of the overview tree: new (on their folder), edit and delete (on a source).
// A double click does nothing; deleting a source leaves its output links.
class TWebSocketEditor : public TEditor {
public:
    explicit TWebSocketEditor(TAdminContext& context) : context_(context) {}

    void register_kinds(TKindCommands& commands) override;

    void websocket_new();
    void websocket_edit();
    void websocket_delete();

private:
    TAdminContext& context_;
};
