// What a journal of accepted telegrams would cost per telegram: one row written when the telegram
// is accepted and removed when its requests are spooled, in a SQLite file set up as the request
// spool is (WAL, NORMAL synchronisation), beside a spool row written and removed per request.
// Prints the median, 99th percentile and maximum of each, in microseconds. Asserts nothing.
//
//   bench_journal [directory] [telegrams]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// One statement run with one text or one integer.
double run_us(sqlite3_stmt* stmt, const std::string* text, sqlite3_int64 id) {
    const auto start = Clock::now();
    if (text)
        sqlite3_bind_text(stmt, 1, text->data(), int(text->size()), SQLITE_STATIC);
    else
        sqlite3_bind_int64(stmt, 1, id);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        std::exit(2);
    sqlite3_reset(stmt);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void report(const char* name, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    const auto at = [&](double p) { return us[std::min(us.size() - 1, size_t(p * double(us.size())))]; };
    std::printf("%-44s median %7.1f us   p99 %7.1f us   max %8.1f us\n", name, at(0.5), at(0.99), us.back());
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    const int count = argc > 2 ? std::atoi(argv[2]) : 5000;
    const std::string path = dir + "/bench_journal.db";
    for (const char* suffix : {"", "-wal", "-shm"})
        unlink((path + suffix).c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return 1;
    exec(db,
         "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
         "CREATE TABLE journal (ID INTEGER PRIMARY KEY AUTOINCREMENT, RECEIVED_MS INTEGER, TELEGRAM TEXT);");
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* done = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO journal (RECEIVED_MS, TELEGRAM) VALUES (0, ?)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM journal WHERE ID = ?", -1, &done, nullptr);
    // A POC32 line as a decoder sends it, with a message of typical length.
    const std::string telegram =
        "13.12.2026 12:00:00\tPOCSAG1200\t0\t1234567\tA\ta\tF3Y Brand Wohnhaus, Musterstrasse 12, "
        "Musterstadt, Personen in Gefahr, Einsatzmittel FL MUS 1-46-1, FL MUS 1-33-1\r\n";
    std::vector<double> accept_us, done_us, total_us;
    for (int i = 0; i < count; ++i) {
        const double a = run_us(insert, &telegram, 0);
        const double d = run_us(done, nullptr, sqlite3_last_insert_rowid(db));
        accept_us.push_back(a);
        done_us.push_back(d);
        total_us.push_back(a + d);
    }
    std::printf("journal of accepted telegrams, %d telegrams, %s\n", count, path.c_str());
    report("journal row written (telegram accepted)", accept_us);
    report("journal row removed (requests spooled)", done_us);
    report("per telegram (both)", total_us);
    sqlite3_finalize(insert);
    sqlite3_finalize(done);
    sqlite3_close(db);
    for (const char* suffix : {"", "-wal", "-shm"})
        unlink((path + suffix).c_str());
    return 0;
}
