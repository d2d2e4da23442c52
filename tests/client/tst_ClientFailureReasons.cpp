#include <QtTest>

#include "host/NodeDB/NodeDB.h"
#include "tests/client/CheckTexts.h"
#include "tests/client/ClientFixture.h"
#include "tests/host/NetworkHttp/CertificateAuthority.h"
#include "tests/host/NetworkHttp/RawServer.h"
#include "tests/host/NetworkHttp/Squid.h"
#include "tests/support/TestMain.h"

using namespace vx;
using namespace vx::test;

/** Each failure of a check leaves one line in the log that says what to do about it. */
class ClientFailureReasonsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void certificate_data();
    void certificate();
    void unknownAuthority();
    void noTlsAtAll();
    void connection_data();
    void connection();
    void timeout();
    void answer_data();
    void answer();
    void proxy_data();
    void proxy();
    void hidesUserAndPassword();

private:
    CertificateAuthority m_authority;
};

namespace {

using Subject = CertificateAuthority::Subject;

/** Checks the catalogue at @p address. The reason, if there is just one; else all lines. */
QString reasonFor(const QString& address, ClientFixture& fixture)
{
    fixture.start();
    writeStored("serverURL", address);
    fixture.log.clear();
    if (!fixture.check()) {
        return QStringLiteral("the check did not end");
    }
    QStringList lines = fixture.log.lines(3);
    for (const char* known :
         {"Timeout occurred requesting update server!", "no update available"}) {
        lines = lines.filter(QRegularExpression(QStringLiteral("^(?!.*%1$)").arg(known)));
    }
    return lines.size() == 1 ? lines.first().section("() -> ", 1) : lines.join('\n');
}

quint16 closedPort()
{
    return freePort();
}

} // namespace

void ClientFailureReasonsTest::initTestCase()
{
    QVERIFY(m_authority.make());
}

void ClientFailureReasonsTest::certificate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("until");
    QTest::addColumn<bool>("isSelfSigned");
    QTest::addColumn<QString>("reason");
    const QString own = "IP:127.0.0.1";
    QTest::newRow("expired") << own << "20100101000000Z"
                             << "20110203000000Z" << false
                             << "expired on 2011-02-03 \\(the clock of this machine says 20";
    QTest::newRow("not yet valid")
        << own << "20480405000000Z"
        << "20490101000000Z" << false << "is not valid before 2048-04-05 .*set the clock";
    QTest::newRow("wrong name") << "DNS:www.example.com"
                                << ""
                                << "" << false << "is for another name \\(www.example.com\\)";
    QTest::newRow("self-signed") << own << ""
                                 << "" << true << "is self-signed";
}

void ClientFailureReasonsTest::certificate()
{
    QFETCH(QString, name);
    QFETCH(QString, from);
    QFETCH(QString, until);
    QFETCH(bool, isSelfSigned);
    QFETCH(QString, reason);
    TlsNginx nginx;
    QVERIFY(m_authority.issue(Subject{name, from, until, isSelfSigned}, nginx.folder()));
    QVERIFY2(nginx.start(), nginx.output().constData());
    const Trust trust(m_authority.certificate());
    ClientFixture fixture;
    const QString line = reasonFor(QString("https://127.0.0.1:%1/").arg(nginx.port()), fixture);
    QVERIFY2(line.startsWith(QString("the certificate of 127.0.0.1:%1 ").arg(nginx.port())),
             qPrintable(line));
    QVERIFY2(line.contains(QRegularExpression(reason)), qPrintable(line));
    QVERIFY2(!line.contains('\n'), qPrintable(line));
}

void ClientFailureReasonsTest::unknownAuthority()
{
    TlsNginx nginx;
    QVERIFY(m_authority.issue({}, nginx.folder()));
    QVERIFY2(nginx.start(), nginx.output().constData());
    ClientFixture fixture;
    const QString line = reasonFor(QString("https://127.0.0.1:%1/").arg(nginx.port()), fixture);
    QVERIFY2(line.contains("authority that is unknown here (Authority of a test)"),
             qPrintable(line));
}

void ClientFailureReasonsTest::noTlsAtAll()
{
    ClientFixture fixture;
    const QString line =
        reasonFor(QString("https://127.0.0.1:%1/").arg(fixture.server.port()), fixture);
    QVERIFY2(line.contains("does not speak TLS as it should"), qPrintable(line));
}

void ClientFailureReasonsTest::connection_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("reason");
    const QByteArray header = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
    QTest::newRow("cut in the header") << QByteArray("HTTP/1.1 200 OK\r\nServer: ")
                                       << "cut the connection before the end of its header";
    QTest::newRow("cut in the body") << header + "12345"
                                     << "cut the connection after 5 of 100 bytes";
    QTest::newRow("cut in a chunked body")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n12345\r\n")
        << "cut the connection after 5 bytes, the end of which is not marked";
    QTest::newRow("404") << rawReply(404) << "answered with status 404; correct the address";
    QTest::newRow("401") << rawReply(401) << "answered with status 401; correct the user";
    QTest::newRow("503") << rawReply(503) << "answered with status 503; the server's own log";
}

void ClientFailureReasonsTest::connection()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, reason);
    RawServer server;
    server.setReply(answer);
    ClientFixture fixture;
    const QString line = reasonFor(server.url("/"), fixture);
    QVERIFY2(line.startsWith(QString("127.0.0.1:%1 %2").arg(server.serverPort()).arg(reason)),
             qPrintable(line));
}

