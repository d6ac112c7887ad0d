#pragma once

#include "admin/ui/base/record_dialog.h"

#include <QString>

class QLineEdit;

// An action list as its dialog edits it: the list's name.
struct TActionlistData {
    QString bezeichnung;

    friend bool operator==(const TActionlistData&, const TActionlistData&) = default;
};

// The dialog "Aktionsliste bearbeiten": the name of an action list.
class Tfrm_actionlist : public TRecordDialog<TActionlistData> {
    Q_OBJECT
public:
    explicit Tfrm_actionlist(QWidget* parent = nullptr);

    void FormShow() override;

    QLineEdit* edt_bezeichnung = nullptr;

protected:
    void copy_back() override;
};
