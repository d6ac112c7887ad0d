/*
 * A modal notice that closes itself. showEvent copies text and subtext into the labels and sets
 * the deadline from the injectable clock. The half-second timer then shows the seconds left on the
 * button and accepts once the deadline passes. The button accepts at once, so either way the
 * dialog ends accepted.
 */
#include "admin/ui/base/autoclose_form.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

Tfrm_autoclose::Tfrm_autoclose(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_autoclose"));
    setWindowTitle(QStringLiteral("Hinweis"));
    resize(368, 139);
    text1 = new QLabel(QStringLiteral("Mitteilung"), this);
    text1->setObjectName(QStringLiteral("text1"));
    text1->setAlignment(Qt::AlignCenter);
    text_sub = new QLabel(QStringLiteral("Bemerkung"), this);
    text_sub->setObjectName(QStringLiteral("text_sub"));
    text_sub->setAlignment(Qt::AlignCenter);
    btn_close = new QPushButton(QStringLiteral("OK"), this);
    btn_close->setObjectName(QStringLiteral("btn_close"));
    QFont bold = btn_close->font();
    bold.setBold(true);
    btn_close->setFont(bold);
    tmr_close = new QTimer(this);
    tmr_close->setObjectName(QStringLiteral("tmr_close"));
    tmr_close->setInterval(500);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text1);
    layout->addWidget(text_sub);
    layout->addWidget(btn_close, 0, Qt::AlignHCenter);
    connect(tmr_close, &QTimer::timeout, this, &Tfrm_autoclose::tmr_closeTimer);
    connect(btn_close, &QPushButton::clicked, this, &Tfrm_autoclose::btn_closeClick);
}

void Tfrm_autoclose::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    time_start = clock();
    // With seconds_to_close 10 the deadline lies 11 seconds after the show.
    time_end = time_start.addMSecs((qint64(seconds_to_close) + 1) * 1000);
    text1->setText(text);
    text_sub->setText(subtext);
    tmr_close->start();
}

void Tfrm_autoclose::tmr_closeTimer() {
    // Stopped while the tick is handled and restarted only while the deadline lies ahead, so no
    // tick follows the close.
    tmr_close->stop();
    const QDateTime now = clock();
    // The count is whole seconds to the deadline and reaches 0 on the last ticks before the close.
    btn_close->setText(QStringLiteral("OK (%1)").arg(now.secsTo(time_end)));
    if (now < time_end)
        tmr_close->start();
    else
        accept();
}

void Tfrm_autoclose::btn_closeClick() {
    tmr_close->stop();
    accept();
}
