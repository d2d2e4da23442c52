// The log that a real client has written, as its user can send it by mail: the workbench must tell
// from it what the last check did.
#include <QtTest>

#include <QJsonArray>
#include <QJsonObject>

#include "tests/client/ClientFixture.h"
#include "tests/support/TestMain.h"
#include "tests/tools/update-catalogue/WorkbenchRun.h"
#include "tools/signing/SigningKey.h"
#include "trust/UpdateTrust.h"

using namespace vx;
using namespace vx::test;

namespace {

const QDateTime someDay(QDate(2026, 11, 20), QTime(10, 20, 30));

QString storePath()
{
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
        .fileName();
}

QJsonObject lastCheck(const WorkbenchRun& run)
{
    return run.json()["log"]["lastCheck"].toObject();
}

QString firstReason(const WorkbenchRun& run)
{
    return lastCheck(run)["reasons"].toArray().at(0).toString();
}

/** An answer to the check of @p fixture without a body, or with @p body. */
void serve(ClientFixture& fixture, int status, const QByteArray& body = QByteArray())
{
    ServedReply reply;
    reply.status = status;
    reply.body = body;
    fixture.server.setReply("/", reply);
}

QStringList explainArguments(const QStringList& more)
{
    return QStringList{"explain", "--json"} + more;
}

} // namespace

class ExplainLogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tellsTheOutcome_data();
    void tellsTheOutcome();
    void tellsOfRedirects();
    void tellsOfATimeout();
    void tellsOfARefusal();
    void tellsOfTheSchedule();
    void tellsOfChecksThatAreOff();
    void tellsOfFailuresAlone();
    void tellsOfACheckWithoutAnEnd();
    void readsLogsOfOthers();
    void comparesLogAndStore();
    void unreadableLogs_data();
    void unreadableLogs();
    void keepsPasswordsAndLines();

private:
    /** What the log of @p fixture is made out to say. */
    WorkbenchRun explainLog(const ClientFixture& fixture, const QStringList& more = {});

    std::unique_ptr<QTemporaryDir> m_folder;
};

void ExplainLogTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
}

WorkbenchRun ExplainLogTest::explainLog(const ClientFixture& fixture, const QStringList& more)
{
    QByteArray text;
    for (const QString& line : fixture.log.allLines()) {
        text += line.mid(2).toLatin1() + '\n';
    }
    return runWorkbench(explainArguments({"--log", writeFile(m_folder->path(), "a.log", text)}) +
                        more);
}

void ExplainLogTest::tellsTheOutcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("exitCode");

    const PackageFields old = changed(applicationPackage(), {{"release", "0.5"}});
    QTest::newRow("available") << 200 << catalogueXml({applicationPackage()}) << "update-available"
                               << QString() << 0;
    QTest::newRow("up to date") << 200 << catalogueXml({old}) << "up-to-date" << QString() << 0;
    QTest::newRow("empty catalogue") << 200 << catalogueXml({}) << "no-package" << QString() << 1;
    QTest::newRow("sign-in page") << 200 << QByteArray("<html>sign in</html>") << "no-package"
                                  << "the answer is a web page" << 1;
    QTest::newRow("no XML") << 200 << QByteArray("<softwareList><package>") << "no-package"
                            << "the answer is no well-formed XML" << 1;
    QTest::newRow("not found") << 404 << QByteArray("gone") << "failed"
                               << "answered with status 404" << 1;
}

void ExplainLogTest::tellsTheOutcome()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    QFETCH(QString, reason);
    QFETCH(int, exitCode);

    ClientFixture fixture;
    fixture.start();
    serve(fixture, status, body);
    // The check before the last one must not be taken for it.
    fixture.client().performUpdateCheck(QUrl("nowhere:"));
    QTRY_VERIFY(!fixture.client().requestTimer()->isActive());
    QVERIFY(fixture.check());
    const WorkbenchRun run = explainLog(fixture);
    QCOMPARE(run.json()["log"]["checks"].toInt(), 2);
    QCOMPARE(lastCheck(run)["outcome"].toString(), outcome);
    QVERIFY2(firstReason(run).contains(reason), qPrintable(run.output));
    QCOMPARE(firstReason(run).isEmpty(), reason.isEmpty());
    QCOMPARE(lastCheck(run)["asked"].toArray(), QJsonArray{fixture.server.url().toString()});
    QCOMPARE(lastCheck(run)["time"].toString().size(), 23);
    QCOMPARE(lastCheck(run)["schedule"].toString(), QString());
    QCOMPARE(run.json()["log"]["notes"].toArray(), QJsonArray());
    QCOMPARE(run.exitCode, exitCode);
}

