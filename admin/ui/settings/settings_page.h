#pragma once

#include "admin/ui/settings/settings_binding.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class TAdminContext;
class TAdminSettings;

// A page of settings: its controls, named as konfig.ini's pages name them, and the table that binds
// each control to its field. load() fills the controls from the settings, save() copies them back.
class TSettingsPage : public QWidget {
    Q_OBJECT
public:
    TSettingsPage(TAdminContext& context, QWidget* parent);

    virtual void load(const TAdminSettings& settings);
    virtual void save(TAdminSettings& settings);

    const std::vector<TSettingsBinding>& bindings() const { return bindings_; }

protected:
    // Builders of the page's controls; each control gets its objectName.
    QGroupBox* group(const QString& caption, const char* name = nullptr);
    QCheckBox* check(QGroupBox* group, const QString& name, const QString& caption = QStringLiteral("aktiv"));
    QLineEdit* edit(QGroupBox* group, const QString& name, const QString& label);
    // A port field: only digits and Backspace can be typed (pasting is not filtered).
    QLineEdit* port_edit(QGroupBox* group, const QString& name,
                         const QString& label = QStringLiteral("Port"));
    QComboBox* list(QGroupBox* group, const QString& name, const QString& label, const QStringList& items,
                    bool editable = false);

    void bind(TSettingsBinding binding) { bindings_.push_back(std::move(binding)); }
    void bind_bool(const QString& control, TSettingsBinding::TBoolField field);
    void bind_text(const QString& control, TSettingsBinding::TTextField field);
    void bind_int(const QString& control, TSettingsBinding::TIntField field, int fallback = 0,
                  TListRule list = TListRule::Text);

    TAdminContext& context_;

private:
    std::vector<TSettingsBinding> bindings_;
};

// The lists the pages share.
QStringList com_ports();     // "com1" .. "com16"
QStringList serial_speeds(); // "9600" .. "115200"
QStringList number_texts(int from, int to, int step = 1);
// The suffix of instance n (0-based) of a numbered group: "" for the first, "2" .. for the others.
QString instance_suffix(int n);
