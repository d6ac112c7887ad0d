#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

// The self-closing notice "Hinweis": shows text and subtext and closes itself seconds_to_close
// seconds (plus one) after it appeared unless its button is pressed first; the button counts the
// seconds down. Used modally: the caller fills text (and subtext, seconds_to_close) and runs exec().
class Tfrm_autoclose : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_autoclose(QWidget* parent = nullptr);

    QString text;
    QString subtext;
    int seconds_to_close = 10;

    QLabel* text1 = nullptr;
    QLabel* text_sub = nullptr;
    QPushButton* btn_close = nullptr;
    QTimer* tmr_close = nullptr;
    // The notice's clock (UTC); a test sets its own and ticks by hand.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };

    // A tick of tmr_close (every half second): the seconds left on the button, or the close.
    void tmr_closeTimer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btn_closeClick();

    QDateTime time_start;
    QDateTime time_end;
};
