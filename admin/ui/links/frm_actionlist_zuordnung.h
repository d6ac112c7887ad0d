#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QPushButton;
class QShowEvent;
class TDM1;

// The dialog that chooses the action list of a link and whether the link is active. Its list holds
// every action list by name, filled when the dialog is created, the first one selected. The caller
// sets actionlistid and aktiv, runs the dialog and reads actionlistid, bezeichnung (the list's
// name) and aktiv after "übernehmen", which stays disabled while there is no list to choose.
class Tfrm_actionlist_zuordnung : public QDialog {
    Q_OBJECT
public:
    // Reads the action lists; raises TDatabaseError when that fails.
    explicit Tfrm_actionlist_zuordnung(TDM1& dm, QWidget* parent = nullptr);

    int actionlistid = 0;
    QString bezeichnung;
    bool aktiv = false;

    QComboBox* cmb_bezeichnung = nullptr;
    QCheckBox* chb_actionlist_aktiv = nullptr;
    QPushButton* btn_ok = nullptr;
    QPushButton* btn_cancel = nullptr;

public slots:
    void btn_okClick();

protected:
    void showEvent(QShowEvent* event) override;
};
