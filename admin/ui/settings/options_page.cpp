/*
 * Builds the options page from several groups and binds most controls by name to fields of the
 * settings. Two values take their own path. The sender name is kept in sendername_, trimmed on
 * every edit and written by save(). The update channel is set and read by index in load() and
 * save(), not through a binding. Both overrides first run the base class's bindings and then
 * handle these two values. Choosing a line for the place writes the chosen index and text to the
 * admin log.
 */
#include "admin/ui/settings/options_page.h"

#include "admin/ui/base/admin_context.h"
#include "admin/ui/settings/admin_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

// Gives 0 to 30 by one, 35 to 60 by five and 70 to 120 by ten, which makes 31 + 6 + 6 = 43
// entries.
QStringList double_alarm_seconds() {
    return number_texts(0, 30) + number_texts(35, 60, 5) + number_texts(70, 120, 10);
}

// "-" sits at index 0, so under index binding a stored 0 selects "-" and the values 1 to 10 select
// the entry with the same number.
QStringList line_numbers() {
    return QStringList{QStringLiteral("-")} + number_texts(1, 10);
}

} // namespace

TOptionsPage::TOptionsPage(TAdminContext& context, QWidget* parent) : TSettingsPage(context, parent) {
    setObjectName(QStringLiteral("page_optionen"));
    QGroupBox* pocsag = group(QStringLiteral(" POCSAG Texte ersetzen / löschen"));
    // Each entry pairs a control name and a caption with a capture-less lambda, which converts to
    // the plain function pointer. The loop below turns each entry into a check box and a Boolean
    // binding.
    const struct {
        const char* control;
        const char* caption;
        bool& (*field)(TAdminSettings&);
    } pocsag_switches[] = {
        {"chb_pocsag_replace_crlf", "[CR][LF] -> Zeilenumbruch",
         [](TAdminSettings& s) -> bool& { return s.pocsag.crlf_replace; }},
        {"chb_pocsag_ignore_eot", "[EOT] löschen",
         [](TAdminSettings& s) -> bool& { return s.pocsag.eot_delete; }},
        {"chb_pocsag_ignore_null", "[NULL] löschen",
         [](TAdminSettings& s) -> bool& { return s.pocsag.null_delete; }},
        {"chb_pocsag_ignore_ack", "[ACK] löschen",
         [](TAdminSettings& s) -> bool& { return s.pocsag.ack_delete; }},
        {"chb_pocsag_ignore_crlf", "[CRLF] löschen",
         [](TAdminSettings& s) -> bool& { return s.pocsag.crlf_delete; }},
        {"chb_pocsag_replace_proz3c", "[%3c] -> [>]",
         [](TAdminSettings& s) -> bool& { return s.pocsag.proz3c_replace; }},
        {"chb_pocsag_replace_proz3e", "[%3e] -> [<]",
         [](TAdminSettings& s) -> bool& { return s.pocsag.proz3e_replace; }},
    };
    for (const auto& sw : pocsag_switches) {
        check(pocsag, QLatin1String(sw.control), QString::fromUtf8(sw.caption));
        bind_bool(QLatin1String(sw.control), sw.field);
    }
    list(pocsag, QStringLiteral("cmb_pocsag_zeile_ort"), QStringLiteral("Ort  Zeile"), line_numbers());
    list(pocsag, QStringLiteral("cmb_pocsag_zeile_strasse"), QStringLiteral("Strasse Zeile"), line_numbers());
    // The list has a single entry. It binds by text, so only that exact stored text selects it;
    // any other text leaves no selection and saves as empty.
    list(pocsag, QStringLiteral("cmb_pocsag_zeilentrenner_delimiter"),
         QStringLiteral("Zeilentrenner Zeichen"), {QStringLiteral("drei Leerzeichen")});
    check(pocsag, QStringLiteral("chb_pocsag_zeilentrenner_aktiv"),
          QStringLiteral("automatische Zeilentrennung"));
    // Under index binding, a stored value outside 0 to 10 clears the selection. A save with no
    // selection then stores -1, the index of no selection, not the fall-back.
    bind_int(
        QStringLiteral("cmb_pocsag_zeile_ort"), [](TAdminSettings& s) -> int& { return s.pocsag.zeile_ort; },
        0, TListRule::Index);
    bind_int(
        QStringLiteral("cmb_pocsag_zeile_strasse"),
        [](TAdminSettings& s) -> int& { return s.pocsag.zeile_strasse; }, 0, TListRule::Index);
    bind_text(QStringLiteral("cmb_pocsag_zeilentrenner_delimiter"),
              [](TAdminSettings& s) -> QString& { return s.pocsag.zeilentrenner_bezeichnung; });
    bind_bool(QStringLiteral("chb_pocsag_zeilentrenner_aktiv"),
              [](TAdminSettings& s) -> bool& { return s.pocsag.zeilentrenner_aktiv; });

    QGroupBox* traffic = group(QStringLiteral("Übertragungs-Optionen"));
    list(traffic, QStringLiteral("cmb_alarmverzoegerung"), QStringLiteral("Alarmverzögerung (Sek.)"),
         number_texts(0, 30));
    list(traffic, QStringLiteral("cmb_traffic_retries"), QStringLiteral("Fehler-Wiederholungen"),
         number_texts(0, 10));
    list(traffic, QStringLiteral("cmb_traffic_retry_seconds"), QStringLiteral("Fehler-Wartezeit (Sek.)"),
         number_texts(3, 30));
    QLineEdit* bezeichner =
        edit(traffic, QStringLiteral("edt_bezeichner"), QStringLiteral("interne Bezeichnung"));
    bezeichner->setToolTip(QStringLiteral("interner Bezeichner"));
    // These lists are bound as text to text fields, so the stored text must equal an entry. For
    // example, "5" selects "5", while "31" in the delay list (0 to 30) leaves no selection and
    // saves as empty.
    bind_text(QStringLiteral("cmb_alarmverzoegerung"),
              [](TAdminSettings& s) -> QString& { return s.traffic.delay; });
    bind_text(QStringLiteral("cmb_traffic_retries"),
              [](TAdminSettings& s) -> QString& { return s.traffic.retries; });
    bind_text(QStringLiteral("cmb_traffic_retry_seconds"),
              [](TAdminSettings& s) -> QString& { return s.traffic.retry_seconds; });

    QGroupBox* doubles = group(QStringLiteral("Doppelalarmierung"));
    list(doubles, QStringLiteral("cmb_doppelalarm"), QStringLiteral("deaktiviert für (Sek.)"),
         double_alarm_seconds());
    // Adds 150 to 300 by 30 (6 entries) and 360 to 600 by 60 (5 entries) to the 43, giving 54
    // entries. The integer binding uses the text rule, so a stored number whose decimal is no
    // entry leaves no selection, and a save then stores the fall-back 60.
    list(doubles, QStringLiteral("cmb_ea_ttl"), QStringLiteral("EA TTL (Sek.)"),
         double_alarm_seconds() + number_texts(150, 300, 30) + number_texts(360, 600, 60));
    check(doubles, QStringLiteral("chb_pocsag_ignore_text"), QStringLiteral("POCSAG Text ignorieren"));
    bind_text(QStringLiteral("cmb_doppelalarm"),
              [](TAdminSettings& s) -> QString& { return s.alarm.doppel_timeout; });
    bind_int(
        QStringLiteral("cmb_ea_ttl"), [](TAdminSettings& s) -> int& { return s.expressalarm.ttl; }, 60);
    bind_bool(QStringLiteral("chb_pocsag_ignore_text"),
              [](TAdminSettings& s) -> bool& { return s.alarm.doppel_ignore_text; });

    QGroupBox* update = group(QStringLiteral("Update"));
    check(update, QStringLiteral("chb_autoupdate_aktiv"));
    // This list is not bound: load() selects it through select_update_channel and save() stores
    // its index.
    list(update, QStringLiteral("cmb_update_channel"), QStringLiteral("Update-Kanal:"),
         {QStringLiteral("Standard"), QStringLiteral("Preview")});
    bind_bool(QStringLiteral("chb_autoupdate_aktiv"),
              [](TAdminSettings& s) -> bool& { return s.update.aktiv; });

    QGroupBox* timer = group(QStringLiteral("Timer"), "grpb_timer");
    check(timer, QStringLiteral("chb_timer_aktiv"));
    // The hidden group keeps its binding, so its check box still loads and saves.
    timer->hide();
    bind_bool(QStringLiteral("chb_timer_aktiv"), [](TAdminSettings& s) -> bool& { return s.timer.aktiv; });

    QGroupBox* delay = group(QStringLiteral("Alarmverzögerung (einzeln)"));
    check(delay, QStringLiteral("chb_delay_aktiv"));
    bind_bool(QStringLiteral("chb_delay_aktiv"), [](TAdminSettings& s) -> bool& { return s.delay.aktiv; });

    // textChanged fires both on typing and on setText, so sendername_ follows every change,
    // including the one load() makes.
    connect(bezeichner, &QLineEdit::textChanged, this, &TOptionsPage::edt_bezeichnerChange);
    // A choice of the user, never the fill from the settings.
    connect(findChild<QComboBox*>(QStringLiteral("cmb_pocsag_zeile_ort")), &QComboBox::activated, this,
            &TOptionsPage::cmb_pocsag_zeile_ortChange);
}

