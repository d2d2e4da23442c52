#include <QtTest>

#include "host/NetworkHttp/HttpAccess.h"
#include "host/NetworkHttp/HttpAccessHistory.h"
#include "tests/support/TestMain.h"

using vx::HttpAccess;
using vx::HttpAccessHistory;

class HttpAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void isEmptyAtFirst();
    void takesHostAndPort_data();
    void takesHostAndPort();
    void forgetsTheLoginWithTheAddress();
    void takesUrl_data();
    void takesUrl();
    void parsesAddress_data();
    void parsesAddress();
    void isReadBackFromItsText_data();
    void isReadBackFromItsText();
    void remembersTheLatestFirst();
    void remembersEachAddressOnce();
    void remembersNoPassword();
    void remembersSoManyAndNoMore();
    void ignoresWhatIsNoAccess();
};

void HttpAccessTest::isEmptyAtFirst()
{
    const HttpAccess access;
    QCOMPARE(access.address, QString());
    QCOMPARE(access.port, 80);
    QVERIFY(!access.secure);
    QCOMPARE(QString(access), QString());
}

void HttpAccessTest::takesHostAndPort_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("takenPort");
    QTest::addColumn<QString>("text");

    QTest::newRow("name") << "www.example.com" << 80 << "www.example.com" << 80
                          << "http://www.example.com";
    QTest::newRow("other port") << "cam" << 8080 << "cam" << 8080 << "http://cam:8080";
    QTest::newRow("IPv4") << "192.0.2.7" << 80 << "192.0.2.7" << 80 << "http://192.0.2.7";
    QTest::newRow("IPv6") << "2001:db8::7" << 80 << "2001:db8::7" << 80 << "http://[2001:db8::7]";
    QTest::newRow("IPv6 in brackets") << "[::1]" << 8080 << "::1" << 8080 << "http://[::1]:8080";
    QTest::newRow("highest port") << "cam" << 65535 << "cam" << 65535 << "http://cam:65535";
    QTest::newRow("no port") << "cam" << 0 << "cam" << 80 << "http://cam";
    QTest::newRow("port below") << "cam" << -1 << "cam" << 80 << "http://cam";
    QTest::newRow("port above") << "cam" << 65536 << "cam" << 80 << "http://cam";
    QTest::newRow("blanks around") << " cam " << 80 << "cam" << 80 << "http://cam";
    QTest::newRow("empty") << "" << 8080 << "" << 80 << "";
    QTest::newRow("blank within") << "a b" << 8080 << "" << 80 << "";
    QTest::newRow("path") << "a/b" << 8080 << "" << 80 << "";
    QTest::newRow("line break") << "a\r\nX-Evil: 1" << 8080 << "" << 80 << "";
    QTest::newRow("user") << "user@host" << 8080 << "" << 80 << "";
    QTest::newRow("empty brackets") << "[]" << 8080 << "" << 80 << "";
}

void HttpAccessTest::takesHostAndPort()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    HttpAccess access;
    access.setAddress(host, port, false);
    QTEST(access.address, "address");
    QTEST(access.port, "takenPort");
    QTEST(QString(access), "text");
    const HttpAccess constructed(host, port, QString(), QString());
    QTEST(constructed.address, "address");
    QTEST(constructed.port, "takenPort");
}

void HttpAccessTest::forgetsTheLoginWithTheAddress()
{
    HttpAccess access("proxy", 3128, "user", "secret");
    QCOMPARE(access.user, QString("user"));
    QCOMPARE(access.password, QString("secret"));
    QCOMPARE(QString(access), QString("http://proxy:3128"));
    access.setAddress("other", 80, true);
    QCOMPARE(access.user, QString());
    QCOMPARE(access.password, QString());
    QVERIFY(access.secure);
    QCOMPARE(QString(access), QString("https://other:80"));
}

