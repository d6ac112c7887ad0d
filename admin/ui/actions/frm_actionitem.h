#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QTabWidget;
class QToolButton;

// The dialog "Aktion": one action item's name, type and the settings of its type, stored as a
// parameter list (common/text/parameter_list.h). The caller sets bezeichnung, typ (0 for a new
// item) and parameter, runs the dialog and reads them back after "übernehmen". Every show fills
// the controls from the fields; the type of a stored item cannot be changed.
class Tfrm_actionitem : public QDialog {
    Q_OBJECT
public:
    // iow_list: the serial numbers of the IO-Warrior devices the program knows.
    explicit Tfrm_actionitem(const QStringList& iow_list, QWidget* parent = nullptr);
    ~Tfrm_actionitem() override;

    QString bezeichnung;
    int typ = 0;
    QString parameter;
    // The device serial numbers the IO-Warrior page offers (filled when that page first shows).
    QStringList serialnumber_list;

    QLineEdit* edt_bezeichnung = nullptr;
    QComboBox* cmb_typ = nullptr;
    QTabWidget* pagecontrol = nullptr;
    QWidget* tab_audio = nullptr;
    QWidget* tab_tts = nullptr;
    QWidget* tab_http = nullptr;
    QWidget* tab_iow = nullptr;
    QWidget* tab_wait = nullptr;
    QWidget* tab_mqtt = nullptr;
    QLineEdit* edt_audio_file = nullptr;
    QToolButton* sbtn_audio_file = nullptr;
    QComboBox* cb_audio_repeats = nullptr;
    QComboBox* cb_audio_wait = nullptr;
    QComboBox* cb_tts_repeats = nullptr;
    QPlainTextEdit* memo_http = nullptr;
    QComboBox* cmb_http_type = nullptr;
    QComboBox* cmb_iow_sn = nullptr;
    QComboBox* cmb_iow_port = nullptr;
    QComboBox* cmb_iow_dauer = nullptr;
    QComboBox* cb_wait_msec = nullptr;
    QLineEdit* edt_mqtt_host = nullptr;
    QLineEdit* edt_mqtt_port = nullptr;
    QLineEdit* edt_mqtt_topic = nullptr;
    QLineEdit* edt_mqtt_value = nullptr;
    QComboBox* cb_mqtt_qos_level = nullptr;
    QComboBox* cb_mqtt_qos_timeout = nullptr;
    QComboBox* cb_mqtt_qos_interval = nullptr;
    QPushButton* btn_ok = nullptr;
    QPushButton* btn_cancel = nullptr;

public slots:
    // The operator chose a type: typ takes its number and its page shows.
    void cmb_typChange();
    // Shows the page of typ alone (none outside 1..6) and fills what that page needs first.
    void show_type_page();
    void sbtn_audio_fileClick();
    // Writes the fields from the controls and closes the dialog with "übernehmen".
    void btn_okClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build_pages();
    void FormCreate();
    void FormShow();
    // Sets the controls of the keys found in the parameter list.
    void read_parameter();

    QStringList iow_list_;
    bool iow_lists_filled_ = false;
};
