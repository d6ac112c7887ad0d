#pragma once

#include "admin/db/unit_db_suchen_ersetzen.h"
#include "admin/ui/base/record_dialog.h"

class QLineEdit;

// The dialog "Suchen / Ersetzen Kategorie": the name of one category.
class Tfrm_suchen_ersetzen : public TRecordDialog<TSuchenErsetzenData> {
    Q_OBJECT
public:
    explicit Tfrm_suchen_ersetzen(QWidget* parent);

    QLineEdit* edt_bezeichnung = nullptr;

    void FormShow() override;

protected:
    void copy_back() override;
};
