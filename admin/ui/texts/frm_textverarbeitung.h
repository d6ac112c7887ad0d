#pragma once

#include "admin/db/unit_db_textverarbeitung.h"
#include "admin/ui/base/record_dialog.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QWidget;

// "Textverarbeitung": one text-processing configuration with its PARAMETER list unfolded into
// choices on three pages: "Allgemein" (name, delimiter, coordinates, aktiv), "Zuordnung" (which
// internal field fills each alarm field) and "Nachricht" (the message composed of up to 16 parts
// with a separator after each of the first 15). Every list carries the stored codes as its
// entries' values. Fields without a control, and a stored value that no entry of its list carries,
// come back through "übernehmen" unchanged.
class Tfrm_textverarbeitung : public TRecordDialog<TTextverarbeitungData> {
    Q_OBJECT
public:
    static constexpr int kParts = 16;
    static constexpr int kSeparators = 15;

    explicit Tfrm_textverarbeitung(QWidget* parent = nullptr);

    void FormShow() override;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tab_allgemein = nullptr;
    QWidget* tab_zuordnung = nullptr;
    QWidget* tab_nachricht = nullptr;
    QLineEdit* edt_beschreibung = nullptr;
    QComboBox* cmb_delimiter = nullptr;
    QCheckBox* chb_coordinates_aktiv = nullptr;
    QCheckBox* chb_textverarbeitung_aktiv = nullptr;
    // cmb_nachricht_part1 .. cmb_nachricht_part16 and cmb_trenner_part1 .. cmb_trenner_part15; the
    // assignment lists cmb_zuordnung_<field> are found by their names.
    std::array<QComboBox*, kParts> cmb_nachricht_part{};
    std::array<QComboBox*, kSeparators> cmb_trenner_part{};

protected:
    void copy_back() override;

private:
    struct TListField {
        QComboBox* list;
        QString TTextverarbeitungData::*field;
    };

    void build_zuordnung();
    void build_nachricht();
    void FormCreate();

    // Every list with the field it shows and sets, in the order of FormShow.
    std::vector<TListField> lists_;
};