void HttpAccessTest::takesUrl_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("login");

    QTest::newRow("http") << QUrl("http://example.com") << "http://example.com"
                          << ":";
    QTest::newRow("port") << QUrl("http://example.com:81/p?q#f") << "http://example.com:81"
                          << ":";
    QTest::newRow("https") << QUrl("https://example.com/") << "https://example.com"
                           << ":";
    QTest::newRow("https port") << QUrl("https://example.com:80") << "https://example.com:80"
                                << ":";
    QTest::newRow("login") << QUrl("http://us%40er:pa%3Ass@example.com") << "http://example.com"
                           << "us@er:pa:ss";
    QTest::newRow("IPv6") << QUrl("http://[2001:db8::1]:8080/") << "http://[2001:db8::1]:8080"
                          << ":";
    QTest::newRow("no scheme") << QUrl("//example.com:81/") << "http://example.com:81"
                               << ":";
    QTest::newRow("port 0") << QUrl("http://example.com:0/") << "http://example.com"
                            << ":";
    QTest::newRow("empty") << QUrl() << ""
                           << ":";
    QTest::newRow("no host") << QUrl("http:///path") << ""
                             << ":";
    QTest::newRow("ftp") << QUrl("ftp://user:pw@example.com") << ""
                         << ":";
    QTest::newRow("file") << QUrl("file:///etc/passwd") << ""
                          << ":";
    QTest::newRow("bad port") << QUrl("http://example.com:99999/") << ""
                              << ":";
}

void HttpAccessTest::takesUrl()
{
    QFETCH(QUrl, url);
    HttpAccess access("old", 1234, "old", "old");
    access.setUrl(url);
    QTEST(QString(access), "text");
    QTEST(access.user + ":" + access.password, "login");
}

void HttpAccessTest::parsesAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("login");

    QTest::newRow("host") << "proxy"
                          << "proxy" << 80 << ":";
    QTest::newRow("host and port") << "proxy:3128"
                                   << "proxy" << 3128 << ":";
    QTest::newRow("colon without port") << "proxy:"
                                        << "proxy" << 80 << ":";
    QTest::newRow("URL") << "http://proxy:3128/"
                         << "proxy" << 3128 << ":";
    QTest::newRow("URL without port") << "http://proxy/"
                                      << "proxy" << 80 << ":";
    QTest::newRow("https") << "https://proxy"
                           << "proxy" << 443 << ":";
    QTest::newRow("user") << "user@proxy"
                          << "proxy" << 80 << "user:";
    QTest::newRow("user, password, port") << "user:secret@proxy:3128"
                                          << "proxy" << 3128 << "user:secret";
    QTest::newRow("encoded login") << "us%40er:s%3At@proxy"
                                   << "proxy" << 80 << "us@er:s:t";
    QTest::newRow("IPv4") << "192.0.2.1:8080"
                          << "192.0.2.1" << 8080 << ":";
    QTest::newRow("IPv6") << "[2001:db8::1]:8080"
                          << "2001:db8::1" << 8080 << ":";
    QTest::newRow("IPv6 without port") << "[::1]"
                                       << "::1" << 80 << ":";
    QTest::newRow("bare IPv6") << "2001:db8::1"
                               << "2001:db8::1" << 80 << ":";
    QTest::newRow("blanks around") << "  proxy:3128\n"
                                   << "proxy" << 3128 << ":";
    QTest::newRow("path") << "proxy:3128/some/path?q"
                          << "proxy" << 3128 << ":";
    QTest::newRow("empty") << ""
                           << "" << 80 << ":";
    QTest::newRow("blanks only") << "  "
                                 << "" << 80 << ":";
    QTest::newRow("blank within") << "my proxy"
                                  << "" << 80 << ":";
    QTest::newRow("line break within") << "proxy\r\nX-Evil: 1"
                                       << "" << 80 << ":";
    QTest::newRow("port too high") << "proxy:99999"
                                   << "" << 80 << ":";
    QTest::newRow("port no number") << "proxy:abc"
                                    << "" << 80 << ":";
    QTest::newRow("negative port") << "proxy:-1"
                                   << "" << 80 << ":";
    QTest::newRow("port only") << ":3128"
                               << "" << 80 << ":";
    QTest::newRow("user only") << "user@"
                               << "" << 80 << ":";
    QTest::newRow("broken IPv6") << "[::1"
                                 << "" << 80 << ":";
    QTest::newRow("other scheme") << "ftp://proxy:21"
                                  << "" << 80 << ":";
    QTest::newRow("scheme only") << "http://"
                                 << "" << 80 << ":";
    QTest::newRow("marks") << "://:::@@"
                           << "" << 80 << ":";
}