void ClientFailureReasonsTest::timeout()
{
    RawServer server;
    server.setScript([](QTcpSocket* socket, const QByteArray&) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n12345");
    });
    ClientFixture fixture;
    fixture.start();
    writeStored("serverURL", QString(server.url("/")));
    fixture.client().checkForUpdate();
    QTRY_COMPARE(server.requests().size(), 1);
    QTest::qWait(200); // for the five bytes, of which nothing tells
    fixture.client().requestTimer()->start(1);
    QTRY_COMPARE(fixture.log.lines(3).size(), 2);
    QVERIFY2(fixture.log.lines(3).first().contains(
                 QString("requestTimeout() -> 127.0.0.1:%1 did not send the whole answer within "
                         "15 s and was given up after 5 of 100 bytes")
                     .arg(server.serverPort())),
             qPrintable(fixture.log.lines(3).first()));
    QVERIFY(fixture.log.lines(3).last().endsWith(timeoutLine));
}

void ClientFailureReasonsTest::answer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("reason");
    const QByteArray type = "Content-Type";
    QTest::newRow("captive portal")
        << 200 << QByteArray("\r\n<!DOCTYPE HTML><html><head>") << type << QByteArray("text/html")
        << "is a web page (HTML, type \"text/html\"): the sign-in page of a network";
    QTest::newRow("web page in XML")
        << 200 << QByteArray("<?xml version='1.0'?>\n<html xmlns='x'/>") << type
        << QByteArray("text/xml") << "is a web page (HTML";
    QTest::newRow("other XML") << 200 << QByteArray("<!-- a --><rss version='2'></rss>") << type
                               << QByteArray("text/xml")
                               << "is no catalogue: its type is \"text/xml\" and it begins with "
                                  "\"<rss\"";
    QTest::newRow("text") << 200 << QByteArray("Sorry, no") << type << QByteArray("text/plain")
                          << "its type is \"text/plain\" and it begins with \"Sorry,\"";
    QTest::newRow("hostile text") << 200 << QByteArray("\x1b[2J\nforged") << type
                                  << QByteArray("a\x07"
                                                "b")
                                  << "begins with \"?[2J\"";
    QTest::newRow("brotli") << 200 << QByteArray("\x8b\x02\x80\x03")
                            << QByteArray("Content-Encoding") << QByteArray("br")
                            << "is encoded as \"br\", which was not asked for";
    QTest::newRow("empty") << 200 << QByteArray() << type << QByteArray("text/xml")
                           << "the answer with status 200 is empty";
    QTest::newRow("204") << 204 << QByteArray() << type << QByteArray("text/xml")
                         << "answered with status 204, which has no body";
    QTest::newRow("308") << 308 << QByteArray() << QByteArray("Location")
                         << QByteArray("https://me:secret@example.com/c.xml?key=secret")
                         << "points to https://example.com/c.xml, which a check does not follow";
    QTest::newRow("103") << 103 << QByteArray() << QByteArray("Link") << QByteArray("</a>")
                         << "the interim answer 103 was taken for the answer";
}

void ClientFailureReasonsTest::answer()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    QFETCH(QString, reason);
    RawServer server;
    server.setReply(rawReply(status, body, {{field, value}}));
    ClientFixture fixture;
    const QString line = reasonFor(server.url("/"), fixture);
    QVERIFY2(line.contains(reason), qPrintable(line));
    QVERIFY2(!line.contains("secret") && !line.contains('\n'), qPrintable(line));
}

void ClientFailureReasonsTest::proxy_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isRunning");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not running") << "http://update.example.com/" << false << "refuses connections";
    QTest::newRow("wrong password")
        << "http://update.example.com/" << true << "refuses the user and password";
    QTest::newRow("wrong password, tunnel")
        << "https://update.example.com/" << true << "refuses the user and password";
}

void ClientFailureReasonsTest::proxy()
{
    QFETCH(QString, address);
    QFETCH(bool, isRunning);
    QFETCH(QString, reason);
    Squid squid(Squid::Basic);
    QVERIFY2(squid.start(), squid.output().constData());
    const quint16 port = isRunning ? squid.port() : closedPort();
    ClientFixture fixture;
    NodeDB::getDB().setGlobalProxy(NetworkProxy(true, "127.0.0.1", port, "clerk", "wrong-secret"));
    const QString line = reasonFor(address, fixture);
    QVERIFY2(line.startsWith(QString("the proxy 127.0.0.1:%1 %2").arg(port).arg(reason)),
             qPrintable(line));
    QVERIFY(!line.contains("secret"));
}

void ClientFailureReasonsTest::hidesUserAndPassword()
{
    RawServer server;
    server.setReply(rawReply(404));
    ClientFixture fixture;
    QUrl address = QUrl(QString(server.url("/")));
    address.setUserInfo("clerk:secret");
    const QString line = reasonFor(address.toString(), fixture);
    QVERIFY2(line.contains("status 404"), qPrintable(line));
    QVERIFY2(!line.contains("clerk") && !line.contains("secret"), qPrintable(line));
}

VX_TEST_MAIN(ClientFailureReasonsTest)
#include "tst_ClientFailureReasons.moc"
