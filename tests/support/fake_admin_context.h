#pragma once
// The administration program as a page or an editor sees it, for tests without the main window:
// a temporary program directory whose database is migrated with the switches given and opened
// by the data module, a recorded administration log, an overview tree that records its calls, a
// test-owned dialog parent and an IO-Warrior device list the test sets.

#include "admin/db/admin_migration.h"
#include "admin/db/dm1.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/overview_tree.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

// Every table group of the migration on.
TMigrationSwitches admin_switches_all_on();

// Records every call as one line ("add_child <parent>", "node_changed <node>",
// "remove_node <node>", "queue_rebuild"; a node by the name the test gave it, else by its
// Fbezeichnung, "-" for none) and keeps the nodes added through it.
class FakeOverviewTree : public TOverviewTree {
public:
    ~FakeOverviewTree() override;

    TTreeDataClass* selected_node() override { return selected_; }
    TTreeDataClass* add_child(TTreeDataClass* parent, std::unique_ptr<TTreeDataClass> data) override;
    void node_changed(TTreeDataClass* node) override;
    void remove_node(TTreeDataClass* node) override;
    void queue_rebuild() override;

    // The node the test selects (not owned unless it came from add_child).
    void select(TTreeDataClass* node) { selected_ = node; }
    // The node's name in the call list, until it is removed.
    void name(const TTreeDataClass& node, const QString& name) { names_[&node] = name; }
    const QStringList& calls() const { return calls_; }
    // The nodes added and not removed, in the order they were added.
    std::vector<TTreeDataClass*> added() const;

private:
    QString node_name(const TTreeDataClass* node) const;

    TTreeDataClass* selected_ = nullptr;
    std::map<const TTreeDataClass*, QString> names_;
    QStringList calls_;
    std::vector<std::unique_ptr<TTreeDataClass>> added_;
};

class FakeAdminContext : public TAdminContext {
public:
    // Migrates "bvwins.mdb" in a new temporary program directory, points the administration log
    // there and opens the data module on it. valid() tells whether all of that worked.
    explicit FakeAdminContext(const TMigrationSwitches& shows = admin_switches_all_on());
    ~FakeAdminContext() override;

    bool valid() const { return valid_; }
    // The database file.
    QString database() const { return program_dir() + QStringLiteral("bvwins.mdb"); }

    TDM1& dm() override { return dm_; }
    // The settings the test handed over; a test that never set them and asks fails loudly.
    const TAdminSettings& settings() const override;
    QString program_dir() const override;
    QWidget* dialog_parent() override { return &parent_; }
    void admin_log(const QString& line) override { log_ << line; }
    TOverviewTree& overview_tree() override { return tree_; }
    const QStringList& iow_devices() const override { return iow_devices_; }

    // The settings pages and editors read (owned by the test; may stay null while unused).
    void set_settings(const TAdminSettings* settings) { settings_ = settings; }
    void set_iow_devices(const QStringList& devices) { iow_devices_ = devices; }
    // The lines written through admin_log(), in order.
    const QStringList& logged() const { return log_; }
    FakeOverviewTree& tree() { return tree_; }

private:
    QTemporaryDir dir_;
    TDM1 dm_;
    const TAdminSettings* settings_ = nullptr;
    QWidget parent_;
    QStringList log_;
    FakeOverviewTree tree_;
    QStringList iow_devices_;
    bool valid_ = false;
};
