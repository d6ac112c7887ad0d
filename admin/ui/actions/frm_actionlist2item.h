#pragma once

#include "admin/ui/base/record_dialog.h"

class QComboBox;
class Tdm_action;

// A position of an action list as its dialog edits it: the item standing there (0 or less: none
// yet).
struct TActionlist2ItemData {
    int actionitemid = 0;

    friend bool operator==(const TActionlist2ItemData&, const TActionlist2ItemData&) = default;
};

// The dialog "Aktion für Aktionsliste bearbeiten": which action item stands at a position of a
// list. Its list holds every item in the order of the data module's item query, filled when the
// dialog is created; an item of 0 or less selects the first. "übernehmen" stays disabled while
// nothing is chosen.
class Tfrm_actionlist2item : public TRecordDialog<TActionlist2ItemData> {
    Q_OBJECT
public:
    // Opens the item query when it is closed; raises TDatabaseError when that fails.
    explicit Tfrm_actionlist2item(Tdm_action& dm_action, QWidget* parent = nullptr);

    void FormShow() override;

    QComboBox* cmb_actionitem = nullptr;

protected:
    bool accept_typed() override;
    void copy_back() override;
};
