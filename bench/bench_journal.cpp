// What the journal of accepted telegrams and the request spool cost, in a SQLite file set up as the
// spool is (WAL, NORMAL synchronisation; after a commit with requests the writer syncs the log itself):
//   - per telegram: its journal row written when the intake accepts it (one statement, no sync);
//   - per run of the spool's writer: the commit of its requests (one row each) with the journal row
//     of their telegram deleted, in one transaction, with synchronous=NORMAL alone and followed by
//     the writer's fdatasync() of the write-ahead log; the difference is what the sync costs the
//     writer thread, per run and per request (the writer runs beside the transfer, outside the
//     spool's lock: it is not on the alarm's path).
// Prints the median, 99th percentile and maximum of each, in microseconds. Asserts nothing.
//
//   bench_journal [directory] [telegrams] [requests per run]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, message ? message : "?");
        std::exit(1);
    }
}

void step(sqlite3_stmt* stmt) {
    if (sqlite3_step(stmt) != SQLITE_DONE)
        std::exit(2);
    sqlite3_reset(stmt);
}

double since_us(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double at(const std::vector<double>& sorted, double p) {
    return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
}

void report(const char* name, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    std::printf("%-52s median %8.1f us   p99 %8.1f us   max %8.1f us\n", name, at(us, 0.5), at(us, 0.99),
                us.back());
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    const int count = argc > 2 ? std::atoi(argv[2]) : 5000;
    const int per_pass = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::string path = dir + "/bench_journal.db";
    for (const char* suffix : {"", "-wal", "-shm"})
        unlink((path + suffix).c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return 1;
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
             "CREATE TABLE spool (ID INTEGER PRIMARY KEY AUTOINCREMENT, CREATED_MS INTEGER NOT NULL,"
             " REQUEST TEXT NOT NULL);"
             "CREATE TABLE journal (ID INTEGER PRIMARY KEY AUTOINCREMENT, ACCEPTED_MS INTEGER NOT NULL,"
             " KIND TEXT NOT NULL, TELEGRAM TEXT NOT NULL);");
    sqlite3_stmt* accept = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* done = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO journal (ACCEPTED_MS, KIND, TELEGRAM) VALUES (0, 'POCSAG', ?)", -1,
                       &accept, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO spool (CREATED_MS, REQUEST) VALUES (0, ?)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM journal WHERE ID = ?", -1, &done, nullptr);
    // A POCSAG telegram as the journal keeps it, and a group alarm request as the spool keeps it,
    // with a message of typical length.
    const std::string telegram =
        R"({"requestapp":1,"ric":"1234567","sub":"a","text":"F3Y Brand Wohnhaus, Musterstrasse 12, )"
        R"(Musterstadt, Personen in Gefahr, Einsatzmittel FL MUS 1-46-1, FL MUS 1-33-1","uhrzeit":1765600000000})";
    const std::string request =
        R"({"action":"triggergroupalarm","api_key":"KEY0123456789abcdef","application":"bvwins","delay":0,)"
        R"("gruppenkuerzel":"G1","nachricht":"F3Y Brand Wohnhaus, Musterstrasse 12, Musterstadt, Personen in )"
        R"(Gefahr","request_id":"0b6f6c1e-3c1d-4d2e-9a55-2f1b0d4c9e77","required_updates":0,)"
        R"("source":"POCSAG [1234567][a]","version":"1.0.0.1"})";

    std::vector<double> accept_us;
    std::vector<double> pass_us[2]; // NORMAL alone, NORMAL and the log's sync
    int log_fd = -1;                // the write-ahead log, for the sync
    for (int i = 0; i < count; ++i) {
        auto start = Clock::now();
        sqlite3_bind_text(accept, 1, telegram.data(), int(telegram.size()), SQLITE_STATIC);
        step(accept);
        accept_us.push_back(since_us(start));
        const sqlite3_int64 row = sqlite3_last_insert_rowid(db);

        const bool full = i % 2 == 1; // alternating, so that both meet the same disk
        start = Clock::now();
        exec(db, "BEGIN IMMEDIATE");
        for (int r = 0; r < per_pass; ++r) {
            sqlite3_bind_text(insert, 1, request.data(), int(request.size()), SQLITE_STATIC);
            step(insert);
        }
        sqlite3_bind_int64(done, 1, row);
        step(done);
        exec(db, "COMMIT");
        if (full) {
            if (log_fd < 0)
                log_fd = open((path + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
            if (log_fd >= 0)
                fdatasync(log_fd);
        }
        pass_us[full].push_back(since_us(start));
    }
    exec(db, "DELETE FROM spool");

    std::printf("journal and spool, %d telegrams, %d requests per run of the spool's writer, %s\n", count,
                per_pass, path.c_str());
    report("journal row written (telegram accepted)", accept_us);
    report("run committed, synchronous=NORMAL", pass_us[0]);
    report("run committed, then the log synced (as the writer)", pass_us[1]);
    for (auto& v : pass_us)
        std::sort(v.begin(), v.end());
    const double added = at(pass_us[1], 0.5) - at(pass_us[0], 0.5);
    std::printf("%-52s median %8.1f us per run, %.1f us per request\n",
                "added by the sync (in the writer, beside the transfer)", added, added / per_pass);
    sqlite3_finalize(accept);
    sqlite3_finalize(insert);
    sqlite3_finalize(done);
    if (log_fd >= 0)
        close(log_fd);
    sqlite3_close(db);
    for (const char* suffix : {"", "-wal", "-shm"})
        unlink((path + suffix).c_str());
    return 0;
}
