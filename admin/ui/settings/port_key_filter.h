#pragma once

#include <QObject>

// Drops every typed character of a port field but the digits and Backspace; keys that type no
// character (cursor keys, Delete) and pasted text pass.
class TPortKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
