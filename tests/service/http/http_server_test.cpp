// The HTTP layer, the status page and the trigger server on real loopback sockets, and the
// trigger intake on a real SQLite file: limits, time-out, connection cap, port retry, paths and
// methods, WebSocket pushes, token order and the reply after a failed token.
#include "service/core/weblog/weblog.h"
#include "service/intake/httptrigger/httptrigger_intake.h"
#include "service/receivers/http/http_server.h"
#include "service/receivers/http/http_server_thread.h"
#include "service/receivers/http/http_trigger_server_thread.h"
#include "tests/service/http/loopback_clients.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/stub_forwarding.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Lines that the servers log from their own thread.
struct LogLines {
    mutable QMutex mutex;
    QStringList lines;

    std::function<void(const QString&)> sink() {
        return [this](const QString& line) {
            QMutexLocker lock(&mutex);
            lines << line;
        };
    }
    QStringList all() const {
        QMutexLocker lock(&mutex);
        return lines;
    }
    bool wait_for(const QString& part, int ms = 10000) const {
        return QTest::qWaitFor([&] { return !all().filter(part).isEmpty(); }, test_deadline(ms));
    }
};

struct Reply {
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool closed = false; // the server closed the connection
};

// Sends `bytes` on a fresh connection and reads until the server closes it (or the deadline).
Reply exchange(quint16 port, const QByteArray& bytes, int ms = 15000) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(s.waitForConnected(test_deadline(5000)));
    s.write(bytes);
    s.waitForBytesWritten(test_deadline(5000));
    QByteArray all;
    QDeadlineTimer deadline(test_deadline(ms));
    Reply r;
    while (!deadline.hasExpired()) {
        if (s.waitForReadyRead(100))
            all += s.readAll();
        if (s.state() != QAbstractSocket::ConnectedState) {
            all += s.readAll();
            r.closed = true;
            break;
        }
    }
    const qsizetype end = all.indexOf("\r\n\r\n");
    r.head = end < 0 ? all : all.left(end);
    r.body = end < 0 ? QByteArray() : all.mid(end + 4);
    if (all.startsWith("HTTP/1.1 "))
        r.status = all.mid(9, 3).toInt();
    return r;
}

QByteArray get(const QByteArray& target, const QByteArray& method = "GET") {
    return method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// A trigger server on a port of the system's choice whose tokens are recorded.
struct TriggerServer {
    LogLines log;
    QMutex mutex;
    QStringList tokens;
    QString failing; // a token whose handler throws
    std::unique_ptr<THTTPTriggerServerThread> server;

    explicit TriggerServer(int debuglevel = 3) {
        server = std::make_unique<THTTPTriggerServerThread>(
            0, debuglevel, log.sink(),
            [this](const QString& token) {
                QMutexLocker lock(&mutex);
                tokens << token;
                if (token == failing)
                    throw std::runtime_error("kaputt");
                return true;
            },
            QHostAddress(QHostAddress::LocalHost));
        server->start();
    }
    quint16 port() {
        (void)QTest::qWaitFor([&] { return server->port() != 0; }, test_deadline(10000));
        return server->port();
    }
    QStringList seen() {
        QMutexLocker lock(&mutex);
        return tokens;
    }
};

} // namespace

TEST(TriggerServer, EveryMethodAndPathRaisesItsTokensInOrder) {
    TriggerServer t;
    const quint16 port = t.port();
    ASSERT_NE(port, 0);
    const Reply a = exchange(port, get("/alarm/port05/port12?port=07"));
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(a.head.contains("Content-Length: 0"));
    EXPECT_TRUE(a.body.isEmpty());
    EXPECT_EQ(exchange(port, get("/port01", "POST")).status, 200);
    EXPECT_EQ(exchange(port, get("/nothing/here", "DELETE")).status, 200);
    EXPECT_EQ(t.seen(), (QStringList{"port05", "port12", "port01"}));
    EXPECT_TRUE(t.log.all().contains(QStringLiteral("CommandGet:[/alarm/port05/port12] von [127.0.0.1]")));
    EXPECT_TRUE(t.log.all().contains(QStringLiteral("CommandGet regex:[port12]")));
}

