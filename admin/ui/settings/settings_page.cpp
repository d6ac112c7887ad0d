/*
 * Gives every page its shared layout, its control builders and its binding table. The page holds a
 * vertical layout that ends in a stretch; each group is inserted just before the stretch, and each
 * control becomes a row of its group's form layout. The binders append to bindings_, and load()
 * and save() walk that table in the order the page bound its controls.
 */
#include "admin/ui/settings/settings_page.h"

#include "admin/ui/settings/admin_settings.h"
#include "admin/ui/settings/port_key_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

TSettingsPage::TSettingsPage(TAdminContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* layout = new QVBoxLayout(this);
    // The stretch stays last because group() inserts at count() - 1, so the groups stack at the
    // top in the order they were created.
    layout->addStretch();
}

void TSettingsPage::load(const TAdminSettings& settings) {
    // The copy is needed because the field accessors take non-const settings and return non-const
    // references, even when load only reads them.
    TAdminSettings copy = settings;
    for (const TSettingsBinding& binding : bindings_)
        load_binding(this, binding, copy);
}

void TSettingsPage::save(TAdminSettings& settings) {
    for (const TSettingsBinding& binding : bindings_)
        save_binding(this, binding, settings);
}

QGroupBox* TSettingsPage::group(const QString& caption, const char* name) {
    auto* box = new QGroupBox(caption, this);
    if (name)
        box->setObjectName(QLatin1String(name));
    // A QFormLayout built with the box as parent becomes the box's layout, which check, edit and
    // list cast back to when they add rows.
    new QFormLayout(box);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(layout->count() - 1, box);
    return box;
}

QCheckBox* TSettingsPage::check(QGroupBox* group, const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption, group);
    box->setObjectName(name);
    static_cast<QFormLayout*>(group->layout())->addRow(box);
    return box;
}

QLineEdit* TSettingsPage::edit(QGroupBox* group, const QString& name, const QString& label) {
    auto* field = new QLineEdit(group);
    field->setObjectName(name);
    static_cast<QFormLayout*>(group->layout())->addRow(label, field);
    return field;
}

QLineEdit* TSettingsPage::port_edit(QGroupBox* group, const QString& name, const QString& label) {
    QLineEdit* field = edit(group, name, label);
    // The filter's parent is the field, so the filter is deleted together with the field.
    field->installEventFilter(new TPortKeyFilter(field));
    return field;
}

QComboBox* TSettingsPage::list(QGroupBox* group, const QString& name, const QString& label,
                               const QStringList& items, bool editable) {
    auto* box = new QComboBox(group);
    box->setObjectName(name);
    box->setEditable(editable);
    box->addItems(items);
    // Non-editable lists start with no selection, so a list that no load has set saves as empty
    // text, as -1 or as its fall-back, depending on its binding.
    if (!editable)
        box->setCurrentIndex(-1);
    static_cast<QFormLayout*>(group->layout())->addRow(label, box);
    return box;
}

void TSettingsPage::bind_bool(const QString& control, TSettingsBinding::TBoolField field) {
    bind({control, std::move(field)});
}

void TSettingsPage::bind_text(const QString& control, TSettingsBinding::TTextField field) {
    bind({control, std::move(field)});
}

void TSettingsPage::bind_int(const QString& control, TSettingsBinding::TIntField field, int fallback,
                             TListRule list) {
    bind({control, std::move(field), list, fallback});
}

QStringList com_ports() {
    QStringList ports;
    for (int n = 1; n <= 16; ++n)
        ports << QStringLiteral("com%1").arg(n);
    return ports;
}

QStringList serial_speeds() {
    return {QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("76800"),
            QStringLiteral("115200")};
}

QStringList number_texts(int from, int to, int step) {
    QStringList texts;
    for (int n = from; n <= to; n += step)
        texts << QString::number(n);
    return texts;
}

QString instance_suffix(int n) {
    // Example: n = 0 gives "", n = 1 gives "2" and n = 5 gives "6".
    return n == 0 ? QString() : QString::number(n + 1);
}
