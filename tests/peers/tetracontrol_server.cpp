// Stand-in of the radio control program's live feed: a WebSocket server on 127.0.0.1 that the
// TetraControl client of the tests connects to.
//
//   tetracontrol_server [--port N]
//
// Prints the port it listens on as its first line, then reports each connection as the lines
//   REQUEST <path>
//   HEADER <name>: <value>      (every header of the handshake, in order)
//   CONNECTED
// and "DISCONNECTED" when one ends. Commands, one per line on standard input, each answered with
// "OK <COMMAND>":
//   SEND <text>     a text message to every client (\n, \r, \t and \\ are unescaped)
//   BINARY <text>   a binary message to every client
//   BIG <bytes>     a text message of that many "x"
//   DROP            closes every connection
//   STOP            stops listening and closes every connection (the server is away)
//   LISTEN          listens again on the same port
//   QUIT            ends the program
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWebSocket>
#include <QWebSocketServer>
#include <cstdio>
#include <unistd.h>

namespace {

void report(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString unescape(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar c = s[++i];
            out += c == u'n' ? QChar(u'\n') : c == u'r' ? QChar(u'\r') : c == u't' ? QChar(u'\t') : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quint16 port = 0;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--port")); i >= 0 && i + 1 < args.size())
        port = static_cast<quint16>(args[i + 1].toUInt());

    QWebSocketServer server(QStringLiteral("tetracontrol stand-in"), QWebSocketServer::NonSecureMode);
    QList<QWebSocket*> clients;
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        while (QWebSocket* socket = server.nextPendingConnection()) {
            clients << socket;
            report(QStringLiteral("REQUEST ") + socket->requestUrl().path());
            const QNetworkRequest request = socket->request();
            for (const QByteArray& name : request.rawHeaderList())
                report(QStringLiteral("HEADER %1: %2")
                           .arg(QString::fromLatin1(name), QString::fromLatin1(request.rawHeader(name))));
            report(QStringLiteral("CONNECTED"));
            QObject::connect(socket, &QWebSocket::disconnected, [&clients, socket] {
                clients.removeAll(socket);
                socket->deleteLater();
                report(QStringLiteral("DISCONNECTED"));
            });
        }
    });
    if (!server.listen(QHostAddress::LocalHost, port)) {
        report(QStringLiteral("ERROR ") + server.errorString());
        return 1;
    }
    port = server.serverPort();
    report(QString::number(port));

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            const QString command = line.section(u' ', 0, 0).toUpper();
            const QString rest = line.section(u' ', 1);
            if (command == u"SEND") {
                for (QWebSocket* c : clients)
                    c->sendTextMessage(unescape(rest));
            } else if (command == u"BINARY") {
                for (QWebSocket* c : clients)
                    c->sendBinaryMessage(unescape(rest).toUtf8());
            } else if (command == u"BIG") {
                for (QWebSocket* c : clients)
                    c->sendTextMessage(QString(rest.toInt(), u'x'));
            } else if (command == u"DROP" || command == u"STOP") {
                if (command == u"STOP")
                    server.close();
                for (QWebSocket* c : clients)
                    c->abort();
            } else if (command == u"LISTEN") {
                if (!server.listen(QHostAddress::LocalHost, port))
                    report(QStringLiteral("ERROR ") + server.errorString());
            } else if (command == u"QUIT") {
                report(QStringLiteral("OK QUIT"));
                app.quit();
                return;
            }
            for (QWebSocket* c : clients)
                c->flush();
            report(QStringLiteral("OK ") + command);
        }
    });
    return app.exec();
}
