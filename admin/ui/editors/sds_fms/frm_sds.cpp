/*
 * Builds the SDS dialog, fills its lists, and moves one TSDSData row between the controls and
 * data, showing or hiding controls by the chosen type. The constructor lays out the rows, connects
 * four lists to update_typ_controls and calls FormCreate. FormCreate fills the fixed code lists
 * and reads the search-and-replace categories from the database. FormShow relies on those filled
 * lists when it selects the stored values, and copy_back writes the controls back into data.
 * update_typ_controls hides the status list for text transfer and resets it to its first entry.
 */
#include "admin/ui/editors/sds_fms/frm_sds.h"

#include "admin/db/dm1.h"
#include "admin/ui/base/value_list.h"
#include "admin/ui/editors/sds_fms/dialog_lists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <utility>

namespace {

// The wildcard entry put first in the status list.
const QString kAll = QStringLiteral("*");

// The SDS services beyond the message types: caption and code.
constexpr std::pair<const char*, const char*> kServiceCodes[] = {
    {"CULT Alarm", "20"}, {"Lardis Alarm", "21"}, {"TETRAcontrol Alarm", "22"},
    {"44", "44"},         {"76", "76"},           {"108", "108"},
    {"109", "109"},       {"140", "140"}};

// Appends each pair as an item whose text is the caption and whose data is the value string; the
// list is not cleared first.
void fill_pairs(QComboBox& list, std::initializer_list<std::pair<const char*, const char*>> entries) {
    for (const auto& [caption, value] : entries)
        list.addItem(QString::fromUtf8(caption), QString::fromUtf8(value));
}

} // namespace

Tfrm_sds::Tfrm_sds(TDM1& dm, QWidget* parent)
    : TRecordDialog<TSDSData>(parent, "frm_sds", QStringLiteral("SDS")), dm_(dm) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    cmb_service = add_row(QStringLiteral("Service"), new QComboBox, "cmb_service");
    cmb_protocol = add_row(QStringLiteral("Protocol Identifier"), new QComboBox, "cmb_protocol");
    edt_calling_identity = add_row(QStringLiteral("calling Identity"), new QLineEdit, "edt_calling_identity");
    // The hint goes into column 2 of the row add_row has just appended, which is the last row,
    // rowCount() - 1.
    rows().addWidget(new QLabel(QStringLiteral("Absender ISSI oder *"), this), rows().rowCount() - 1, 2);
    cmb_calling_identity_type =
        add_row(QStringLiteral("calling Ident. type"), new QComboBox, "cmb_calling_identity_type");
    edt_called_identity = add_row(QStringLiteral("called Identity"), new QLineEdit, "edt_called_identity");
    rows().addWidget(new QLabel(QStringLiteral("Empfänger ISSI oder *"), this), rows().rowCount() - 1, 2);
    cmb_called_identity_type =
        add_row(QStringLiteral("called Ident. type"), new QComboBox, "cmb_called_identity_type");
    cmb_sds_typ = add_row(QStringLiteral("Typ"), new QComboBox, "cmb_sds_typ");
    // The status list is created before its row because add_caption_row also returns the caption
    // label, kept in lbl_status so update_typ_controls can hide both together.
    cmb_sds_status = new QComboBox;
    lbl_status = add_caption_row(QStringLiteral("Status"), cmb_sds_status, "cmb_sds_status", "lbl_status");
    chb_sds_aktiv = add_row(QStringLiteral("aktiv"), new QCheckBox, "chb_sds_aktiv");
    cmb_se_reject = new QComboBox;
    lbl_reject =
        add_caption_row(QStringLiteral("NICHT ausführen"), cmb_se_reject, "cmb_se_reject", "lbl_reject");
    cmb_se_require = new QComboBox;
    lbl_require =
        add_caption_row(QStringLiteral("NUR ausführen"), cmb_se_require, "cmb_se_require", "lbl_require");
    cmb_se_replace = new QComboBox;
    lbl_replace =
        add_caption_row(QStringLiteral("Suchen / Ersetzen"), cmb_se_replace, "cmb_se_replace", "lbl_replace");
    add_buttons();

    // A change of the type or of any category list re-runs update_typ_controls.
    for (QComboBox* list : {cmb_sds_typ, cmb_se_reject, cmb_se_require, cmb_se_replace})
        connect(list, &QComboBox::currentIndexChanged, this, &Tfrm_sds::update_typ_controls);
    // The lists are filled here, in the constructor, so they already hold their entries when
    // FormShow selects the stored values.
    FormCreate();
}