void HttpAccessTest::parsesAddress()
{
    QFETCH(QString, typed);
    HttpAccess access("old", 1234, "old", "old");
    access.parseAddress(typed, 80);
    QTEST(access.address, "address");
    QTEST(access.port, "port");
    QTEST(access.user + ":" + access.password, "login");
}

void HttpAccessTest::isReadBackFromItsText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("name") << "example.com";
    QTest::newRow("port") << "example.com:8080";
    QTest::newRow("https") << "https://example.com";
    QTest::newRow("https on 80") << "https://example.com:80";
    QTest::newRow("IPv6") << "[2001:db8::1]:8080";
}

void HttpAccessTest::isReadBackFromItsText()
{
    QFETCH(QString, typed);
    HttpAccess access;
    access.parseAddress(typed, 80);
    HttpAccess again;
    again.parseAddress(access, 80);
    QCOMPARE(QString(again), QString(access));
    QVERIFY(again.hasSameAddress(access));
}

void HttpAccessTest::remembersTheLatestFirst()
{
    HttpAccessHistory history;
    history.add(HttpAccess("a", 1, "", ""));
    history.add(HttpAccess("b", 2, "", ""));
    QCOMPARE(history.entries().size(), 2);
    QCOMPARE(QString(history.entries().at(0)), QString("http://b:2"));
    QCOMPARE(QString(history.entries().at(1)), QString("http://a:1"));
    history.clear();
    QVERIFY(history.entries().isEmpty());
}

void HttpAccessTest::remembersEachAddressOnce()
{
    HttpAccessHistory history;
    history.add(HttpAccess("proxy", 3128, "old", ""));
    history.add(HttpAccess("proxy", 8080, "", ""));
    history.add(HttpAccess("PROXY", 3128, "new", ""));
    QCOMPARE(history.entries().size(), 2);
    QCOMPARE(history.entries().at(0).user, QString("new"));
    QCOMPARE(history.entries().at(1).port, 8080);
}

void HttpAccessTest::remembersNoPassword()
{
    HttpAccessHistory history;
    history.add(HttpAccess("proxy", 3128, "user", "secret"));
    QCOMPARE(history.entries().at(0).user, QString("user"));
    QCOMPARE(history.entries().at(0).password, QString());
}

void HttpAccessTest::remembersSoManyAndNoMore()
{
    HttpAccessHistory history;
    for (int port = 1; port <= HttpAccessHistory::capacity + 5; ++port) {
        history.add(HttpAccess("proxy", port, "", ""));
    }
    QCOMPARE(history.entries().size(), HttpAccessHistory::capacity);
    QCOMPARE(history.entries().first().port, HttpAccessHistory::capacity + 5);
    QCOMPARE(history.entries().last().port, 6);
}

void HttpAccessTest::ignoresWhatIsNoAccess()
{
    HttpAccessHistory::proxies.clear();
    HttpAccessHistory::proxies.add(HttpAccess());
    QVERIFY(HttpAccessHistory::proxies.entries().isEmpty());
    HttpAccessHistory::proxies.add(HttpAccess("proxy", 3128, "", ""));
    QCOMPARE(HttpAccessHistory::proxies.entries().size(), 1);
}

VX_TEST_MAIN(HttpAccessTest)
#include "tst_HttpAccess.moc"
