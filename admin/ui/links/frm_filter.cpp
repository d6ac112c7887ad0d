/*
 * Edits a filter statement in a memo, converting line ends between the stored CR LF and the memo's
 * LF.
 */
#include "admin/ui/links/frm_filter.h"

#include "common/text/delphi_text.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

Tfrm_filter::Tfrm_filter(QWidget* parent) : TRecordDialog(parent, "frm_filter", QStringLiteral("Filter")) {
    // The memo grows with the window.
    body().setSizeConstraint(QLayout::SetDefaultConstraint);
    memo_filter = new QPlainTextEdit(this);
    memo_filter->setObjectName(QStringLiteral("memo_filter"));
    body().addWidget(memo_filter);
    add_buttons();
    resize(509, 217);
}

void Tfrm_filter::FormShow() {
    QString text = data.sql;
    // For example, "a\r\nb" shows as two lines, and copy_back stores it again as "a\r\nb".
    memo_filter->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void Tfrm_filter::copy_back() {
    data.sql = delphi_trim(memo_filter->toPlainText().split(QLatin1Char('\n')).join(QStringLiteral("\r\n")));
}
