/*
 * Implements the two test doubles of the header. The overview tree turns each call into one text
 * line naming the node, and owns the nodes handed to add_child until they are removed. The admin
 * context builds a migrated database in its own temporary directory and opens the data module on
 * it, and it sets valid_ only after every step has worked.
 */
#include "tests/support/fake_admin_context.h"

#include "admin/db/tree_data.h"
#include "common/adminlog/writelogdir.h"
#include "common/schema/database_error.h"

#include <algorithm>
#include <stdexcept>

TMigrationSwitches admin_switches_all_on() {
    TMigrationSwitches shows;
    shows.qualify = shows.iow = shows.telnet = shows.websocket = shows.timer = shows.battery = true;
    return shows;
}

FakeOverviewTree::~FakeOverviewTree() = default;

// A null node prints as "-". A name given by the test wins over Fbezeichnung, so the call lines
// stay the same even when a node's own text changes.
QString FakeOverviewTree::node_name(const TTreeDataClass* node) const {
    if (!node)
        return QStringLiteral("-");
    const auto named = names_.find(node);
    return named != names_.end() ? named->second : node->Fbezeichnung;
}

TTreeDataClass* FakeOverviewTree::add_child(TTreeDataClass* parent, std::unique_ptr<TTreeDataClass> data) {
    // A null parent is logged as the selected node: with the selected node named "root",
    // add_child(nullptr, data) records "add_child root". The returned pointer stays valid until
    // remove_node on it, or until the tree is destroyed.
    calls_ << QStringLiteral("add_child ") + node_name(parent ? parent : selected_);
    added_.push_back(std::move(data));
    return added_.back().get();
}

void FakeOverviewTree::node_changed(TTreeDataClass* node) {
    calls_ << QStringLiteral("node_changed ") + node_name(node);
}

void FakeOverviewTree::remove_node(TTreeDataClass* node) {
    calls_ << QStringLiteral("remove_node ") + node_name(node);
    // The name and the selection are dropped first, so neither keeps a pointer to a freed node.
    // erase_if frees the node only if it came from add_child; a node the test owns is just
    // forgotten.
    names_.erase(node);
    if (selected_ == node)
        selected_ = nullptr;
    std::erase_if(added_,
                  [node](const std::unique_ptr<TTreeDataClass>& owned) { return owned.get() == node; });
}

void FakeOverviewTree::queue_rebuild() {
    calls_ << QStringLiteral("queue_rebuild");
}

std::vector<TTreeDataClass*> FakeOverviewTree::added() const {
    std::vector<TTreeDataClass*> nodes;
    for (const std::unique_ptr<TTreeDataClass>& owned : added_)
        nodes.push_back(owned.get());
    return nodes;
}

// Each early return leaves valid_ false, so a test checks valid() before it touches dm() or the
// database.
FakeAdminContext::FakeAdminContext(const TMigrationSwitches& shows) {
    if (!dir_.isValid())
        return;
    // A main window of an earlier test may have left its [logging] dir in force.
    set_admin_log_path(QString());
    set_admin_log_dir(dir_.path());
    set_admin_log_path(QString()); // a main window of an earlier test may have set [logging] dir
    if (!run_admin_migration(database(), shows, {}))
        return;
    try {
        // A failed open is caught and only leaves the context invalid, so the constructor itself
        // never throws for it.
        dm_.open_connection(database());
    } catch (const TDatabaseError&) {
        return;
    }
    valid_ = true;
}

FakeAdminContext::~FakeAdminContext() {
    dm_.close_connection();
}

const TAdminSettings& FakeAdminContext::settings() const {
    // Null settings throw instead of being dereferenced.
    if (!settings_)
        throw std::logic_error("FakeAdminContext: the test set no settings");
    return *settings_;
}

QString FakeAdminContext::program_dir() const {
    // The trailing slash lets callers append a file name directly, as database() does with
    // "bvwins.mdb".
    return dir_.path() + QLatin1Char('/');
}