void TOptionsPage::load(const TAdminSettings& settings) {
    TSettingsPage::load(settings);
    // The field shows the name as a save writes it, trimmed, also when nobody touches it; setting
    // the text runs the change handler, which keeps the name.
    sendername_ = settings.traffic.sendername.trimmed();
    findChild<QLineEdit*>(QStringLiteral("edt_bezeichner"))->setText(sendername_);
    // This runs after the bindings; the channel list has no binding, so only this call sets it.
    select_update_channel(settings.update.channel);
}

void TOptionsPage::save(TAdminSettings& settings) {
    TSettingsPage::save(settings);
    settings.traffic.sendername = sendername_;
    // Stores 0 for "Standard" and 1 for "Preview", or -1 if no entry was ever selected.
    settings.update.channel = findChild<QComboBox*>(QStringLiteral("cmb_update_channel"))->currentIndex();
}

void TOptionsPage::select_update_channel(int channel) {
    // Example: channel 0 selects "Standard"; 1, 2 or -1 select "Preview".
    findChild<QComboBox*>(QStringLiteral("cmb_update_channel"))->setCurrentIndex(channel == 0 ? 0 : 1);
}

void TOptionsPage::edt_bezeichnerChange() {
    sendername_ = findChild<QLineEdit*>(QStringLiteral("edt_bezeichner"))->text().trimmed();
}

void TOptionsPage::cmb_pocsag_zeile_ortChange() {
    auto* box = findChild<QComboBox*>(QStringLiteral("cmb_pocsag_zeile_ort"));
    // Example: choosing "3" logs "3 3", because "-" takes index 0; choosing "-" logs "0 -".
    context_.admin_log(QStringLiteral("%1 %2").arg(box->currentIndex()).arg(box->currentText()));
}
