#pragma once
// The alarm API's reply to the administration program's key requests ("getgroups", "getbvwins"):
// validity, error code, alarm groups and vehicles. No widgets: the fuzz entry compiles it alone.

#include <QString>

#include <vector>

// One alarm group of a reply.
struct TBVC {
    QString APIkey;
    QString KDNR; // at most 6 characters
    QString kuerzel;
    QString name;
};

// One vehicle of a reply.
struct TBVfms {
    QString APIkey;
    QString KDNR; // at most 6 characters
    QString kennung;
    QString name;
    QString opta;
    QString issi;
};

class TBVJSON {
public:
    int Ferror_code = 0;    // "errorcode", 0 when absent, -1 when it is no 32-bit whole number
    bool Fis_valid = false; // whether the key counts as valid
    std::vector<TBVC> FKeyListe;
    std::vector<TBVfms> FFMSListe;

    // Fills the fields from one reply. Validity: "success" true makes it valid, a Boolean "error"
    // decides over that (valid = not error), an empty string "errortext" over both. Members of
    // another JSON type than these are ignored. The object elements of "groups" and "fms" are
    // appended, their members taken as the text of their value (empty when missing), with apikey
    // and the first 6 characters of kdnr. A reply that is no JSON object changes nothing but the
    // error code (0), so a new parser reads it as invalid.
    void Read_JSON(const QString& json_data, const QString& apikey, const QString& kdnr);
};
