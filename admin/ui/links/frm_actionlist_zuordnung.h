#pragma once

#include "admin/db/unit_db_action.h"
#include "admin/ui/base/record_dialog.h"

#include <QString>

class QCheckBox;
class QComboBox;
class TDM1;

// The dialog that chooses the action list of a link (data.actionlistid) and whether the link is
// active (data.aktiv); the link's source (data.alarmfrom, data.alarmfromid) comes back unchanged.
// Its list holds every action list by name, filled when the dialog is created, the first one
// selected. "übernehmen" stays disabled while there is no list to choose.
class Tfrm_actionlist_zuordnung : public TRecordDialog<TActionlistLinkData> {
    Q_OBJECT
public:
    // Reads the action lists; raises TDatabaseError when that fails.
    explicit Tfrm_actionlist_zuordnung(TDM1& dm, QWidget* parent = nullptr);

    void FormShow() override;
    // The name of the list chosen.
    QString bezeichnung() const;

    QComboBox* cmb_bezeichnung = nullptr;
    QCheckBox* chb_actionlist_aktiv = nullptr;

protected:
    bool accept_typed() override;
    void copy_back() override;
};
