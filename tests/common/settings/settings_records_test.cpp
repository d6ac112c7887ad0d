// The shared settings records against files that set every key of the table: what the records
// write (keys, order, values) and the "!!" lines they read, pinned in data/, and the round trip
// write → read → write.
#include "common/settings/konfig_reader.h"
#include "common/settings/konfig_writer.h"
#include "common/settings/settings_records.h"

#include "bv_test_paths.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using P = TKonfigProgram;

QByteArray data_file(const char* name) {
    QFile f(QStringLiteral(BVWINS_SOURCE_DIR "/tests/common/settings/data/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

enum class TInto { empty_file, same_file };

// Every record that the administration program writes, in one place: read from `file` as
// `program` reads it, then written into an empty file or into `file` itself.
QByteArray records_written(const QByteArray& file, P program, QStringList* warnings = nullptr,
                           TInto into = TInto::empty_file) {
    const IniFile ini = IniFile::fromText(file);
    const TKonfigReader r(ini, program, "/d/", warnings);
    TIniEditor out = into == TInto::same_file ? TIniEditor::fromText(file) : TIniEditor();

    for (const char* section : {"filter", "delay"}) {
        TSwitchSettings s;
        s.read(r, section);
        s.write(out, section);
    }
    for (const char* section : {"iow", "eventqualify", "timer", "texterkennung"}) {
        TShowSwitchSettings s;
        s.read(r, section);
        s.write(out, section);
    }
    for (const char* section : {"fms32", "monitord"}) {
        TDecoderLinkSettings s;
        s.read(r, section);
        s.write(out, section);
    }
    for (int n = 1; n <= konfig_key("cult", "ip{n}").instances; ++n) {
        TCultSettings s;
        s.read(r, n);
        s.write(out, n);
    }
    for (int n = 1; n <= konfig_key("melderip{n}", "aktiv").instances; ++n) {
        TMelderIPData s;
        s.read(r, n);
        s.write(out, n);
    }
    for (int n = 1; n <= konfig_key("lardis{n}", "aktiv").instances; ++n) {
        TLardisIniData s;
        s.read(r, n);
        s.write(out, n);
    }
    const auto whole = [&](auto record) {
        record.read(r);
        record.write(out);
    };
    whole(TUpdateSettings{});
    whole(THttpServerSettings{});
    whole(TTrafficSettings{});
    whole(TAlarmSettings{});
    whole(TPoc32Settings{});
    whole(TTetraSettings{});
    whole(TExpressAlarmSettings{});
    whole(TQualifySettings{});
    whole(TTelnetSettings{});
    whole(TGsmSettings{});
    whole(TPocsagSettings{});
    whole(TMelderSettings{});
    whole(TTetraControlSettings{});
    whole(TMqttData{});
    whole(TMulticastSettings{});
    whole(THttpTriggerSettings{});
    whole(TSoundcardsSettings{});
    whole(TWebSocketSettings{});
    whole(TRtsSettings{});
    whole(TMessageProxySettings{});
    return out.text();
}

// A file that sets every key of the table, each instance and item, by `value_of`.
template <class ValueOf> QByteArray every_key(ValueOf value_of) {
    TIniEditor ini;
    int count = 0;
    for (const TKonfigKey& k : konfig_keys)
        for (int n = 1; n <= k.instances; ++n)
            for (int i = 0; i < k.items; ++i)
                if (const std::optional<QString> v = value_of(k, n, i, ++count))
                    ini.set(konfig_section_name(k, n), konfig_key_name(k, n, i), *v);
    return ini.text();
}

// Each key another value than the program's default, inside its bounds; values differ from key
// to key so that a key written from the wrong field shows.
std::optional<QString> other_value(const TKonfigKey& k, int n, int i, int count) {
    const std::optional<QString> def = konfig_default(k, P::Admin, n, i, "/d/");
    const QString d = def ? *def : konfig_default(k, P::Service, n, i, "/d/").value_or(QString());
    switch (k.type) {
    case TKonfigType::Text:
        // an address where the record checks for one
        return k.key == "url" ? QStringLiteral("https://t%1.invalid/").arg(count)
                              : QStringLiteral("t%1").arg(count);
    case TKonfigType::Boolean:
        return d == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    case TKonfigType::Integer:
    case TKonfigType::Number:
        break;
    }
    const qint64 base = ini_str_to_int(d).value_or(0);
    for (const qint64 v : {base + 1 + count % 7, base - 1 - count % 7, qint64(k.range.min)})
        if (v >= k.range.min && v <= k.range.max && v != base)
            return QString::number(v);
    return std::nullopt;
}

// Each bounded number just outside its bounds.
std::optional<QString> out_of_bounds(const TKonfigKey& k, int, int, int) {
    if (!k.range.bounded())
        return std::nullopt;
    return QString::number(k.range.max < std::numeric_limits<int>::max() ? qint64(k.range.max) + 1
                                                                         : qint64(k.range.min) - 1);
}

} // namespace

// Defaults, other values and values out of bounds: what the records write from each, and the
// lines their reading reports, are the pinned ones; what they wrote reads back to the same.
TEST(SettingsRecords, EveryKeyWritesAndReadsBackAsPinned) {
    struct Case {
        const char* name;
        QByteArray file;
        const char* written; // data file of what the records write
        bool warnings;       // reading the file reports (the pinned lines)
        // The round trip: what the records wrote, or the file itself (the shown switches are
        // written only where the file shows them), read and written into itself stays the same.
        bool file_round_trip;
    };
    const Case cases[] = {
        {"defaults", QByteArray(), "records_defaults.ini", false, false},
        {"other values", every_key(other_value), "records_other_values.ini", false, true},
        {"out of bounds", every_key(out_of_bounds), "records_out_of_bounds.ini", true, false},
    };
    const QByteArray pinned_warnings = data_file("records_out_of_bounds.txt");
    ASSERT_FALSE(pinned_warnings.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList warnings;
        const QByteArray written = records_written(c.file, P::Admin, &warnings);
        const QByteArray expected = data_file(c.written);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(written.toStdString(), expected.toStdString());
        if (!c.warnings) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        } else {
            // The service reads more keys than the administration program: both lists pinned.
            QStringList service_warnings;
            records_written(c.file, P::Service, &service_warnings);
            const QString both = QStringLiteral("[admin]\n") + warnings.join('\n') +
                                 QStringLiteral("\n[service]\n") + service_warnings.join('\n') + u'\n';
            EXPECT_EQ(both.toStdString(), pinned_warnings.toStdString());
        }
        const QByteArray& again = c.file_round_trip ? c.file : written;
        QStringList again_warnings;
        EXPECT_EQ(records_written(again, P::Admin, &again_warnings, TInto::same_file).toStdString(),
                  again.toStdString());
        EXPECT_TRUE(again_warnings.isEmpty()) << again_warnings.join('\n').toStdString();
    }
}
