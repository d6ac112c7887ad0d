#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TDM1;
class TAdminSettings;
class TOverviewTree;

// What a page or an editor may use of the administration program, as a closed list. The main
// window implements it; tests use FakeAdminContext over a migrated SQLite file.
class TAdminContext {
public:
    virtual ~TAdminContext();

    // The one data module with its connection and queries.
    virtual TDM1& dm() = 0;
    // The settings as read from konfig.ini (and as the settings pages last saved them).
    virtual const TAdminSettings& settings() const = 0;
    // The program directory (konfig.ini, log/, temp/, the default database).
    virtual QString program_dir() const = 0;
    // The parent of modal dialogs and message boxes.
    virtual QWidget* dialog_parent() = 0;
    // One line of the administration log.
    virtual void admin_log(const QString& line) = 0;
    // The overview tree: selected node, new children, changes, removal, rebuild.
    virtual TOverviewTree& overview_tree() = 0;
    // The IO-Warrior devices (serial numbers) found by the probe at start.
    virtual const QStringList& iow_devices() const = 0;
};
