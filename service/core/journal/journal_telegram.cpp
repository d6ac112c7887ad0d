/*
 * Turns each kind of journal telegram into a kind word and a compact JSON text, reads them back,
 * names them for log lines and sends them on again at a start. The kinds are accepted queue
 * objects and telegrams that were read but not yet accepted. One TKind specialization per variant
 * alternative gives its word and its pairs of JSON name and member pointer. text_of() and
 * telegram_of() walk the same lists, using only the ones a kind declares. journal_telegram() picks
 * the alternative by its word, and journal_replay() routes it by its kind's own replay or by
 * whether it carries a ticket.
 */
#include "service/core/journal/journal_telegram.h"

#include "common/text/log_safe.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

namespace {

// Each alias pairs the row name of a value with the member of T that holds it, so one list serves
// writing, reading and the log line.
template <class T> using TTextField = std::pair<const char*, QString T::*>;
template <class T> using TNumberField = std::pair<const char*, int T::*>;
template <class T> using TFlagField = std::pair<const char*, bool T::*>;
template <class T> using TTimeField = std::pair<const char*, QDateTime T::*>;
template <class T> using TAppField = std::pair<const char*, TRequestApp T::*>;

// A telegram of the journal on its way back at a start.
struct TReplayStep {
    // accepted and to are references, so a step lives only for the journal_replay() call that
    // builds it.
    TJournalRef ticket;
    const QDateTime& accepted;
    TPipelineContext& ctx;
    const TJournalReplay& to;
};

// An accepted telegram goes back to its search, a read one to its intake.
template <class T> void replay_accepted(T t, const TReplayStep& step) {
    t.Fjournal = step.ticket;
    // The template keyword is needed because of<T> is a member template reached through a
    // dependent type; the ticket travels with the item.
    step.ctx.queues().template of<T>().push(std::move(t));
}
template <class T> void replay_read(const T& t, const TReplayStep& step) {
    // The ticket goes to TJournalReplay::read() together with the telegram, in the place of the
    // ticket a receiver's read would give.
    step.to.read(t, step.ticket);
}

// Each kind: its word and its text fields under their row names, and its number and flag fields
// where it has any; and its replay where it differs from the others'.
template <class T> struct TKind;
// The word is the kind stored in each row and must differ from every other kind's word. A row
// whose word matches no kind cannot be read and is dropped at the start, so changing a word drops
// the older rows of that kind.
template <> struct TKind<TPOCSAG_QueueObject> {
    static constexpr const char* word = "POCSAG";
    // Renaming a row name leaves that field empty when an older row is read, because a missing key
    // reads as an empty string.
    static constexpr TTextField<TPOCSAG_QueueObject> fields[] = {{"ric", &TPOCSAG_QueueObject::Fric},
                                                                 {"sub", &TPOCSAG_QueueObject::Fsub},
                                                                 {"text", &TPOCSAG_QueueObject::Ftext}};
};
template <> struct TKind<TZVEI_QueueObject> {
    static constexpr const char* word = "ZVEI";
    static constexpr TTextField<TZVEI_QueueObject> fields[] = {{"zvei", &TZVEI_QueueObject::Fzvei},
                                                               {"sirene", &TZVEI_QueueObject::Fsirene}};
};
template <> struct TKind<TFMS_QueueObject> {
    static constexpr const char* word = "FMS";
    static constexpr TTextField<TFMS_QueueObject> fields[] = {{"kennung", &TFMS_QueueObject::Fkennung},
                                                              {"issi", &TFMS_QueueObject::Fissi},
                                                              {"status", &TFMS_QueueObject::Fstatus},
                                                              {"text", &TFMS_QueueObject::Ftext},
                                                              {"richtung", &TFMS_QueueObject::Frichtung}};
};
template <> struct TKind<TSDS_QueueObject> {
    static constexpr const char* word = "SDS";
    static constexpr TTextField<TSDS_QueueObject> fields[] = {
        {"service", &TSDS_QueueObject::Fservice},
        {"protocol", &TSDS_QueueObject::Fprotocol},
        {"calling_identity", &TSDS_QueueObject::Fcalling_identity},
        {"calling_identity_type", &TSDS_QueueObject::Fcalling_identity_type},
        {"called_identity", &TSDS_QueueObject::Fcalled_identity},
        {"called_identity_type", &TSDS_QueueObject::Fcalled_identity_type},
        {"text", &TSDS_QueueObject::Ftext}};
    // Its search hands the text recognition the record its intake made.
    static void replay(TSDS_QueueObject t, const TReplayStep& step) {
        // The record is rebuilt from the row's accepted time, not from the time of the replay.
        t.Falarmdata = step.to.alarm_record(t, step.accepted);
        replay_accepted(std::move(t), step);
    }
};
template <> struct TKind<TIOW_In_QueueObject> {
    static constexpr const char* word = "IOW";
    static constexpr TTextField<TIOW_In_QueueObject> fields[] = {
        {"serialnumber", &TIOW_In_QueueObject::Fserialnumber}};
    static constexpr TNumberField<TIOW_In_QueueObject> numbers[] = {
        {"port", &TIOW_In_QueueObject::Fport}, {"device", &TIOW_In_QueueObject::Fdevice}};
    static constexpr TFlagField<TIOW_In_QueueObject> flags[] = {
        {"status_on", &TIOW_In_QueueObject::Fstatus_on}};
    // An input switched on raises its alarm only when it is still on (TJournalReplay::input_on).
    static void replay(TIOW_In_QueueObject t, const TReplayStep& step) {
        // An input switched off takes the common way back to its queue.
        if (!t.Fstatus_on)
            return replay_accepted(std::move(t), step);
        t.Fjournal = step.ticket;
        step.to.input_on(std::move(t));
    }
};
template <> struct TKind<TMQTT_QueueObject> {
    static constexpr const char* word = "MQTT";
    static constexpr TTextField<TMQTT_QueueObject> fields[] = {{"topic", &TMQTT_QueueObject::Ftopic},
                                                               {"text", &TMQTT_QueueObject::Ftext}};
};

// The telegrams as the receivers hand them on, read but not yet accepted.
template <> struct TKind<TPocsagTelegram> {
    // This differs from "POCSAG" as a whole: telegram_by_kind compares complete words, so a read
    // row never becomes an accepted one.
    static constexpr const char* word = "POCSAG gelesen";
    static constexpr TTextField<TPocsagTelegram> fields[] = {
        {"ric", &TPocsagTelegram::ric}, {"sub", &TPocsagTelegram::sub}, {"text", &TPocsagTelegram::text}};
    // uhrzeit is stored as milliseconds since the epoch, and only when the time is valid.
    static constexpr TTimeField<TPocsagTelegram> times[] = {{"uhrzeit", &TPocsagTelegram::uhrzeit}};
    // The receiver is stored as its int value and cast back on reading; a missing key gives the
    // value 0.
    static constexpr TAppField<TPocsagTelegram> apps[] = {{"requestapp", &TPocsagTelegram::requestapp}};
};
template <> struct TKind<TZveiTelegram> {
    static constexpr const char* word = "ZVEI gelesen";
    static constexpr TTextField<TZveiTelegram> fields[] = {{"zvei", &TZveiTelegram::zvei},
                                                           {"sirene", &TZveiTelegram::sirene},
                                                           {"channel", &TZveiTelegram::channel}};
    static constexpr TAppField<TZveiTelegram> apps[] = {{"requestapp", &TZveiTelegram::requestapp}};
};
template <> struct TKind<TFmsTelegram> {
    static constexpr const char* word = "FMS gelesen";
    static constexpr TTextField<TFmsTelegram> fields[] = {{"kennung", &TFmsTelegram::kennung},
                                                          {"status", &TFmsTelegram::status},
                                                          {"text", &TFmsTelegram::text},
                                                          {"richtung", &TFmsTelegram::richtung}};
};

template <class T> QByteArray text_of(const T& t) {
    QJsonObject object;
    // Text fields come first, then each optional list the kind declares. The requires-expressions
    // decide at compile time which lists exist.
    for (const auto& [name, field] : TKind<T>::fields)
        object.insert(QLatin1String(name), t.*field);
    if constexpr (requires { TKind<T>::numbers; })
        for (const auto& [name, field] : TKind<T>::numbers)
            object.insert(QLatin1String(name), t.*field);
    if constexpr (requires { TKind<T>::flags; })
        for (const auto& [name, field] : TKind<T>::flags)
            object.insert(QLatin1String(name), t.*field);
    if constexpr (requires { TKind<T>::times; })
        for (const auto& [name, field] : TKind<T>::times)
            if ((t.*field).isValid()) // a receiver's telegram may come without a time of its own
                object.insert(QLatin1String(name), (t.*field).toMSecsSinceEpoch());
    if constexpr (requires { TKind<T>::apps; })
        for (const auto& [name, field] : TKind<T>::apps)
            object.insert(QLatin1String(name), int(t.*field));
    // Accepted queue objects keep their receiver and time in Frequestapp and Fuhrzeit, which are
    // found by member rather than through a table.
    if constexpr (requires { t.Frequestapp; })
        object.insert(QStringLiteral("requestapp"), int(t.Frequestapp));
    if constexpr (requires { t.Fuhrzeit; })
        object.insert(QStringLiteral("uhrzeit"), t.Fuhrzeit.toMSecsSinceEpoch());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

template <class T> T telegram_of(const QJsonObject& object) {
    T t;
    // A missing key reads as an empty string, 0 or false, so an older row without a field still
    // rebuilds.
    for (const auto& [name, field] : TKind<T>::fields)
        t.*field = object.value(QLatin1String(name)).toString();
    if constexpr (requires { TKind<T>::numbers; })
        for (const auto& [name, field] : TKind<T>::numbers)
            t.*field = object.value(QLatin1String(name)).toInt();
    if constexpr (requires { TKind<T>::flags; })
        for (const auto& [name, field] : TKind<T>::flags)
            t.*field = object.value(QLatin1String(name)).toBool();
    if constexpr (requires { TKind<T>::times; })
        for (const auto& [name, field] : TKind<T>::times)
            if (object.contains(QLatin1String(name)))
                t.*field = QDateTime::fromMSecsSinceEpoch(object.value(QLatin1String(name)).toInteger());
    if constexpr (requires { TKind<T>::apps; })
        for (const auto& [name, field] : TKind<T>::apps)
            t.*field = TRequestApp(object.value(QLatin1String(name)).toInt());
    if constexpr (requires { t.Frequestapp; })
        t.Frequestapp = TRequestApp(object.value(QLatin1String("requestapp")).toInt());
    if constexpr (requires { t.Fuhrzeit; })
        t.Fuhrzeit = QDateTime::fromMSecsSinceEpoch(object.value(QLatin1String("uhrzeit")).toInteger());
    return t;
}

// Expands to one check per variant alternative, in the variant's order. The first alternative
// whose word equals kind fills result, and the later checks are skipped. Example: kind "FMS
// gelesen" matches only TFmsTelegram and "FMS" only TFMS_QueueObject; a kind that no alternative
// has leaves result empty.
template <std::size_t... I>
std::optional<TJournalTelegram> telegram_by_kind(const QString& kind, const QJsonObject& object,
                                                 std::index_sequence<I...>) {
    std::optional<TJournalTelegram> result;
    (
        [&] {
            using T = std::variant_alternative_t<I, TJournalTelegram>;
            if (!result && kind == QLatin1String(TKind<T>::word))
                result = telegram_of<T>(object);
        }(),
        ...);
    return result;
}

} // namespace

QString journal_kind(const TJournalTelegram& telegram) {
    // Every alternative needs a TKind: a type added to TJournalTelegram without one does not
    // compile here.
    return std::visit([](const auto& t) { return QLatin1String(TKind<std::decay_t<decltype(t)>>::word); },
                      telegram);
}

QByteArray journal_text(const TJournalTelegram& telegram) {
    return std::visit([](const auto& t) { return text_of(t); }, telegram);
}

std::optional<TJournalTelegram> journal_telegram(const QString& kind, const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Text that is not a JSON object gives no telegram, and the start drops such a row with a
    // line.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return telegram_by_kind(kind, document.object(),
                            std::make_index_sequence<std::variant_size_v<TJournalTelegram>>{});
}

