// The page's synchronisation of one key with the alarm API ("Gruppen aktualisieren").
#include "admin/db/dm1.h"
#include "admin/db/unit_db_api.h"
#include "admin/db/unit_db_fms.h"
#include "admin/db/unit_db_pocsag.h"
#include "admin/db/unit_db_sds.h"
#include "admin/db/unit_db_zvei.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/keys/api_keys_page.h"
#include "admin/ui/keys/api_requests.h"
#include "admin/ui/settings/admin_settings.h"
#include "common/alarmapi/api_key_masking.h"
#include "common/text/delphi_text.h"
#include "common/text/log_safe.h"

#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// A list sorted without regard to case, each entry once.
QStringList sorted_unique(QStringList list) {
    std::sort(list.begin(), list.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    list.erase(std::unique(
                   list.begin(), list.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
               list.end());
    return list;
}

QString lines(const QStringList& list) {
    QString text;
    for (const QString& line : list)
        text += line + kLineBreak;
    return text;
}

// The values of one column of every row of query.
QStringList column_values(const TDMQuery& query, const QString& column) {
    QStringList values;
    for (int row = 0; row < query.rowCount(); ++row)
        values << query.value(row, column).toString();
    return values;
}

// ZVEI, POCSAG and SDS links are logged first, in this order; the other link tables follow in the
// order of their list.
int first_lines_rank(const QString& table) {
    const QStringList first{QStringLiteral("api_zvei"), QStringLiteral("api_pocsag"),
                            QStringLiteral("api_sds")};
    const qsizetype at = first.indexOf(table);
    return at < 0 ? int(first.size()) : int(at);
}

bool same_nonblank(const QString& a, const QString& b) {
    return !delphi_trim(a).isEmpty() && !delphi_trim(b).isEmpty() && a == b;
}

} // namespace

void TApiKeysPage::btn_apikey_refreshClick() {
    const QString apikey = current_apikey();
    if (apikey.isEmpty())
        return;
    btn_apikey_refresh->setEnabled(false);
    gauge_kuerzel_update->setValue(0);
    gauge_kuerzel_update->show();
    QStringList gone_groups;
    QStringList gone_vehicles;
    bool delivered = true;
    try {
        delivered = refresh_key(apikey, gone_groups, gone_vehicles);
    } catch (const std::exception& e) {
        // A read that failed: what was done stays, the rest is left for the next synchronisation.
        context_.admin_log(QStringLiteral("!!! Error: [%1]").arg(QString::fromUtf8(e.what())));
    }
    gauge_kuerzel_update->hide();
    if (!delivered) {
        show_message_box(context_.dialog_parent(), TBoxKind::Error,
                         QStringLiteral("Bei der Überprüfung ist ein Fehler aufgetreten!"));
    } else {
        QString report;
        if (!gone_groups.isEmpty())
            report =
                QStringLiteral("Folgende Gruppe(n) sind verknüft, aber nicht mehr in Brevant verfügbar:") +
                kLineBreak + lines(sorted_unique(gone_groups)) + kLineBreak;
        if (!gone_vehicles.isEmpty())
            report +=
                QStringLiteral("Folgende Fahrzeuge sind verknüft, aber nicht mehr in Brevant verfügbar:") +
                kLineBreak + lines(sorted_unique(gone_vehicles));
        if (!report.isEmpty()) {
            report += kLineBreak +
                      QStringLiteral("Löschen Sie die Zuordnung, oder erzeugen Sie die Elemente wieder!");
            show_message_box(context_.dialog_parent(), TBoxKind::Error, report);
        }
    }
    btn_apikey_refresh->setEnabled(true);
}

bool TApiKeysPage::refresh_key(const QString& apikey, QStringList& gone_groups, QStringList& gone_vehicles) {
    const QString url = api_request_url(context_.settings().traffic, true);
    gauge_kuerzel_update->setValue(2);
    const TApiReply reply = api_request(context_, post_, url, QStringLiteral("getbvwins"), apikey);
    // A request that failed changes nothing: no answer is no verdict on the key.
    if (!reply.delivered)
        return false;
    gauge_kuerzel_update->setValue(20);
    if (!reply.json.Fis_valid) {
        show_message_box(context_.dialog_parent(), TBoxKind::Error,
                         QStringLiteral("Der eingegebene API-Key ist ungültig!"));
        return true;
    }
    const QString kdnr = customer_number(apikey);
    refresh_groups(apikey, kdnr, reply.json, gone_groups);
    refresh_vehicles(apikey, kdnr, reply.json, gone_groups, gone_vehicles);
    if (reply.json.Ferror_code == 100) {
        context_.admin_log(QStringLiteral("!! API-Key [%1] ist ungültig, lösche alle Verknüpfungen")
                               .arg(mask_apikey(apikey)));
        delete_all_db_with_apikey(apikey);
    }
    return true;
}

void TApiKeysPage::refresh_groups(const QString& apikey, const QString& kdnr, const TBVJSON& reply,
                                  QStringList& gone_groups) {
    TDM1& dm = context_.dm();
    const size_t n = reply.FKeyListe.size();
    for (size_t i = 0; i < n; ++i) {
        gauge_kuerzel_update->setValue(int(std::nearbyint(20.0 + double(i) / double(n) * 80.0)));
        const TBVC& group = reply.FKeyListe[i];
        if (!check_db_api_kuerzel(dm, apikey, group.kuerzel, group.name))
            insert_db_api_kuerzel(dm, apikey, group.kuerzel, group.name);
    }
    // The stored groups of the key, each examined once (deleting one does not skip its neighbour).
    // A group is the same as the reply's when the database takes it for the same (without regard
    // to case), so that a group the alarm API still has is never deleted.
    select_key(apikey);
    const QStringList stored = column_values(dm.qry_api_kuerzel, QStringLiteral("GRUPPENKUERZEL"));
    for (const QString& kuerzel : stored) {
        const bool present =
            std::any_of(reply.FKeyListe.begin(), reply.FKeyListe.end(), [&](const TBVC& group) {
                return group.kuerzel.compare(kuerzel, Qt::CaseInsensitive) == 0;
            });
        if (present)
            continue;
        const QString shown = log_safe(kuerzel);
        context_.admin_log(
            QStringLiteral("!! Gruppenkürzel:[%1] KDNR:[%2] nicht vorhanden").arg(shown, kdnr));
        // Every link table that links groups is counted (a vehicle link, an IO-Warrior input's or a
        // pager receiver's link too): deleting a group that a link still uses would leave the link
        // pointing at no group. ZVEI, POCSAG and SDS first, as their lines always stood.
        std::vector<TGroupLinkCount> counts = count_db_group_links(dm, apikey, kuerzel);
        std::stable_sort(counts.begin(), counts.end(),
                         [](const TGroupLinkCount& a, const TGroupLinkCount& b) {
                             return first_lines_rank(a.table) < first_lines_rank(b.table);
                         });
        bool linked = false;
        for (const TGroupLinkCount& count : counts) {
            if (count.links < 1)
                continue;
            linked = true;
            context_.admin_log(QStringLiteral("!! %1 Gruppenkürzel:[%2] KDNR:[%3] nicht vorhanden")
                                   .arg(count.table.mid(4).toUpper(), shown, kdnr));
        }
        if (linked)
            gone_groups << kuerzel;
        else
            delete_db_api_kuerzel(dm, apikey, kuerzel);
    }
    select_key(apikey);
}

void TApiKeysPage::refresh_vehicles(const QString& apikey, const QString& kdnr, const TBVJSON& reply,
                                    QStringList& gone_groups, QStringList& gone_vehicles) {
    TDM1& dm = context_.dm();
    delete_db_remote_fms_with_apikey(dm, apikey);
    for (const TBVfms& vehicle : reply.FFMSListe)
        insert_db_remote_fms(dm, apikey, vehicle.kennung, vehicle.opta, vehicle.name, vehicle.issi);

    // The key's vehicle links against the vehicles of the reply; nothing is deleted here.
    select_key(apikey);
    const TDMQuery& links = dm.qry_api_fms;
    const QStringList groups = column_values(links, QStringLiteral("GRUPPENKUERZEL"));
    const QStringList kennungen = column_values(links, QStringLiteral("KENNUNG"));
    const QStringList optas = column_values(links, QStringLiteral("OPTA"));
    const bool trace = context_.settings().debug.level > 10;
    const QString masked = mask_apikey(apikey);
    for (qsizetype row = 0; row < groups.size(); ++row) {
        const QString& kennung = kennungen[row];
        const QString& opta = optas[row];
        bool present = false;
        for (const TBVfms& vehicle : reply.FFMSListe) {
            if (trace)
                context_.admin_log(
                    QStringLiteral("BVfms.APIkey:[%1] BVfms.kennung:[%2] BVfms.opta:[%3]  API-Key:[%4] "
                                   "Kennung:[%5] OPTA:[%6]")
                        .arg(mask_apikey(vehicle.APIkey), log_safe(vehicle.kennung), log_safe(vehicle.opta),
                             masked, kennung, opta));
            present = present || same_nonblank(vehicle.kennung, kennung) || same_nonblank(vehicle.opta, opta);
        }
        if (present)
            continue;
        const QString& group = groups[row];
        context_.admin_log(
            QStringLiteral("!! FMS Gruppenkürzel:[%1] Kennung:[%2] OPTA:[%3] KDNR:[%4] nicht vorhanden")
                .arg(log_safe(group), kennung, opta, kdnr));
        const int vehicle_links = count_db_fms_api_with_apikey_kennung_opta(dm, apikey, kennung, opta);
        if (vehicle_links > 0 || count_db_zvei_api_with_gruppenkuerzel(dm, apikey, group) > 0 ||
            count_db_pocsag_api_with_gruppenkuerzel(dm, apikey, group) > 0 ||
            count_db_sds_api_with_gruppenkuerzel(dm, apikey, group) > 0)
            gone_groups << group;
        if (vehicle_links > 0) {
            context_.admin_log(QStringLiteral("!! FMS:[%1] Kennung:[%2] OPTA:[%3] KDNR:[%4] nicht vorhanden")
                                   .arg(log_safe(group), kennung, opta, kdnr));
            gone_vehicles << QStringLiteral("Kennung:[") + kennung + QStringLiteral("] OPTA:[") + opta +
                                 QStringLiteral("] ");
        }
    }
}
