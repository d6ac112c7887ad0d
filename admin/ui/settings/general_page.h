#pragma once

#include "admin/ui/settings/settings_page.h"

class QPlainTextEdit;
class QPushButton;

// "Eingänge" / "Allgemein": the decoder links, telnet server, feature switches, GSM modem and the
// HTTP trigger.
class TGeneralPage : public TSettingsPage {
    Q_OBJECT
public:
    TGeneralPage(TAdminContext& context, QWidget* parent);
    void load(const TAdminSettings& settings) override;

    QLineEdit* edt_gsm_number = nullptr;
    QPlainTextEdit* memo_gsm_text = nullptr;
    QPushButton* btn_gsm_send = nullptr;
};