TEST(TriggerServer, AFailedTokenIsLoggedTheLaterOnesStillRunAndTheReplyIs500) {
    TriggerServer t(0);
    t.failing = QStringLiteral("port02");
    const Reply r = exchange(t.port(), get("/port01/port02/port03"));
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(t.seen(), (QStringList{"port01", "port02", "port03"}));
    EXPECT_TRUE(t.log.all().contains(QStringLiteral("!!! httptriggerserver_dataevent [kaputt]")));
}

TEST(TriggerServer, OversizedHeadOrBodyAndMalformedRequestsRaiseNoToken) {
    TriggerServer t;
    const quint16 port = t.port();
    struct Case {
        const char* name;
        QByteArray bytes;
        int status;
    } cases[] = {
        {"head", "GET /port01 HTTP/1.1\r\nX-Fill: " + QByteArray(17 * 1024, 'a') + "\r\n\r\n", 431},
        {"declared body", "POST /port02 HTTP/1.1\r\nContent-Length: 70000\r\n\r\n", 413},
        {"sent body",
         "POST /port03 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n10000\r\n" + QByteArray(0x10000, 'b') +
             "\r\n10\r\n" + QByteArray(16, 'c') + "\r\n0\r\n\r\n",
         413},
        {"malformed", "GET /port04 HTTP/9x\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        const Reply r = exchange(port, c.bytes);
        EXPECT_TRUE(r.closed) << c.name;
        // The refusal is answered unless the system reset the connection over unread bytes.
        if (r.status != 0) {
            EXPECT_EQ(r.status, c.status) << c.name;
        }
        EXPECT_TRUE(t.log.wait_for(QStringLiteral("(%1)").arg(c.status))) << c.name;
    }
    EXPECT_TRUE(t.seen().isEmpty());
}

namespace {

// The bare layer on loopback, answering every request with 200; `adjust` changes its options.
struct LayerServer {
    LogLines log;
    std::unique_ptr<THttpServer> server;

    explicit LayerServer(const std::function<void(THttpServerOptions&)>& adjust = {}) {
        THttpServerOptions options;
        options.address = QHostAddress(QHostAddress::LocalHost);
        if (adjust)
            adjust(options);
        THttpServerEvents events;
        events.request = [](const THttpRequest&, const QString&) { return http_status_reply(200); };
        events.log = log.sink();
        events.ws_message = [sink = log.sink()](const QString& text) {
            sink(QStringLiteral("Message:[%1]").arg(text));
        };
        server = std::make_unique<THttpServer>(options, events);
        server->start();
    }
    quint16 wait_listening(int ms = 10000) {
        return server->wait_listening(std::chrono::milliseconds(test_deadline(ms)));
    }
};

} // namespace

TEST(HttpLayer, AHalfSentRequestIsClosedAfterTheTimeOutWhileOthersAreAnswered) {
    LayerServer layer([](THttpServerOptions& o) { o.request_timeout = std::chrono::milliseconds(2000); });
    LogLines& log = layer.log;
    const quint16 port = layer.wait_listening();
    ASSERT_NE(port, 0);

    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(slow.waitForConnected(test_deadline(5000)));
    slow.write("GET /port01 HTTP/1.1\r\nHost: x\r\n");
    slow.waitForBytesWritten(test_deadline(5000));
    // Other clients are answered meanwhile.
    EXPECT_EQ(exchange(port, get("/")).status, 200);
    EXPECT_EQ(exchange(port, get("/")).status, 200);
    EXPECT_TRUE(slow.state() == QAbstractSocket::UnconnectedState ||
                slow.waitForDisconnected(test_deadline(20000)));
    EXPECT_TRUE(log.wait_for(QStringLiteral("Anfrage von [127.0.0.1] nach 2 s nicht vollständig")));
    EXPECT_TRUE(slow.readAll().isEmpty());
}

TEST(HttpLayer, AConnectionPastTheCapIsClosedAtOnce) {
    LayerServer layer;
    LogLines& log = layer.log;
    const quint16 port = layer.wait_listening();
    // From eight client addresses, four each: the limit per address is not what refuses here.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 32; ++i)
        held.push_back(connect_from(QStringLiteral("127.0.0.%1").arg(1 + i / 4), port));
    for (const auto& h : held)
        ASSERT_EQ(h->state(), QAbstractSocket::ConnectedState);
    // The 33rd is closed without a reply, once the server has taken the 32 before it.
    auto extra = connect_from(QStringLiteral("127.0.0.20"), port);
    extra->write(get("/"));
    EXPECT_TRUE(extra->state() == QAbstractSocket::UnconnectedState ||
                extra->waitForDisconnected(test_deadline(10000)));
    EXPECT_TRUE(extra->readAll().isEmpty());
    EXPECT_TRUE(
        log.wait_for(QStringLiteral("!! HTTP server: Verbindungen abgewiesen: 1 (höchstens 32 zugleich)")));
    // Once one leaves, a new one is served.
    held.front()->abort();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return exchange(port, get("/"), 2000).status == 200; }, test_deadline(15000)));
}

