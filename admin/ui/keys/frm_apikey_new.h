#pragma once

#include "admin/ui/keys/key_check_dialog.h"

class QProgressBar;

// The dialog "API-Key importieren": a key that the alarm API accepts is stored with its customer
// number and its alarm groups. Over http when [traffic] ssl is 0.
class Tfrm_apikey_new : public TKeyCheckDialog {
    Q_OBJECT
public:
    Tfrm_apikey_new(TAdminContext& context, TApiPost post, QWidget* parent);

    void btn_apikey_checkClick() { run_check(); }

    QProgressBar* gauge_check = nullptr;
    QPushButton* btn_apikey_check = nullptr;
    QString intern_valid_apikey; // the key and customer number once stored
    QString intern_valid_kdnr;

protected:
    QString request_url() const override;
    bool key_exists(const QString& kdnr) override;
    bool store(const QString& key, const QString& kdnr, const TBVJSON& reply) override;
    void progress(int position) override;
};
