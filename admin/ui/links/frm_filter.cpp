#include "admin/ui/links/frm_filter.h"

#include "admin/ui/base/layout_tab_order.h"
#include "common/text/delphi_text.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_filter::Tfrm_filter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_filter"));
    setWindowTitle(QStringLiteral("Filter"));
    follow_layout_tab_order(*this);
    resize(509, 217);
    memo_filter = new QPlainTextEdit(this);
    memo_filter->setObjectName(QStringLiteral("memo_filter"));
    btn_ok = new QPushButton(QStringLiteral("übernehmen"), this);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_filter);
    layout->addWidget(btn_ok, 0, Qt::AlignRight);
    connect(btn_ok, &QPushButton::clicked, this, [this] {
        btn_okClick();
        accept();
    });
}

void Tfrm_filter::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void Tfrm_filter::FormShow() {
    QString text = sql;
    memo_filter->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void Tfrm_filter::btn_okClick() {
    sql = delphi_trim(memo_filter->toPlainText().split(QLatin1Char('\n')).join(QStringLiteral("\r\n")));
}
