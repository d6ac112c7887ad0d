/*
 * Moves values between a page's controls and the settings fields, one binding at a time. Each
 * binding finds its control by objectName under the page, then dispatches on the field accessor
 * the variant holds. Boolean fields reach only check boxes; text fields go through the edit and
 * list text helpers; integer fields follow the list rule or the decimal text. A missing control
 * asserts in debug builds and is skipped otherwise. On load, a control of a kind the field does
 * not fit is left unchanged.
 */
#include "admin/ui/settings/settings_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

// Merges the lambdas into one callable with one operator() per variant alternative, so std::visit
// picks the lambda by field type. The deduction guide below lets it be built without template
// arguments.
template <class... Ts> struct overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> overloaded(Ts...) -> overloaded<Ts...>;

QString control_text(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* list = qobject_cast<QComboBox*>(control))
        return list->isEditable() || list->currentIndex() >= 0 ? list->currentText() : QString();
    return {};
}

void set_control_text(QWidget* control, const QString& text, TListRule rule) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        return;
    }
    auto* list = qobject_cast<QComboBox*>(control);
    if (!list)
        return;
    if (list->isEditable()) {
        list->setEditText(text);
        return;
    }
    // No exactly matching entry makes findText return -1, which clears the selection.
    if (rule == TListRule::Text)
        list->setCurrentIndex(list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

void load_binding(QWidget* page, const TSettingsBinding& binding, TAdminSettings& settings) {
    QWidget* control = page->findChild<QWidget*>(binding.control);
    Q_ASSERT_X(control, "load_binding", qPrintable(binding.control));
    if (!control)
        return;
    std::visit(overloaded{[&](const TSettingsBinding::TBoolField& f) {
                              if (auto* box = qobject_cast<QCheckBox*>(control))
                                  box->setChecked(f(settings));
                          },
                          [&](const TSettingsBinding::TTextField& f) {
                              set_control_text(control, f(settings), binding.list);
                          },
                          [&](const TSettingsBinding::TIntField& f) {
                              const int value = f(settings);
                              auto* list = qobject_cast<QComboBox*>(control);
                              if (list && binding.list == TListRule::Index) {
                                  // Example: a stored 3 in a list of 11 entries selects index 3; a
                                  // stored 11 or -1 clears the selection.
                                  list->setCurrentIndex(value >= 0 && value < list->count() ? value : -1);
                              } else if (list && binding.list == TListRule::Value) {
                                  const int index = list->findData(value);
                                  if (index >= 0)
                                      list->setCurrentIndex(index);
                              } else {
                                  // Edit fields and text-rule lists show the decimal, so 38400
                                  // becomes "38400", which a text-rule list must hold as an entry
                                  // to select.
                                  set_control_text(control, QString::number(value), binding.list);
                              }
                          }},
               binding.field);
}

void save_binding(QWidget* page, const TSettingsBinding& binding, TAdminSettings& settings) {
    QWidget* control = page->findChild<QWidget*>(binding.control);
    Q_ASSERT_X(control, "save_binding", qPrintable(binding.control));
    if (!control)
        return;
    std::visit(overloaded{[&](const TSettingsBinding::TBoolField& f) {
                              if (auto* box = qobject_cast<QCheckBox*>(control))
                                  f(settings) = box->isChecked();
                          },
                          [&](const TSettingsBinding::TTextField& f) { f(settings) = control_text(control); },
                          [&](const TSettingsBinding::TIntField& f) {
                              auto* list = qobject_cast<QComboBox*>(control);
                              if (list && binding.list == TListRule::Index) {
                                  // With no selection this stores -1, not the fall-back.
                                  f(settings) = list->currentIndex();
                              } else if (list && binding.list == TListRule::Value) {
                                  bool ok = false;
                                  const int value = list->currentData().toInt(&ok);
                                  // With no selection the current data is invalid, ok stays false
                                  // and the fall-back is stored.
                                  f(settings) = ok ? value : binding.fallback;
                              } else {
                                  // A number too long for an int stays too large (or too small) for
                                  // the bounds of its key, which the save then refuses.
                                  bool ok = false;
                                  // Example: "5006" gives 5006; "" or "12a" fails and gives the
                                  // fall-back; "99999999999" parses as a long long and is clamped
                                  // to INT_MAX, 2147483647.
                                  const qlonglong value = control_text(control).toLongLong(&ok);
                                  f(settings) = ok ? int(std::clamp<qlonglong>(value, INT_MIN, INT_MAX))
                                                   : binding.fallback;
                              }
                          }},
               binding.field);
}
