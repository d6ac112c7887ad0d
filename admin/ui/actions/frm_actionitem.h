#pragma once

#include "admin/ui/base/record_dialog.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

// An action item as its dialog edits it.
struct TActionItemData {
    QString bezeichnung;
    int typ = 0;       // TActionItemTyp; 0 for a new item
    QString parameter; // the settings of its type as a parameter list (common/text/parameter_list.h)

    friend bool operator==(const TActionItemData&, const TActionItemData&) = default;
};

// The dialog "Aktion": one action item's name, type and the settings of its type. The type of a
// stored item cannot be changed.
class Tfrm_actionitem : public TRecordDialog<TActionItemData> {
    Q_OBJECT
public:
    // iow_list: the serial numbers of the IO-Warrior devices the program knows.
    explicit Tfrm_actionitem(const QStringList& iow_list, QWidget* parent = nullptr);
    ~Tfrm_actionitem() override;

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

public slots:
    // The operator chose a type: its page shows.
    void cmb_typChange();
    // Shows the page of the type chosen alone (none outside 1..6) and fills what that page needs
    // first.
    void show_type_page();
    void sbtn_audio_fileClick();

    void FormShow() override;

protected:
    void copy_back() override;

private:
    void build_pages();
    void FormCreate();
    // Sets the controls of the keys found in the parameter list.
    void read_parameter();

    QStringList iow_list_;
    bool iow_lists_filled_ = false;
    int typ_ = 0; // the type chosen
};