// Slow clients of one address hold at most four connections: the requests of other clients are
// all answered while forty slow ones try, and the slow ones are closed when their time is up.
TEST(HttpLayer, SlowClientsOfOneAddressCannotShutThePage) {
    // Well above the time the forty take to connect on a loaded machine: none of the four admitted
    // ones may time out and free its place before the last has tried.
    LayerServer layer([](THttpServerOptions& o) { o.request_timeout = std::chrono::milliseconds(10000); });
    LogLines& log = layer.log;
    const quint16 port = layer.wait_listening();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(connect_from(QStringLiteral("127.0.0.2"), port));
        slow.back()->write("GET / HTTP/1.1\r\nHost: x\r\n"); // never finished
    }
    int answered = 0;
    for (int i = 0; i < 30; ++i)
        answered += exchange(port, get("/")).status == 200 ? 1 : 0;
    EXPECT_EQ(answered, 30);
    // 36 refused, counted in a few lines.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            int total = 0;
            static const QRegularExpression re(QStringLiteral(
                "^!! HTTP server: Verbindungen abgewiesen: (\\d+) \\(höchstens 4 zugleich je Adresse\\)$"));
            for (const QString& l : log.all())
                if (const auto m = re.match(l); m.hasMatch())
                    total += m.captured(1).toInt();
            return total == 36;
        },
        test_deadline(10000)))
        << log.all().join('\n').toStdString();
    EXPECT_LE(log.all().filter(QStringLiteral("je Adresse")).size(), 5);
    for (const auto& s : slow)
        EXPECT_TRUE(s->state() == QAbstractSocket::UnconnectedState ||
                    s->waitForDisconnected(test_deadline(20000)));
    EXPECT_EQ(log.all().filter(QStringLiteral("Anfrage von [127.0.0.2] nach 10 s nicht vollständig")).size(),
              4);
}

