#pragma once
// A stand-in for systemctl: a shell script in a temporary directory that appends each call's
// arguments to calls.log and answers from files in its directory:
//   <unit>.states        ActiveState answered by successive `show` calls (the last one stays);
//                        without this file the unit is unknown (LoadState=not-found)
//   <unit>.<verb>.states replaces <unit>.states when `start` or `stop` of that unit runs
//   <verb>.rc            exit code of every call of that verb (with "refused" on stderr)
// While it lives, BVWINS_SYSTEMCTL names the script and BVWINS_UNIT_DIR a unit directory of its own.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TSystemctlStandIn {
public:
    TSystemctlStandIn();
    ~TSystemctlStandIn();
    TSystemctlStandIn(const TSystemctlStandIn&) = delete;
    TSystemctlStandIn& operator=(const TSystemctlStandIn&) = delete;

    bool valid() const { return ok_; }
    QString script() const;
    QString unit_dir() const;

    void set_states(const QString& unit, const QStringList& states);
    void set_states_after(const QString& unit, const QString& verb, const QStringList& states);
    void set_rc(const QString& verb, int rc);
    // Argument lines of all calls so far, oldest first.
    QStringList calls() const;
    // Calls whose verb (first argument that is no option) is the given one.
    QStringList calls_of(const QString& verb) const;

private:
    void write(const QString& name, const QString& text);

    QTemporaryDir dir_;
    bool ok_ = false;
};
