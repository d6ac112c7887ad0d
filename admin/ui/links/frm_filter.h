#pragma once

#include "admin/ui/base/record_dialog.h"

#include <QString>

class QPlainTextEdit;

// The filter statement of a ZVEI link.
struct TFilterData {
    QString sql;

    friend bool operator==(const TFilterData&, const TFilterData&) = default;
};

// The dialog "Filter": data.sql in the memo; "übernehmen" takes the memo's lines joined with
// CR LF, trimmed of leading and trailing blanks and control characters.
class Tfrm_filter : public TRecordDialog<TFilterData> {
    Q_OBJECT
public:
    explicit Tfrm_filter(QWidget* parent);

    void FormShow() override;

    QPlainTextEdit* memo_filter = nullptr;

protected:
    void copy_back() override;
};