void Tfrm_sds::FormCreate() {
    // Clearing first means a repeated FormCreate call does not add these four lists' entries a
    // second time.
    for (QComboBox* list : {cmb_service, cmb_protocol, cmb_calling_identity_type, cmb_called_identity_type})
        list->clear();
    fill_pairs(*cmb_service, {{"-alle-", "*"},
                              {"(9) SDS type 1", "9"},
                              {"(10) SDS type 2", "10"},
                              {"(11) SDS type 3", "11"},
                              {"(12) SDS type 4", "12"},
                              {"(13) Status", "13"}});
    // With the six fixed entries first, the service list ends up with 14 items, and "-alle-" with
    // value "*" at index 0.
    for (const auto& [caption, code] : kServiceCodes)
        cmb_service->addItem(QString::fromUtf8(caption), QString::fromUtf8(code));
    // Each protocol's value is its hex code as text, so "(109 / x6D) Text message" stores "6D".
    fill_pairs(*cmb_protocol, {{"-alle-", "*"},
                               {"(10 / x0A) LIP", "0A"},
                               {"(12 / x0C) LIP", "0C"},
                               {"(109 / x6D) Text message", "6D"},
                               {"(128 / x80) Text message", "80"},
                               {"(130 / x82) Text message", "82"},
                               {"(137 / x89) Message with User Data Header", "89"},
                               {"(138 / x8A) Message with User Data Header", "8A"},
                               {"(140 / x8C) Concatenated SDS message", "8C"},
                               {"(141 / x8D) Message", "8D"}});
    for (QComboBox* list : {cmb_calling_identity_type, cmb_called_identity_type})
        fill_pairs(*list, {{"-alle-", "*"}, {"SSI", "0"}, {"TSI", "1"}});
    // The type's item data is 0 for text transfer and 1 for the status vehicle update, and
    // update_typ_controls tests for 0.
    cmb_sds_typ->addItem(QStringLiteral("Textübertragung"), 0);
    cmb_sds_typ->addItem(QStringLiteral("Status Fzg-Update"), 1);
    fill_texts(*cmb_sds_status, QStringList{kAll} + hex_digit_texts());

    // A shared query of the data module is reused: it is closed, given this statement and opened
    // again, so its rows are the categories sorted by name.
    TDMQuery& categories = dm_.qry_suchen_ersetzen_temp;
    categories.close();
    categories.set_statement(QStringLiteral("SELECT * FROM suchen_ersetzen ORDER BY BEZEICHNUNG"));
    categories.open();
    // With no category rows, all three category lists and their labels are hidden and left as they
    // were, and copy_back then keeps the stored category ids.
    const bool any = categories.rowCount() > 0;
    for (QWidget* control : std::initializer_list<QWidget*>{lbl_reject, cmb_se_reject, lbl_require,
                                                            cmb_se_require, lbl_replace, cmb_se_replace})
        control->setVisible(any);
    if (!any)
        return;
    // Each list gets "Deaktiviert" with data 0 first, then one item per category with its ID as
    // data, so a stored id of 0 selects "Deaktiviert".
    for (QComboBox* list : {cmb_se_reject, cmb_se_require, cmb_se_replace}) {
        list->clear();
        list->addItem(QStringLiteral("Deaktiviert"), 0);
        for (int row = 0; row < categories.rowCount(); ++row)
            list->addItem(categories.value(row, QStringLiteral("BEZEICHNUNG")).toString(),
                          categories.value(row, QStringLiteral("ID")).toInt());
    }
}

void Tfrm_sds::FormShow() {
    // Selecting the stored entries is no change of the user's: the type's rule runs once, last.
    const QSignalBlocker typ(cmb_sds_typ);
    const QSignalBlocker reject(cmb_se_reject);
    const QSignalBlocker require(cmb_se_require);
    const QSignalBlocker replace(cmb_se_replace);
    // The text lists are matched by their item data strings, for example "*" selects "-alle-".
    select_text_value(*cmb_service, data.service);
    select_text_value(*cmb_protocol, data.protocol);
    select_text_value(*cmb_calling_identity_type, data.calling_identity_type);
    select_text_value(*cmb_called_identity_type, data.called_identity_type);
    edt_bezeichnung->setText(data.bezeichnung);
    edt_calling_identity->setText(data.calling_identity);
    edt_called_identity->setText(data.called_identity);
    select_value(*cmb_sds_typ, data.typ);
    select_text_value(*cmb_sds_status, data.status);
    select_value(*cmb_se_reject, data.se_id_reject);
    select_value(*cmb_se_require, data.se_id_require);
    select_value(*cmb_se_replace, data.se_id_replace);
    chb_sds_aktiv->setChecked(data.aktiv);
    // In edit mode the type list is disabled, so the user cannot change it and copy_back keeps the
    // stored type.
    cmb_sds_typ->setEnabled(!is_editmode);
    update_typ_controls();
}

// Returns the selected type item's data; data.typ is passed to value_or as its fallback.
int Tfrm_sds::selected_typ() const {
    return value_or(*cmb_sds_typ, data.typ);
}

void Tfrm_sds::update_typ_controls() {
    // For type 0 (text) the status goes back to its first entry "*" and is hidden. For any other
    // type, data.regex is cleared and the status is shown.
    const bool text = selected_typ() == 0;
    if (text)
        cmb_sds_status->setCurrentIndex(0);
    else
        data.regex.clear();
    lbl_status->setVisible(!text);
    cmb_sds_status->setVisible(!text);
}

// Each text list is read with its current data value as fallback, so a list with nothing selected
// keeps the stored value.
void Tfrm_sds::copy_back() {
    data.bezeichnung = edt_bezeichnung->text();
    data.service = text_value_or(*cmb_service, data.service);
    data.protocol = text_value_or(*cmb_protocol, data.protocol);
    data.calling_identity_type = text_value_or(*cmb_calling_identity_type, data.calling_identity_type);
    data.called_identity_type = text_value_or(*cmb_called_identity_type, data.called_identity_type);
    data.calling_identity = edt_calling_identity->text();
    data.called_identity = edt_called_identity->text();
    data.aktiv = chb_sds_aktiv->isChecked();
    data.typ = selected_typ();
    data.status = text_value_or(*cmb_sds_status, data.status);
    // The category ids are written only while the lists are not hidden, that is, when FormCreate
    // found categories; otherwise the stored ids stay.
    if (!cmb_se_reject->isHidden()) {
        data.se_id_reject = value_or(*cmb_se_reject, data.se_id_reject);
        data.se_id_require = value_or(*cmb_se_require, data.se_id_require);
        data.se_id_replace = value_or(*cmb_se_replace, data.se_id_replace);
    }
}
