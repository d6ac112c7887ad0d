#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QShowEvent;
class Tdm_action;

// The dialog "Aktion für Aktionsliste bearbeiten": which action item stands at a position of a
// list. Its list holds every item in the order of the data module's item query, filled when the
// dialog is created. The caller sets actionitemid (0 or less: the first item), runs the dialog and
// reads the chosen item's ID after "übernehmen", which stays disabled while nothing is chosen.
class Tfrm_actionlist2item : public QDialog {
    Q_OBJECT
public:
    // Opens the item query when it is closed; raises TDatabaseError when that fails.
    explicit Tfrm_actionlist2item(Tdm_action& dm_action, QWidget* parent = nullptr);

    int actionitemid = 0;

    QComboBox* cmb_actionitem = nullptr;
    QPushButton* btn_ok = nullptr;
    QPushButton* btn_cancel = nullptr;

public slots:
    void btn_okClick();

protected:
    void showEvent(QShowEvent* event) override;
};
