#include <QtTest>

#include "tests/support/TestMain.h"
#include "tests/tools/update-catalogue/LintRun.h"
#include "tools/server/UpdateServer.h"

using namespace vx::test;

/** What lint says of the address at which a catalogue is published, asked as a check asks. */
class LintOwnAddressTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void finds_data();
    void finds();
    void findsAServerThatIsGone();
    void findsASlowAnswer();
    void asksOnlyIfToldTo();
    void showsNoPassword();

private:
    vx::FindingList lintOwn(const QString& rule, const QString& path = "/c.xml");

    QScopedPointer<vx::UpdateServer> m_server;
};

namespace {

vx::ServedReply reply(int status, const QByteArray& field, const QByteArray& value)
{
    vx::ServedReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "text/xml; charset=utf-8"}, {field, value}};
    reply.body = "<softwareList/>";
    return reply;
}

} // namespace

void LintOwnAddressTest::init()
{
    m_server.reset(new vx::UpdateServer);
    m_server->setReply("/c.xml", reply(200, "X-Nothing", "here"));
    QVERIFY(m_server->start());
}

void LintOwnAddressTest::cleanup()
{
    m_server.reset();
}

vx::FindingList LintOwnAddressTest::lintOwn(const QString& rule, const QString& path)
{
    vx::LintOptions options = clientOptions();
    options.rules = QStringList{rule};
    options.checkUrls = true;
    options.ownAddress = m_server->url(path);
    return lint(soundCatalogue(), options);
}

void LintOwnAddressTest::finds_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("sentence");
    const QByteArray location = "Location";
    const QByteArray whole = "http://127.0.0.1:%1/c.xml";
    QTest::newRow("sound") << 200 << location << QByteArray() << "own-address"
                           << "";
    QTest::newRow("sound type") << 200 << location << QByteArray() << "own-answer"
                                << "";
    QTest::newRow("302") << 302 << location << whole << "own-address"
                         << "";
    QTest::newRow("307") << 307 << location << whole << "own-address"
                         << "";
    QTest::newRow("308") << 308 << location << whole << "own-address"
                         << "status 308 points to http://127.0.0.1:";
    QTest::newRow("relative") << 301 << location << QByteArray("/c.xml") << "own-address"
                              << "the redirect to \"/c.xml\" is not to a whole address";
    QTest::newRow("file") << 301 << location << QByteArray("file:///etc/hostname") << "own-address"
                          << "leads away from the network";
    QTest::newRow("circle") << 302 << location << QByteArray("http://127.0.0.1:%1/old.xml")
                            << "own-address"
                            << "more than 20 redirects";
    QTest::newRow("404") << 404 << location << QByteArray() << "own-address"
                         << "the status is 404";
    QTest::newRow("204") << 204 << location << QByteArray() << "own-address"
                         << "the status is 204";
    QTest::newRow("brotli") << 200 << QByteArray("Content-Encoding") << QByteArray("br")
                            << "own-address"
                            << "encoded as \"br\", which was not asked for";
    QTest::newRow("type") << 200 << QByteArray("Content-Type") << QByteArray("text/html")
                          << "own-answer"
                          << "is served as \"text/html\"";
}

void LintOwnAddressTest::finds()
{
    QFETCH(int, status);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    QFETCH(QString, rule);
    QFETCH(QString, sentence);
    vx::ServedReply answer =
        reply(status, field, value.replace("%1", QByteArray::number(m_server->port())));
    if (field == "Content-Type") {
        answer.headers.removeFirst();
    }
    m_server->setReply("/old.xml", answer);
    const vx::FindingList findings = lintOwn(rule, "/old.xml");
    QCOMPARE(findings.size(), sentence.isEmpty() ? 0 : 1);
    if (!findings.isEmpty()) {
        QVERIFY2(findings.first().sentence.contains(sentence),
                 qPrintable(findings.first().sentence));
        QCOMPARE(findings.first().rule, rule);
    }
}

void LintOwnAddressTest::findsAServerThatIsGone()
{
    const QUrl url = m_server->url("/c.xml");
    m_server->stop();
    vx::LintOptions options = clientOptions();
    options.rules = QStringList{"own-address"};
    options.checkUrls = true;
    options.ownAddress = url;
    QCOMPARE(lint(soundCatalogue(), options).size(), 1);
}

void LintOwnAddressTest::findsASlowAnswer()
{
    vx::ServedReply slow = reply(200, "X-Nothing", "here");
    slow.delayMs = 5200;
    m_server->setReply("/c.xml", slow);
    const vx::FindingList findings = lintOwn("own-answer");
    QCOMPARE(findings.size(), 1);
    QVERIFY(findings.first().sentence.contains("The last byte came after 5 s"));
}

void LintOwnAddressTest::asksOnlyIfToldTo()
{
    vx::LintOptions options = clientOptions();
    options.rules = QStringList{"own-address", "own-answer"};
    options.ownAddress = m_server->url("/c.xml");
    lint(soundCatalogue(), options);
    options.checkUrls = true;
    options.ownAddress = QUrl();
    lint(soundCatalogue(), options);
    QVERIFY(m_server->requests().isEmpty());
}

void LintOwnAddressTest::showsNoPassword()
{
    m_server->setReply("/c.xml", reply(308, "Location", "https://me:secret@example.com/c.xml"));
    const vx::FindingList findings = lintOwn("own-address");
    QCOMPARE(findings.size(), 1);
    QVERIFY(findings.first().sentence.contains("https://example.com/c.xml"));
}

VX_TEST_MAIN(LintOwnAddressTest)
#include "tst_LintOwnAddress.moc"