// WebSocket clients count apart from page requests (16 at most), a client's messages are logged cut
// to 256 characters and at most once a second, a message over 4 KiB closes its client, and a
// client that answers neither messages nor pings is closed after the idle limit while one that
// answers pings stays.
TEST(HttpLayer, WebSocketClientsHaveLimitsOfTheirOwn) {
    LayerServer layer([](THttpServerOptions& o) {
        o.websocket = true;
        o.max_websockets_per_address = 17; // every client comes from 127.0.0.1 here: the cap of 16 counts
        o.ws_ping_interval = std::chrono::milliseconds(200);
        // Well above a stall of the test's thread, in which the other clients answer no ping.
        o.ws_idle_limit = std::chrono::milliseconds(5000);
    });
    LogLines& log = layer.log;
    const quint16 port = layer.wait_listening();
    ASSERT_NE(port, 0);
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/").arg(port));
    // One after the other: a handshake under way counts among its address's four HTTP connections.
    std::vector<std::unique_ptr<QWebSocket>> clients;
    for (int i = 0; i < 16; ++i) {
        clients.push_back(std::make_unique<QWebSocket>());
        QWebSocket& c = *clients.back();
        c.open(url);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.state() == QAbstractSocket::ConnectedState; },
                                    test_deadline(10000)))
            << i;
    }
    QWebSocket seventeenth;
    seventeenth.open(url);
    EXPECT_TRUE(log.wait_for(
        QStringLiteral("!! HTTP server WebSocket: Verbindungen abgewiesen: 1 (höchstens 16 zugleich)")))
        << log.all().join('\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return seventeenth.state() == QAbstractSocket::UnconnectedState; },
                                test_deadline(10000)));
    // Page requests are still served beside 16 WebSocket clients.
    EXPECT_EQ(exchange(port, get("/")).status, 200);

    // 100 messages of 300 characters in a burst: the first is logged cut to 256, the rest of that
    // second is not.
    QWebSocket& talker = *clients.front();
    for (int i = 0; i < 100; ++i)
        talker.sendTextMessage(QString(300, QChar(u'a' + i % 26)));
    talker.flush();
    ASSERT_TRUE(log.wait_for(QStringLiteral("Message:[")));
    QTest::qWait(300);
    const QStringList shown = log.all().filter(QStringLiteral("Message:["));
    EXPECT_LE(shown.size(), 2);
    EXPECT_EQ(shown.first(), QStringLiteral("Message:[%1]").arg(QString(256, u'a')));

    // Over 4 KiB: the client is closed.
    QWebSocket& big = *clients.back();
    big.sendTextMessage(QString(5000, u'x'));
    EXPECT_TRUE(QTest::qWaitFor([&] { return big.state() == QAbstractSocket::UnconnectedState; },
                                test_deadline(10000)));
    EXPECT_EQ(big.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);

    // A client that never answers a ping is closed after the idle limit; the others (Qt answers
    // pings on its own) stay.
    auto silent = silent_websocket(port);
    clients.pop_back();
    EXPECT_TRUE(log.wait_for(QStringLiteral("WebSocket [127.0.0.1] 5 s ohne Antwort, geschlossen")))
        << log.all().join('\n').toStdString();
    EXPECT_TRUE(silent->state() == QAbstractSocket::UnconnectedState ||
                silent->waitForDisconnected(test_deadline(10000)));
    QTest::qWait(500);
    EXPECT_EQ(log.all().filter(QStringLiteral("ohne Antwort, geschlossen")).size(), 1);
    for (const auto& c : clients)
        EXPECT_EQ(c->state(), QAbstractSocket::ConnectedState);
}

TEST(HttpLayer, APortInUseIsLoggedAndTriedAgain) {
    QTcpServer blocker;
    ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, 0));
    const quint16 port = blocker.serverPort();
    LayerServer layer([port](THttpServerOptions& o) {
        o.port = port;
        o.listen_retry = std::chrono::milliseconds(300);
    });
    LogLines& log = layer.log;
    EXPECT_TRUE(log.wait_for(QStringLiteral("!!! Port [%1] kann nicht geöffnet werden").arg(port)));
    EXPECT_EQ(layer.server->port(), 0);
    blocker.close();
    EXPECT_EQ(layer.wait_listening(20000), port);
    EXPECT_EQ(exchange(port, get("/")).status, 200);
}

namespace {

struct Page {
    LogLines log;
    TWebLog weblog;
    std::atomic<qint64> skew{0}; // moves the WebSocket clients' clock ahead
    std::shared_ptr<TStatusPage> page;

    explicit Page(int debuglevel = 0) {
        page = std::make_shared<TStatusPage>(
            0, weblog.WebLogList(), debuglevel, log.sink(), QHostAddress(QHostAddress::LocalHost),
            [this, steady = steady_client_clock()] { return steady() + skew.load(); });
        page->start();
    }
    quint16 port() {
        (void)QTest::qWaitFor([&] { return page->port() != 0; }, test_deadline(10000));
        return page->port();
    }
};

// A WebSocket client on the page that collects the pushed messages.
struct Client {
    QWebSocket ws;
    QStringList messages;

    explicit Client(quint16 port) {
        QObject::connect(&ws, &QWebSocket::textMessageReceived, [this](const QString& m) { messages << m; });
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
    }
    bool connected() {
        return QTest::qWaitFor([&] { return ws.state() == QAbstractSocket::ConnectedState; },
                               test_deadline(10000));
    }
    bool wait_count(int n) {
        return QTest::qWaitFor([&] { return messages.size() >= n; }, test_deadline(10000));
    }
};

} // namespace

