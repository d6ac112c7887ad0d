/*
 * Implements the digit rows. add_digit_row builds them, show_digit_code spreads a stored code over
 * them one character per list, and digit_code joins the selections back into a code.
 */
#include "admin/ui/editors/zvei_pocsag/digit_lists.h"

#include "admin/ui/base/value_list.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

void add_digit_row(QGridLayout& rows, QWidget* parent, const QString& caption, const QString& name_prefix,
                   std::span<QComboBox*> lists) {
    auto* row = new QHBoxLayout;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        auto* list = new QComboBox(parent);
        // Names count from 1: with prefix cmb_zvei_ and five lists they are cmb_zvei_1 to
        // cmb_zvei_5.
        list->setObjectName(name_prefix + QString::number(i + 1));
        for (char digit = '0'; digit <= '9'; ++digit)
            list->addItem(QString(QLatin1Char(digit)), QString(QLatin1Char(digit)));
        row->addWidget(list);
        lists[i] = list;
    }
    // The caption goes in column 0 of the new row, and the row of lists goes in column 1.
    const int at = rows.rowCount();
    rows.addWidget(new QLabel(caption, parent), at, 0);
    rows.addLayout(row, at, 1);
}

void show_digit_code(std::span<QComboBox* const> lists, const QString& code) {
    for (std::size_t i = 0; i < lists.size(); ++i)
        select_text_value(*lists[i],
                          i < std::size_t(code.size()) ? QString(code.at(qsizetype(i))) : QString());
}

QString digit_code(std::span<QComboBox* const> lists) {
    QString code;
    for (const QComboBox* list : lists)
        if (list->currentIndex() >= 0)
            code += list->currentText();
    return code;
}
