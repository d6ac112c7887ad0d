#include "admin/db/tree_data.h"

#include <QVariant>

#include <iterator>

namespace {

constexpr qsizetype kShortStringLength = 255;

struct TKindText {
    const char* caption;
    const char* word;
};

// By TInternDataSource value.
constexpr TKindText kKinds[] = {
    {"ZVEI", "ZVEI"},
    {"POCSAG", "POCSAG"},
    {"FMS", "FMS"},
    {"TETRA", "SDS"},
    {"Überwachung", ""},
    {"IOW-Eingang", "IOW"},
    {"", ""},
    {"Telnet", "TELNET"},
    {"Timer", "timer"},
    {"WebSocket", "WEBSOCKET"},
    {"", ""},
    {"Melder", ""},
    {"Batterie", ""},
    {"Texterkennung", "TEXTERKENNUNG"},
    {"HTTPTrigger", "HTTPTRIGGER"},
    {"MQTT", "MQTT"},
    {"", ""},
};
static_assert(std::size(kKinds) == dsUnknown + 1);

const TKindText& kind(TInternDataSource source) {
    return kKinds[source <= dsUnknown ? source : dsUnknown];
}

} // namespace

QString intern_data_source_caption(TInternDataSource source) {
    return QString::fromUtf8(kind(source).caption);
}

QString intern_data_source_word(TInternDataSource source) {
    return QString::fromLatin1(kind(source).word);
}

QString get_kdnr_from_apikey(const QString& apikey) {
    return apikey.mid(4, 6);
}

QString tree_short_string(const QVariant& value) {
    return value.toString().left(kShortStringLength);
}
