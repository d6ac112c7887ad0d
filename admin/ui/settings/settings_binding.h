#pragma once

#include <QString>

#include <functional>
#include <variant>

class QWidget;
class TAdminSettings;

// How a drop-down list shows its field: the entry whose text equals the field's text, the entry
// at the field's index, or the entry whose attached value (itemData) equals the field.
enum class TListRule { Text, Index, Value };

// One control of a settings page bound to one field of TAdminSettings, found by its objectName.
// Check boxes bind Booleans; edit fields and lists bind texts or integers.
struct TSettingsBinding {
    using TBoolField = std::function<bool&(TAdminSettings&)>;
    using TTextField = std::function<QString&(TAdminSettings&)>;
    using TIntField = std::function<int&(TAdminSettings&)>;

    QString control;
    std::variant<TBoolField, TTextField, TIntField> field;
    TListRule list = TListRule::Text;
    // An integer field whose control holds no number (an empty edit, a list without selection)
    // takes this value on save.
    int fallback = 0;
};

// Sets the control from its field:
// - check box: ticked when the field is true; edit field: the text or the decimal of the number;
// - list by text: the entry with the field's text (none matching: no selection); by index: the
//   entry at the field's index; by value: the first entry whose value equals the field (none
//   matching: the entry selected before stays);
// - editable list: the field's text as the box's text, whether or not it is an entry.
void load_binding(QWidget* page, const TSettingsBinding& binding, TAdminSettings& settings);

// Copies the control into its field: check box: ticked; text: the control's text (a list without
// selection gives the empty text); integer: the decimal of the text (one beyond the int range: the
// nearest int), else the fall-back; list by
// index: the selected index; by value: the selected entry's value.
void save_binding(QWidget* page, const TSettingsBinding& binding, TAdminSettings& settings);
