#pragma once
// The failure raised by the regular-expression adapter for an expression that does not compile,
// or for modifier letters it does not know. The caller's guard logs what().

#include <QString>
#include <stdexcept>

class TRegExprError : public std::runtime_error {
public:
    TRegExprError(const QString& expression, const QString& error)
        : std::runtime_error(
              QStringLiteral("regular expression [%1]: %2").arg(expression, error).toStdString()),
          m_expression(expression), m_error(error) {}

    const QString& expression() const { return m_expression; }
    const QString& error() const { return m_error; }

private:
    QString m_expression;
    QString m_error;
};