QString journal_about(const TJournalTelegram& telegram) {
    return std::visit(
        [](const auto& t) {
            using T = std::decay_t<decltype(t)>;
            QString about = QLatin1String(TKind<T>::word) + QLatin1Char(' ');
            // Only text fields pass through log_safe; numbers and flags are formatted directly,
            // and times and receivers are left out. Example: an IOW input S1 on port 2, device 0,
            // switched on, reads "IOW [S1][2][0][ON]".
            for (const auto& [name, field] : TKind<T>::fields)
                about += QLatin1Char('[') + log_safe(t.*field) + QLatin1Char(']');
            if constexpr (requires { TKind<T>::numbers; })
                for (const auto& [name, field] : TKind<T>::numbers)
                    about += QStringLiteral("[%1]").arg(t.*field);
            if constexpr (requires { TKind<T>::flags; })
                for (const auto& [name, field] : TKind<T>::flags)
                    about += t.*field ? QStringLiteral("[ON]") : QStringLiteral("[OFF]");
            return about;
        },
        telegram);
}

bool journal_is_read(const TJournalTelegram& telegram) {
    return std::visit(
        [](const auto& t) {
            // Only the accepted queue objects carry Fjournal, so a type without it is one a
            // receiver read and no intake has accepted yet.
            return !requires {
                t.Fjournal;
            };
        },
        telegram);
}

void journal_replay(TJournalTelegram telegram, TJournalRef ticket, const QDateTime& accepted,
                    TPipelineContext& ctx, const TJournalReplay& to) {
    // The ticket moves into the step, and each route hands it on with the telegram.
    const TReplayStep step{std::move(ticket), accepted, ctx, to};
    std::visit(
        [&step](auto& t) {
            using T = std::decay_t<decltype(t)>;
            // A kind's own replay comes first (SDS and IOW); otherwise accepted types go back to
            // their queue and read ones go to their intake.
            if constexpr (requires { TKind<T>::replay; })
                TKind<T>::replay(std::move(t), step);
            else if constexpr (requires { t.Fjournal; })
                replay_accepted(std::move(t), step);
            else
                replay_read(t, step);
        },
        telegram);
}
