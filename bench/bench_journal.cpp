// What the journal of read telegrams and the request spool cost, on the spool itself
// (TBVHTTP_Spool, in a file of the directory given):
//   - alarms one by one: a read of one telegram journaled, its accept, its requests and its done,
//     as the service notes them; the next alarm once the writer has synced this one. Prints what
//     the caller pays for the four calls (they only note), the time from the read until the writer's
//     sync made the alarm safe from a power cut, the syncs per alarm and the CPU time per alarm of
//     the whole process (callers and writer).
//   - bursts after a start: the spool opened again on its file (as a start does), then bursts of
//     telegrams in one read each; prints when another connection sees each burst's rows (from then
//     on a kill of the process loses none of them), the first burst after the open and the later
//     ones apart.
// Prints the median, 95th percentile and maximum of each, in microseconds. Asserts nothing.
//
//   bench_journal [directory] [alarms] [requests per alarm] [bursts] [telegrams per burst]
#include "common/alarmapi/bvhttp_spool.h"

#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since_us(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double at(const std::vector<double>& sorted, double p) {
    return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
}

void report(const char* name, std::vector<double> us) {
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    std::printf("%-58s median %9.1f us   p95 %9.1f us   max %9.1f us\n", name, at(us, 0.5), at(us, 0.95),
                us.back());
}

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void remove_files(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"})
        unlink((path + suffix).c_str());
}

// A POCSAG telegram as a decoder client's read keeps it, and a group alarm request with a message
// of typical length.
const QByteArray kTelegram =
    R"({"ric":"1234567","sub":"a","text":"F3Y Brand Wohnhaus, Musterstrasse 12, Musterstadt, )"
    R"(Personen in Gefahr, Einsatzmittel FL MUS 1-46-1, FL MUS 1-33-1","uhrzeit":1765600000000})";

TBVHTTP_QueueObject alarm_request(qint64 row, int group) {
    TBVHTTP_QueueObject r;
    r.Faction = apiTriggerGroupAlarm;
    r.Fapi_key = QStringLiteral("KEY0123456789abcdef");
    r.Fgruppenkuerzel = QStringLiteral("G%1").arg(group);
    r.Fnachricht = QStringLiteral("F3Y Brand Wohnhaus, Musterstrasse 12, Musterstadt, Personen in Gefahr");
    r.Fsource = QStringLiteral("POCSAG [1234567][a]");
    r.journal_id = row;
    return r;
}

void alarms_one_by_one(const std::string& path, int alarms, int per_alarm) {
    remove_files(path);
    TBVHTTP_Spool spool;
    std::atomic<int> synced{0};
    spool.set_sync_call([&synced](int fd) {
        const int rc = ::fdatasync(fd);
        ++synced;
        return rc;
    });
    QString error;
    if (!spool.open(QString::fromStdString(path), error)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(error));
        std::exit(1);
    }
    std::vector<double> caller_us;
    std::vector<double> safe_us;
    const int syncs_before = synced.load();
    const double cpu_before = cpu_seconds();
    for (int i = 0; i < alarms; ++i) {
        const int before = synced.load();
        const auto start = Clock::now();
        const std::vector<qint64> read =
            spool.journal_add_read({{QStringLiteral("POCSAG gelesen"), kTelegram}}, i);
        spool.journal_rewrite(read.at(0), QStringLiteral("POCSAG"), kTelegram);
        std::vector<TBVHTTP_QueueObject> requests;
        for (int g = 0; g < per_alarm; ++g)
            requests.push_back(alarm_request(read.at(0), g));
        for (TBVHTTP_QueueObject& r : requests)
            spool.add(r, i, error);
        spool.journal_done(read.at(0));
        caller_us.push_back(since_us(start));
        while (synced.load() == before || spool.count() < (i + 1) * per_alarm)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        safe_us.push_back(since_us(start));
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the writer idle again
    }
    const double cpu = cpu_seconds() - cpu_before;
    spool.flush(60000);
    std::printf("alarms one by one: %d alarms, %d requests each, %s\n", alarms, per_alarm, path.c_str());
    report("caller: read, accept, requests and done noted", caller_us);
    report("read until the writer's sync made the alarm safe", safe_us);
    std::printf("%-58s %9.2f\n", "syncs per alarm", double(synced.load() - syncs_before) / alarms);
    std::printf("%-58s %9.1f us (incl. the bench's polling)\n", "CPU time per alarm (callers and writer)",
                cpu * 1e6 / alarms);
}

int rows_seen(sqlite3* db) {
    sqlite3_stmt* count = nullptr;
    int rows = 0;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM journal", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        rows = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    return rows;
}

void bursts_after_a_start(const std::string& path, int starts, int bursts, int per_burst) {
    remove_files(path);
    std::vector<double> first_us;
    std::vector<double> later_us;
    for (int start = 0; start < starts; ++start) {
        TBVHTTP_Spool spool;
        QString error;
        if (!spool.open(QString::fromStdString(path), error)) {
            std::fprintf(stderr, "open: %s\n", qPrintable(error));
            std::exit(1);
        }
        sqlite3* other = nullptr;
        sqlite3_open(path.c_str(), &other);
        int expected = rows_seen(other);
        for (int b = 0; b < bursts; ++b) {
            std::vector<std::pair<QString, QByteArray>> read;
            for (int t = 0; t < per_burst; ++t)
                read.emplace_back(QStringLiteral("POCSAG gelesen"), kTelegram);
            expected += per_burst;
            const auto sent = Clock::now();
            spool.journal_add_read(read, b);
            while (rows_seen(other) < expected)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            (b == 0 ? first_us : later_us).push_back(since_us(sent));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        sqlite3_close(other);
        spool.flush(60000);
    }
    std::printf("bursts after a start: %d starts, %d bursts of %d telegrams each, %s\n", starts, bursts,
                per_burst, path.c_str());
    report("first burst after the open: rows seen by another connection", first_us);
    report("later bursts: rows seen by another connection", later_us);
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    const int alarms = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
    const int per_alarm = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
    const int bursts = argc > 4 ? std::max(2, std::atoi(argv[4])) : 5;
    const int per_burst = argc > 5 ? std::max(1, std::atoi(argv[5])) : 200;
    const std::string path = dir + "/bench_journal.db";
    alarms_one_by_one(path, alarms, per_alarm);
    bursts_after_a_start(path, 10, bursts, per_burst);
    remove_files(path);
    return 0;
}
