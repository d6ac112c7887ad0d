#pragma once

#include <QObject>

class QLineEdit;

// The keyword field of telnet and timer rows: what the user types or pastes keeps only the ASCII
// letters A to Z, a to z and the digits, at most 15 (a paste keeps its letters and digits before it
// is cut). A keyword put into the field by the program is shown as it is.
class TIdentifierFilter : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 15;

    // Filters edit's user edits from now on; owned by edit.
    static void attach(QLineEdit* edit);

private:
    explicit TIdentifierFilter(QLineEdit* edit);
    void edited(const QString& text);

    QLineEdit* edit_;
};
