#pragma once

#include <memory>
#include <vector>

class TAdminContext;
class TEditor;
class TKindCommands;

// Builds every editor of the overview tree on context and lets each register its commands, in the
// list's order (an editor that refines a command registered before it comes after that editor).
std::vector<std::unique_ptr<TEditor>> build_editor_list(TAdminContext& context, TKindCommands& commands);