void ExplainLogTest::tellsOfRedirects()
{
    ClientFixture fixture;
    fixture.start();
    ServedReply redirect;
    redirect.status = 302;
    const QString target = fixture.server.url("/b.xml").toString();
    redirect.headers.append(qMakePair(QByteArray("Location"), target.toLatin1()));
    fixture.server.setReply("/", redirect);
    ServedReply gone;
    gone.status = 410;
    fixture.server.setReply("/b.xml", gone);
    fixture.client().checkForUpdate();
    QTRY_COMPARE(fixture.log.count(3, "Timeout occurred requesting update server!"), 1);

    const WorkbenchRun run = explainLog(fixture);
    QCOMPARE(run.json()["log"]["checks"].toInt(), 1);
    const QJsonArray asked{fixture.server.url().toString(), target};
    QCOMPARE(lastCheck(run)["asked"].toArray(), asked);
    QCOMPARE(lastCheck(run)["outcome"].toString(), QString("failed"));
    QVERIFY(firstReason(run).contains("410"));
}

void ExplainLogTest::tellsOfATimeout()
{
    ClientFixture fixture;
    fixture.start();
    fixture.client().checkForUpdate();
    fixture.client().call("requestTimeout");
    const WorkbenchRun run = explainLog(fixture);
    QCOMPARE(lastCheck(run)["outcome"].toString(), QString("timed-out"));
    QVERIFY2(firstReason(run).contains("did not send the whole answer within 15 s"),
             qPrintable(run.output));
    QCOMPARE(run.exitCode, 1);
}

void ExplainLogTest::tellsOfARefusal()
{
    QVERIFY(UpdateTrust::requireSignatures({SigningKey::generate().publicKey()}));
    ClientFixture fixture;
    fixture.start();
    fixture.offer({applicationPackage()});
    const bool ended = fixture.check();
    UpdateTrust::acceptUnsigned();
    QVERIFY(ended);
    const WorkbenchRun run = explainLog(fixture);
    QCOMPARE(lastCheck(run)["outcome"].toString(), QString("refused"));
    QVERIFY2(!firstReason(run).isEmpty(), qPrintable(run.output));
    QVERIFY(!firstReason(run).contains("refused:"));
}

void ExplainLogTest::tellsOfTheSchedule()
{
    ClientFixture fixture;
    SoftwareUpdateSettings record = fixture.start().record();
    record.updateInterval = 1;
    record.lastCheck = someDay.addYears(-1);
    fixture.client().store(record);
    fixture.client().call("queryLastUpdate");
    QTRY_VERIFY(!fixture.client().requestTimer()->isActive());
    const WorkbenchRun run = explainLog(fixture);
    QCOMPARE(lastCheck(run)["schedule"].toString(), QString("daily"));
    QCOMPARE(run.json()["log"]["notes"].toArray(), QJsonArray());
}

void ExplainLogTest::tellsOfChecksThatAreOff()
{
    ClientFixture fixture;
    fixture.start();
    QVERIFY(fixture.check());
    SoftwareUpdateSettings record = fixture.client().record();
    record.updateInterval = 2;
    record.doUpdateCheck = false;
    record.lastCheck = someDay.addYears(-1);
    fixture.client().store(record);
    fixture.client().call("queryLastUpdate");
    const WorkbenchRun run = explainLog(fixture);
    QCOMPARE(run.json()["log"]["checks"].toInt(), 1);
    QCOMPARE(lastCheck(run)["schedule"].toString(), QString());
    QVERIFY2(run.json()["log"]["notes"][0].toString().contains("as checks are switched off"),
             qPrintable(run.output));
}

void ExplainLogTest::tellsOfFailuresAlone()
{
    ClientFixture fixture;
    fixture.start();
    serve(fixture, 503);
    Log::instance().setLogLevel(Log::Failure);
    QVERIFY(fixture.check());
    QVERIFY(fixture.check());
    const WorkbenchRun run = explainLog(fixture);
    QCOMPARE(run.json()["log"]["checks"].toInt(), 2);
    QCOMPARE(lastCheck(run)["outcome"].toString(), QString("failed"));
    QCOMPARE(lastCheck(run)["asked"].toArray(), QJsonArray());
    QVERIFY(firstReason(run).contains("503"));
    QVERIFY2(run.json()["log"]["notes"][0].toString().contains("failures alone"),
             qPrintable(run.output));
}

void ExplainLogTest::tellsOfACheckWithoutAnEnd()
{
    ClientFixture fixture;
    fixture.start();
    fixture.client().checkForUpdate();
    const WorkbenchRun run = explainLog(fixture);
    QCOMPARE(lastCheck(run)["outcome"].toString(), QString("unfinished"));
    QCOMPARE(run.exitCode, 1);
}