TEST(StatusPageServer, PathsMethodsAndContentTypes) {
    Page p(3);
    const quint16 port = p.port();
    ASSERT_NE(port, 0);
    const Reply page = exchange(port, get("/?a=1"));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.head.contains("Content-Type: text/html; charset=utf-8"));
    EXPECT_TRUE(page.body.contains("this.ws = new WebSocket(\"ws://127.0.0.1\");"));
    EXPECT_TRUE(page.body.contains("Auslöser"));
    const Reply icon = exchange(port, get("/favicon.ico"));
    EXPECT_EQ(icon.status, 200);
    EXPECT_TRUE(icon.head.contains("Content-Type: image/x-icon"));
    EXPECT_TRUE(icon.body.startsWith(QByteArray("\0\0\1\0", 4)));
    const Reply head = exchange(port, get("/", "HEAD"));
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.isEmpty());
    EXPECT_EQ(exchange(port, get("/index.html")).status, 404);
    EXPECT_EQ(exchange(port, get("/Favicon.ico")).status, 404);
    EXPECT_EQ(exchange(port, get("/", "POST")).status, 405);
    EXPECT_EQ(exchange(port, "GET / HTTP/1.1\r\nConnection: close\r\n\r\n")
                  .body.contains("new WebSocket(\"ws://\");"),
              true);
    EXPECT_TRUE(p.log.all().contains(QStringLiteral("CommandGet:[/index.html]")));
}

// One address holds at most four of the page's 16 WebSocket places. While its live views have
// been heard from within 30 s, a fifth from that address is refused and closes none of them. A
// browser that lost its link leaves silent live views behind: 31 s later a reload from the same
// address gets its handshake, and the longest-idle of the four (the oldest, as none of them
// answers) is closed with a line; a browser on another address keeps its live view.
TEST(StatusPageServer, AReloadAtItsAddressesShareReplacesAStaleLiveViewNeverALiveOne) {
    Page p;
    const quint16 port = p.port();
    ASSERT_NE(port, 0);
    Client browser(port); // from 127.0.0.1
    ASSERT_TRUE(browser.connected());
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(silent_websocket(port, QStringLiteral("127.0.0.2")));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return p.log.all().filter(QStringLiteral("Connect:[127.0.0.2]")).size() == i + 1; },
            test_deadline(10000)))
            << i;
        // Each a moment after the one before on the clock: on loopback the four would often be
        // admitted within one millisecond, and the longest idle be a tie.
        p.skew += 10;
    }
    auto refused = silent_websocket(port, QStringLiteral("127.0.0.2"), false);
    EXPECT_TRUE(refused->state() == QAbstractSocket::UnconnectedState ||
                refused->waitForDisconnected(test_deadline(10000)));
    EXPECT_TRUE(p.log.wait_for(QStringLiteral(
        "!! HTTPServerThread WebSocket: Verbindungen abgewiesen: 1 (höchstens 4 zugleich je Adresse)")))
        << p.log.all().join('\n').toStdString();
    for (const auto& h : held)
        EXPECT_EQ(h->state(), QAbstractSocket::ConnectedState);

    p.skew += 31'000;
    auto reload = silent_websocket(port, QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(held.front()->state() == QAbstractSocket::UnconnectedState ||
                held.front()->waitForDisconnected(test_deadline(10000)));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return p.log.all().filter(QStringLiteral("Connect:[127.0.0.2]")).size() == 5; },
                        test_deadline(10000)))
        << p.log.all().join('\n').toStdString();
    const QStringList replaced = p.log.all().filter(QStringLiteral("am längsten stille"));
    ASSERT_EQ(replaced.size(), 1) << p.log.all().join('\n').toStdString();
    EXPECT_TRUE(replaced.first().startsWith(QStringLiteral(
        "!! HTTPServerThread WebSocket: am längsten stille Verbindungen für neue derselben Adresse "
        "geschlossen: 1 (zuletzt [127.0.0.2], 31.")));
    EXPECT_EQ(reload->state(), QAbstractSocket::ConnectedState);
    for (size_t i = 1; i < held.size(); ++i)
        EXPECT_EQ(held[i]->state(), QAbstractSocket::ConnectedState) << i;
    EXPECT_EQ(browser.ws.state(), QAbstractSocket::ConnectedState);
}

