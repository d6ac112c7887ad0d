/*
 * Stores each kind's tree actions in a map: entry creates an empty set on demand, while commands
 * only looks up.
 */
#include "admin/ui/base/kind_commands.h"

void TKindCommands::register_kind(TInternDataSource kind, TCommands commands) {
    commands_[kind] = std::move(commands);
}

TKindCommands::TCommands& TKindCommands::entry(TInternDataSource kind) {
    return commands_[kind];
}

const TKindCommands::TCommands* TKindCommands::commands(TInternDataSource kind) const {
    const auto it = commands_.find(kind);
    return it == commands_.end() ? nullptr : &it->second;
}