void ExplainLogTest::readsLogsOfOthers()
{
    // Another prefix, another end of line, lines of others, one that never ends, and a log that
    // begins behind the request.
    const QByteArray text =
        "I/20.11. SoftwareUpdateClient::queryLastUpdate() -> daily update fired\r\n"
        "I/20.11. SoftwareUpdateClient::evaluateServerResponse() -> update available\r\n" +
        QByteArray(200000, 'x') +
        "SoftwareUpdateClient::performUpdateCheck() -> http://x.example.com/\r\n"
        "I/20.11. SoftwareUpdateClient::performUpdateCheck() -> http://h.example.com/\r\n"
        "window: SoftwareUpdateClient is on the way\r\n"
        "I/20.11. SoftwareUpdateClient::evaluateServerResponse() -> product is up-to-date \r\n"
        "I/20.11. SoftwareUpdateClient::productUpToDate() -> product is up to date!";
    const WorkbenchRun run =
        runWorkbench(explainArguments({"--log", writeFile(m_folder->path(), "b.log", text)}));
    QCOMPARE(run.json()["log"]["checks"].toInt(), 2);
    QCOMPARE(lastCheck(run)["outcome"].toString(), QString("up-to-date"));
    QCOMPARE(lastCheck(run)["asked"].toArray(), QJsonArray{"http://h.example.com/"});
    QCOMPARE(lastCheck(run)["line"].toInt(), 4);
    QCOMPARE(lastCheck(run)["time"].toString(), QString());
    QCOMPARE(run.json()["log"]["notes"].toArray(), QJsonArray());

    const QByteArray downloads = "DownloadManager::installPackage() -> trying to extract a\n";
    const WorkbenchRun none =
        runWorkbench(explainArguments({"--log", writeFile(m_folder->path(), "c.log", downloads)}));
    QCOMPARE(none.json()["log"]["checks"].toInt(), 0);
    QVERIFY(none.json()["log"]["lastCheck"].isUndefined());
    QCOMPARE(none.exitCode, 1);
}

void ExplainLogTest::comparesLogAndStore()
{
    ClientFixture fixture;
    fixture.start();
    fixture.offer({applicationPackage()});
    QVERIFY(fixture.check());
    const QStringList both{"--store", storePath()};
    QCOMPARE(explainLog(fixture, both).json()["log"]["notes"].toArray(), QJsonArray());

    SoftwareUpdateSettings record = fixture.client().record();
    record.lastCheck = record.lastCheck.addSecs(3600);
    fixture.client().store(record);
    const WorkbenchRun run = explainLog(fixture, both);
    QVERIFY2(
        run.json()["log"]["notes"][0].toString().startsWith("the store knows of a later check"),
        qPrintable(run.output));
    QVERIFY(!run.json()["store"].isUndefined());
}

void ExplainLogTest::unreadableLogs_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("of something else") << QByteArray("10:20 started\n10:21 stopped\n");
    QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0", 18);
}

void ExplainLogTest::unreadableLogs()
{
    QFETCH(QByteArray, content);

    const QString file = writeFile(m_folder->path(), "a.log", content);
    const WorkbenchRun run = runWorkbench({"explain", "--log", file});
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(
        run.errors.startsWith("update-catalogue: " + file + ": holds no line of the update client"),
        qPrintable(run.errors));
    QCOMPARE(run.errors.count('\n'), 1);
}

void ExplainLogTest::keepsPasswordsAndLines()
{
    const QByteArray store = "[General]\nproduct=a\nserverURL=http://u:secret@h.example.com/\n"
                             "versionNumber=1.0\\n\\x1b[31mred\n";
    const QByteArray log = "SoftwareUpdateClient::performUpdateCheck() -> "
                           "http://u:secret@h.example.com/\x1b[31m\n";
    const QStringList arguments{"--store", writeFile(m_folder->path(), "a.conf", store), "--log",
                                writeFile(m_folder->path(), "a.log", log)};
    const WorkbenchRun plain = runWorkbench(QStringList{"explain"} + arguments);
    QVERIFY2(!plain.output.contains("secret"), qPrintable(plain.output));
    QVERIFY(!plain.output.contains('\x1b'));
    QVERIFY(plain.output.contains("u@h.example.com"));
    QVERIFY(!runWorkbench(explainArguments(arguments)).output.contains("secret"));
}

VX_TEST_MAIN(ExplainLogTest)
#include "tst_ExplainLog.moc"