// All 16 places taken, a browser's address holding one of them: a reload from that address is
// refused while its live view answers within 30 s, and takes that view's place once it has been
// silent for 30 s.
TEST(StatusPageServer, AtTheCapAReloadReplacesItsOwnStaleLiveView) {
    Page p;
    const quint16 port = p.port();
    ASSERT_NE(port, 0);
    auto stale = silent_websocket(port, QStringLiteral("127.0.0.2"));
    std::vector<std::unique_ptr<QTcpSocket>> others;
    for (int i = 1; i < 16; ++i)
        others.push_back(silent_websocket(port, QStringLiteral("127.0.0.%1").arg(3 + i / 4)));
    auto refused = silent_websocket(port, QStringLiteral("127.0.0.2"), false);
    EXPECT_TRUE(refused->state() == QAbstractSocket::UnconnectedState ||
                refused->waitForDisconnected(test_deadline(10000)));
    EXPECT_TRUE(p.log.wait_for(
        QStringLiteral("!! HTTPServerThread WebSocket: Verbindungen abgewiesen: 1 (höchstens 16 zugleich)")))
        << p.log.all().join('\n').toStdString();
    EXPECT_EQ(stale->state(), QAbstractSocket::ConnectedState);

    p.skew += 31'000;
    auto reload = silent_websocket(port, QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(stale->state() == QAbstractSocket::UnconnectedState ||
                stale->waitForDisconnected(test_deadline(10000)));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return p.log.all().filter(QStringLiteral("Connect:[127.0.0.2]")).size() == 2; },
                        test_deadline(10000)))
        << p.log.all().join('\n').toStdString();
    EXPECT_EQ(reload->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(p.log.all().filter(QStringLiteral("am längsten stille")).size(), 1);
    for (const auto& o : others)
        EXPECT_EQ(o->state(), QAbstractSocket::ConnectedState);
}

TEST(StatusPageServer, OnePushPerStateChangeAndPerWebLogEntry) {
    Page p;
    Client c(p.port());
    ASSERT_TRUE(c.connected());
    EXPECT_TRUE(p.log.wait_for(QStringLiteral("Connect:[127.0.0.1]")));
    p.page->set_flag(TPageEntry::fms32, true);
    ASSERT_TRUE(c.wait_count(1));
    auto handler = p.page->status_handler(TPageEntry::fms32);
    std::thread other([&] { handler(stONLINE); }); // a receiver's own thread
    other.join();
    ASSERT_TRUE(c.wait_count(2));
    const QJsonObject services = QJsonDocument::fromJson(c.messages.at(1).toUtf8()).object();
    EXPECT_EQ(services.keys(), QStringList{QStringLiteral("div_services")});
    EXPECT_EQ(services.value(QStringLiteral("div_services")).toString(),
              QStringLiteral("<ul>\r\n<li class=\"bg_green\">FMS32 ONLINE</li>\r\n</ul>\r\n"));

    QObject::connect(&p.weblog, &TWebLog::weblog_change, [&] { p.page->weblog_change(); });
    p.weblog.insert_webdata(dsFMS, QStringLiteral("FMS <script>x</script>"), false, asFMS32);
    ASSERT_TRUE(c.wait_count(3));
    const QJsonObject table = QJsonDocument::fromJson(c.messages.at(2).toUtf8()).object();
    EXPECT_EQ(table.keys(), QStringList{QStringLiteral("div_table")});
    const QString html = table.value(QStringLiteral("div_table")).toString();
    EXPECT_TRUE(html.contains(QStringLiteral("FMS &lt;script&gt;x&lt;/script&gt;")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(c.messages.at(2).contains(QStringLiteral("Auslöser")));

    c.ws.close();
    EXPECT_TRUE(p.log.wait_for(QStringLiteral("Disconnect:[1000]")));
    p.page->stop();
    // After the stop a late report finds the page and does nothing.
    handler(stOFFLINE);
    p.page->weblog_change();
    EXPECT_EQ(c.messages.size(), 3);
}

// Entries added faster than the server's thread pushes: a push may carry several of them, and the
// last one carries them all; entries added while no client is connected are in the next push.
TEST(StatusPageServer, WebLogBurstEndsInATableWithEveryEntry) {
    Page p;
    QObject::connect(&p.weblog, &TWebLog::weblog_change, [&] { p.page->weblog_change(); });
    p.weblog.insert_webdata(dsFMS, QStringLiteral("before any client"), false, asFMS32);
    Client c(p.port());
    ASSERT_TRUE(c.connected());
    EXPECT_TRUE(p.log.wait_for(QStringLiteral("Connect:[127.0.0.1]")));
    for (int i = 0; i < 50; ++i)
        p.weblog.insert_webdata(dsFMS, QStringLiteral("burst entry %1.").arg(i), false, asFMS32);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !c.messages.isEmpty() && c.messages.last().contains(QStringLiteral("burst entry 49."));
        },
        test_deadline(10000)));
    const QString last = c.messages.last();
    EXPECT_TRUE(last.contains(QStringLiteral("before any client")));
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(last.contains(QStringLiteral("burst entry %1.").arg(i))) << i;
}

