// Cost of matching one POCSAG telegram against a large configuration, per telegram:
//   PocsagSearch:   alarm_pocsag_search of a telegram to a random configured RIC
//   PocsagToApi:    alarm_pocsag_to_api of one matched row (link lookup and request building)
//   PocsagMatching: both, the second on the item the first queued (as the dispatcher does)
// The argument is the number of pocsag rows, each with one active api_pocsag link. The database is
// a real migrated SQLite file, filled once per row count. The counters "matched" (rows queued for
// forwarding) and "requests" (alarm-API requests queued) are per telegram and should read 1.
// Asserts nothing.
#include "service/forwarding/pocsag/pocsag_forwarding.h"
#include "service/intake/pocsag/pocsag_intake.h"
#include "tests/support/fake_pipeline_context.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

QString ric_of(int id) {
    return QStringLiteral("%1").arg(1000000 + id, 7, 10, QLatin1Char('0'));
}

void exec_or_throw(QSqlQuery& q) {
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// N pocsag rows (ID 1..N, RIC 1000000+ID, sub "0" as the administration program stores the
// telegrams' "a", normal alarm, no expression) and one active link per row, inserted in one
// transaction with prepared statements.
void fill(TDM_service& db, int rows) {
    QMutexLocker lock(&db.db_lock());
    QSqlDatabase con = db.connection();
    if (!con.transaction())
        throw std::runtime_error("no transaction");
    QSqlQuery pocsag(con);
    pocsag.prepare(
        QStringLiteral("INSERT INTO pocsag (ID, BEZEICHNUNG, RIC, SUB, EXPRESSALARM, REGEX, AKTIV) "
                       "VALUES (?, ?, ?, '0', 0, '', 1)"));
    QSqlQuery link(con);
    link.prepare(QStringLiteral("INSERT INTO api_pocsag (APIKEY, GRUPPENKUERZEL, POCSAGID, NACHRICHT, AKTIV, "
                                "DELAY) VALUES (?, ?, ?, '[TEXT]', 1, 0)"));
    for (int id = 1; id <= rows; ++id) {
        pocsag.bindValue(0, id);
        pocsag.bindValue(1, QStringLiteral("Bench %1").arg(id));
        pocsag.bindValue(2, ric_of(id));
        exec_or_throw(pocsag);
        link.bindValue(0, QStringLiteral("BENCH%1-key").arg(id, 6, 10, QLatin1Char('0')));
        link.bindValue(1, QStringLiteral("G%1").arg(id));
        link.bindValue(2, id);
        exec_or_throw(link);
    }
    if (!con.commit())
        throw std::runtime_error(con.lastError().text().toStdString());
}

// One configuration of `rows` rows with the steps under test and a fixed sequence of random
// row IDs to send telegrams to.
struct World {
    explicit World(int rows) {
        fill(ctx.database(), rows);
        std::mt19937 rng(4711);
        std::uniform_int_distribution<int> pick(1, rows);
        for (int i = 0; i < 4096; ++i) {
            const int id = pick(rng);
            targets.push_back({id, ric_of(id)});
        }
    }

    struct Target {
        int id;
        QString ric;
    };
    const Target& next() { return targets[cursor++ % targets.size()]; }

    // Everything a step left behind, so that lists and queues do not grow over the iterations
    // (and a RIC drawn twice is no double).
    void drain() {
        ctx.queues().clear();
        ctx.alarm_list().clear();
        ctx.web_log().WebLogList().delete_older_than(QDateTime::currentDateTime().addDays(1), 0);
        ctx.clear_log();
    }

    FakePipelineContext ctx;
    TPocsagKoordinatenList koordinaten;
    TPocsagIntake intake{ctx, koordinaten};
    TPocsagForwarding forwarding{ctx, koordinaten};
    const QDateTime at = ctx.now(); // the telegrams' time (the clock stands still)
    std::vector<Target> targets;
    size_t cursor = 0;
};

std::map<int, std::unique_ptr<World>> worlds; // emptied by main while the application lives

World& world(int rows) {
    auto& w = worlds[rows];
    if (!w)
        w = std::make_unique<World>(rows);
    return *w;
}

const QString kSub = QStringLiteral("a");
const QString kText = QStringLiteral("Brand 3 Musterstr. 12 Musterstadt");

// Times `step` on one telegram per iteration; untimed, adds up what `queued` counts and drains.
// The count is shown per telegram under `counter`: it shows that every telegram took the path
// measured.
template <class Step, class Queued>
void per_telegram(benchmark::State& state, const char* counter, Step step, Queued queued) {
    World& w = world(static_cast<int>(state.range(0)));
    int64_t total = 0;
    for (auto _ : state) {
        step(w, w.next());
        state.PauseTiming();
        total += queued(w.ctx.queues());
        w.drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters[counter] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
}

int forwarded(const TServiceQueues& q) {
    return q.POCSAG_API_Queue.count();
}
int requests(const TServiceQueues& q) {
    return q.BVHTTP_Queue.count();
}

void search(World& w, const World::Target& t) {
    benchmark::DoNotOptimize(w.intake.alarm_pocsag_search(
        {.Fric = t.ric, .Fsub = kSub, .Ftext = kText, .Fuhrzeit = w.at, .Frequestapp = asPOC32}));
}

void to_api(World& w, const World::Target& t) {
    benchmark::DoNotOptimize(w.forwarding.alarm_pocsag_to_api(
        {.Fricid = t.id, .Fric = t.ric, .Fsub = kSub, .Ftext = kText, .Frequestapp = asPOC32}));
}

// The search, then the forwarding of each item it queued, as the dispatcher runs them.
void search_and_forward(World& w, const World::Target& t) {
    w.intake.alarm_pocsag_search(
        {.Fric = t.ric, .Fsub = kSub, .Ftext = kText, .Fuhrzeit = w.at, .Frequestapp = asPOC32});
    while (auto item = w.ctx.queues().POCSAG_API_Queue.take())
        w.forwarding.alarm_pocsag_to_api(*item);
}

void PocsagSearch(benchmark::State& state) {
    per_telegram(state, "matched", search, forwarded);
}
void PocsagToApi(benchmark::State& state) {
    per_telegram(state, "requests", to_api, requests);
}
void PocsagMatching(benchmark::State& state) {
    per_telegram(state, "requests", search_and_forward, requests);
}

BENCHMARK(PocsagSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PocsagToApi)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PocsagMatching)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication app(argc, argv); // the SQL driver plug-in is found through it
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    worlds.clear();
    return 0;
}