TEST(StatusPageServer, StatusHandlerOutlivesThePage) {
    std::function<void(TServiceStatus)> handler;
    {
        Page p;
        handler = p.page->status_handler(TPageEntry::telnet);
    }
    handler(stONLINE); // nothing happens, nothing crashes
}

// --- the trigger intake on a real database ---

namespace {

struct Forwarded {
    int id;
    QString port;
    bool operator==(const Forwarded&) const = default;
};

// Records the trigger's forwarding calls; the other sources are not called here.
class RecordingForwarding : public StubForwarding {
public:
    RecordingForwarding() : StubForwarding(false) {}
    std::vector<Forwarded> forwarded;
    bool result = true;
    const char* failure = nullptr; // thrown when set

    bool alarm_httptrigger_to_api(int id, const QString& port) override {
        forwarded.push_back({id, port});
        if (failure)
            throw std::runtime_error(failure);
        return result;
    }
};

} // namespace

TEST(TriggerIntake, ActiveRowsAreForwardedTestRowsOnlyUpdated) {
    FakePipelineContext ctx;
    ctx.set_debug_level(3);
    ctx.sql(QStringLiteral("INSERT INTO httptrigger (BEZEICHNUNG, PORT, AKTIV, CHECKINTERVAL) VALUES "
                           "('Tor', '01', 1, 0), ('Aus', '02', 0, 0), ('Test', '03', 1, 600)"));
    RecordingForwarding forwarding;
    std::vector<Forwarded>& forwarded = forwarding.forwarded;
    std::vector<int> updated;
    THttpTriggerIntake intake(ctx, forwarding);
    intake.set_checkevent_update([&](int id) { updated.push_back(id); });

    EXPECT_TRUE(intake.httptriggerserver_dataevent(QStringLiteral("port01")));
    EXPECT_EQ(forwarded, (std::vector<Forwarded>{{1, "01"}}));
    EXPECT_TRUE(ctx.log().contains(QStringLiteral("HTTPTriggerServer [port01] => [01]")));
    EXPECT_TRUE(ctx.log().contains(QStringLiteral("alarm_httptrigger_search [01]")));
    EXPECT_TRUE(ctx.log().contains(QStringLiteral("alarm_httptrigger_search:[Tor]")));

    for (const char* token : {"port02", "port09", "port03"})
        EXPECT_TRUE(intake.httptriggerserver_dataevent(QString::fromLatin1(token)));
    EXPECT_EQ(forwarded.size(), 1u) << "inactive, unknown and test rows raise nothing";
    EXPECT_EQ(ctx.lines_equal(QStringLiteral("kein Alarm, nur Update")), 1);
    EXPECT_EQ(updated, std::vector<int>{3});
}

TEST(TriggerIntake, AFailureIsCaughtAndReported) {
    FakePipelineContext ctx;
    ctx.sql(QStringLiteral("INSERT INTO httptrigger (BEZEICHNUNG, PORT, AKTIV) VALUES ('Tor', '01', 1)"));
    RecordingForwarding forwarding;
    THttpTriggerIntake intake(ctx, forwarding);
    forwarding.failure = "API weg";
    EXPECT_FALSE(intake.httptriggerserver_dataevent(QStringLiteral("port01")));
    EXPECT_TRUE(ctx.log().contains(QStringLiteral("!!! httptriggerserver_dataevent [API weg]")));
    forwarding.failure = nullptr;
    forwarding.result = false;
    EXPECT_FALSE(intake.httptriggerserver_dataevent(QStringLiteral("port01")));
    // Rows that cannot be read are a failure of the token too.
    ctx.database().close();
    EXPECT_FALSE(intake.httptriggerserver_dataevent(QStringLiteral("port01")));
    EXPECT_EQ(ctx.lines_with(QStringLiteral("!!! httptriggerserver_dataevent [")), 2);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
