#include <QtTest>

#include <unistd.h>

#include "tests/download/EngineEvents.h"
#include "tests/download/EngineOwner.h"
#include "tests/download/EngineProbe.h"
#include "tests/download/ProxyRoad.h"
#include "tests/download/RequestWatch.h"
#include "tests/support/TestMain.h"

using namespace vx;
using namespace vx::test;

namespace {

const QByteArray content = QByteArray("0123456789abcdef").repeated(4096);

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

/** An address of the loopback network that no other test program uses at the moment. */
QString ownLoopbackAddress()
{
    const int id = static_cast<int>(getpid());
    return QStringLiteral("127.80.%1.%2").arg((id >> 8) & 0xff).arg((id & 0xff) | 1);
}

} // namespace

class PackageDownloadTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eventsComeInOrder();
    void comesFromPort80ThroughTheProxy_data();
    void comesFromPort80ThroughTheProxy();
    void comesFromPort80Directly();
    void comesThroughTheProxyOfTheServer();
    void sizeOnDiskDecides_data();
    void sizeOnDiskDecides();
    void statusOnlyExplainsAShortFile_data();
    void statusOnlyExplainsAShortFile();
    void localFileIsSetInTheSignalAlone();
    void formerContentIsReplaced();
    void partialFileStays();
    void fileAndRecordAreFreed();
    void unknownSizeNeverEnds();
    void emptyEngineReportsOnlyTheEnd();
    void clientStaysSetToTheDownloadHost();
    void nextQueryGoesToItsServer();
    void severalAtOnceEndEach();
    void busyUntilTheEnd();
    void namesKeepBlanksAndLetters();
    void progressIsPassedOn();
    void mayBeDeletedByItsSlot_data();
    void mayBeDeletedByItsSlot();

private:
    QString path(const QString& name) const { return m_folder->filePath(name); }

    QScopedPointer<ProxyRoad> m_road;
    QScopedPointer<QTemporaryDir> m_folder;
    QScopedPointer<EngineProbe> m_engine;
    QScopedPointer<EngineEvents> m_events;
};

void PackageDownloadTest::init()
{
    m_road.reset(new ProxyRoad);
    m_road->serve("/camera.zip", content);
    m_folder.reset(new QTemporaryDir);
    m_engine.reset(new EngineProbe(ProxyRoad::updateServer()));
    m_events.reset(new EngineEvents(m_engine.data()));
}

void PackageDownloadTest::cleanup()
{
    m_engine.reset();
    m_road.reset();
}

void PackageDownloadTest::eventsComeInOrder()
{
    m_engine->startDownload(packageAt("http://files.example.com/camera.zip", content.size()),
                            path("a.zip"));
    QTRY_COMPARE(m_events->list.size(), 3);
    QCOMPARE(m_events->list, QStringList({"downloadStarted camera a.zip",
                                          "downloadSuccess camera a.zip", "downloadSuccess"}));
    QCOMPARE(m_events->fileName, path("a.zip"));
    QCOMPARE(contentOf(path("a.zip")), content);
}

void PackageDownloadTest::comesFromPort80ThroughTheProxy_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("plain") << "http://files.example.com/a/camera.zip"
                           << QByteArray("http://files.example.com/a/camera.zip");
    QTest::newRow("port") << "http://files.example.com:8080/camera.zip"
                          << QByteArray("http://files.example.com/camera.zip");
    QTest::newRow("https") << "https://files.example.com/camera.zip"
                           << QByteArray("http://files.example.com/camera.zip");
    QTest::newRow("https and port") << "https://files.example.com:443/camera.zip"
                                    << QByteArray("http://files.example.com/camera.zip");
    QTest::newRow("ftp") << "ftp://files.example.com:21/camera.zip"
                         << QByteArray("http://files.example.com/camera.zip");
    QTest::newRow("user and query") << "http://me:secret@files.example.com/camera.zip?key=1#top"
                                    << QByteArray("http://files.example.com/camera.zip");
    QTest::newRow("encoded") << "http://files.example.com/a%20b/c%2Fd.zip"
                             << QByteArray("http://files.example.com/a%20b/c%2Fd.zip");
    QTest::newRow("letters") << QString::fromUtf8("http://files.example.com/\xc3\xa4 b.zip")
                             << QByteArray("http://files.example.com/%C3%A4%20b.zip");
}

void PackageDownloadTest::comesFromPort80ThroughTheProxy()
{
    QFETCH(QString, url);
    m_road->server.setHandler([](const ServedRequest&) {
        ServedReply reply;
        reply.body = content;
        return reply;
    });
    m_engine->startDownload(packageAt(url, content.size()), path("a.zip"));
    QTRY_COMPARE(m_events->count("downloadSuccess"), 2);
    QCOMPARE(m_road->server.requests().size(), 1);
    QTEST(m_road->server.requests().first().target, "target");
    QCOMPARE(m_road->server.requests().first().host, QByteArray("files.example.com"));
}

// Only who may open port 80 can serve there; for everybody else the proxy stands in its place.
void PackageDownloadTest::comesFromPort80Directly()
{
    UpdateServer server;
    const QString address = ownLoopbackAddress();
    const bool allowed = server.start(address, 80);
    EngineProbe engine;
    if (!allowed) {
        qInfo("port 80 may not be opened here; fetching through the proxy instead");
        engine.server().proxyPreference = HttpHost::GlobalProxy;
    }
    ServedReply reply;
    reply.body = content;
    server.setReply("/camera.zip", reply);
    const EngineEvents events(&engine);
    engine.startDownload(
        packageAt(QStringLiteral("https://%1:8443/camera.zip").arg(address), content.size()),
        path("a.zip"));
    QTRY_COMPARE(events.count("downloadSuccess"), 2);
    QCOMPARE(contentOf(path("a.zip")), content);
    QCOMPARE(server.requests().size(), allowed ? 1 : 0);
    QCOMPARE(m_road->server.requests().size(), allowed ? 0 : 1);
}

void PackageDownloadTest::comesThroughTheProxyOfTheServer()
{
    m_road->serveOnly(*m_engine);
    m_engine->startDownload(packageAt("http://files.example.com/camera.zip", content.size()),
                            path("a.zip"));
    QTRY_COMPARE(m_events->count("downloadSuccess"), 2);
    QCOMPARE(contentOf(path("a.zip")), content);
    QCOMPARE(m_road->server.requests().value(0).target,
             QByteArray("http://files.example.com/camera.zip"));
}

void PackageDownloadTest::sizeOnDiskDecides_data()
{
    QTest::addColumn<quint64>("expected");
    QTest::addColumn<bool>("success");
    const auto size = static_cast<quint64>(content.size());
    QTest::newRow("exact") << size << true;
    QTest::newRow("one byte less than expected") << size + 1 << false;
    QTest::newRow("one byte more than expected") << size - 1 << true;
    QTest::newRow("much more than expected") << quint64(1) << true;
    QTest::newRow("above the signed range") << (quint64(1) << 63) << false;
    QTest::newRow("the largest number") << ~quint64(0) << false;
}

void PackageDownloadTest::sizeOnDiskDecides()
{
    QFETCH(quint64, expected);
    QFETCH(bool, success);
    m_engine->startDownload(
        packageAt("http://files.example.com/camera.zip", static_cast<quintptr>(expected)),
        path("a.zip"));
    QTRY_COMPARE(m_events->list.size(), 3);
    const QStringList good{"downloadSuccess camera a.zip", "downloadSuccess"};
    const QStringList bad{"downloadFailure camera a.zip", "downloadFailure 200"};
    QCOMPARE(m_events->list.mid(1), success ? good : bad);
    QCOMPARE(contentOf(path("a.zip")), content);
}

void PackageDownloadTest::statusOnlyExplainsAShortFile_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("lastEvent");
    QTest::newRow("404 with a long page") << 404 << 500 << "downloadSuccess";
    QTest::newRow("500 with a long page") << 500 << 100 << "downloadSuccess";
    QTest::newRow("404 with a short page") << 404 << 99 << "downloadFailure 404";
    QTest::newRow("503 without a page") << 503 << 0 << "downloadFailure 503";
    QTest::newRow("200 and short") << 200 << 99 << "downloadFailure 200";
    QTest::newRow("206 and enough") << 206 << 100 << "downloadSuccess";
}

void PackageDownloadTest::statusOnlyExplainsAShortFile()
{
    QFETCH(int, status);
    QFETCH(int, length);
    m_road->serve("/camera.zip", content.left(length), status);
    m_engine->startDownload(packageAt("http://files.example.com/camera.zip", 100), path("a.zip"));
    QTRY_COMPARE(m_events->list.size(), 3);
    QTEST(m_events->list.last(), "lastEvent");
    QCOMPARE(contentOf(path("a.zip")).size(), length);
}

void PackageDownloadTest::localFileIsSetInTheSignalAlone()
{
    PackageInfo own = packageAt("http://files.example.com/camera.zip", content.size());
    own.localFile = "/former/place.zip";
    own.comment = "kept";
    m_engine->startDownload(own, path("a.zip"));
    QCOMPARE(m_events->package.localFile, QString("/former/place.zip"));
    QTRY_COMPARE(m_events->list.size(), 3);
    QCOMPARE(m_events->package.localFile, path("a.zip"));
    QCOMPARE(m_events->package.localFile, m_events->fileName);
    QCOMPARE(m_events->package.comment, QString("kept"));
    QCOMPARE(own.localFile, QString("/former/place.zip"));

    // A short download leaves it as it was.
    own.fileSize += 1;
    m_engine->startDownload(own, path("b.zip"));
    QTRY_COMPARE(m_events->list.size(), 6);
    QCOMPARE(m_events->package.localFile, QString("/former/place.zip"));
}

void PackageDownloadTest::formerContentIsReplaced()
{
    QFile former(path("a.zip"));
    QVERIFY(former.open(QIODevice::WriteOnly));
    former.write(QByteArray(content.size() * 2, 'x'));
    former.close();
    m_engine->startDownload(packageAt("http://files.example.com/camera.zip", content.size()),
                            path("a.zip"));
    QTRY_COMPARE(m_events->count("downloadSuccess"), 2);
    QCOMPARE(contentOf(path("a.zip")), content);
}

void PackageDownloadTest::partialFileStays()
{
    m_road->serveFault("/camera.zip", content, ServedReply::CloseEarly, 30000);
    m_engine->startDownload(packageAt("http://files.example.com/camera.zip", content.size()),
                            path("a.zip"));
    QTRY_COMPARE(m_events->count("downloadFailure"), 2);
    QCOMPARE(m_events->list.last(), QString("downloadFailure 200"));
    QCOMPARE(contentOf(path("a.zip")), content.left(30000));
}

void PackageDownloadTest::fileAndRecordAreFreed()
{
    const RequestWatch watch(m_engine.data());
    m_engine->startDownload(packageAt("http://files.example.com/camera.zip", content.size()),
                            path("a.zip"));
    m_engine->startDownload(packageAt("http://files.example.com/missing.zip", 1 << 20),
                            path("b.zip"));
    QCOMPARE(watch.requests.size(), 2);
    QVERIFY(watch.files.first()->isOpen());
    QTRY_COMPARE(m_events->count("downloadSuccess") + m_events->count("downloadFailure"), 4);
    QVERIFY(watch.allFreed());
}

// Such a package counts as no download, so that nothing ends it; the engine keeps what it holds.
void PackageDownloadTest::unknownSizeNeverEnds()
{
    const RequestWatch watch(m_engine.data());
    m_engine->startDownload(packageAt("http://files.example.com/camera.zip", 0), path("a.zip"));
    QVERIFY(m_engine->isQueryBusy());
    QTRY_VERIFY(!m_engine->isQueryBusy());
    QCOMPARE(m_events->list, QStringList());
    QCOMPARE(watch.requests.size(), 1);
    QVERIFY(!watch.files.first().isNull());
    QVERIFY(watch.files.first()->isOpen());
    const RequestPtr request = watch.requests.first();
    QCOMPARE(request->responseDevice, static_cast<QIODevice*>(watch.files.first()));
    QVERIFY(request->userData != nullptr);
    // Who holds the request can free both; nobody else ever does.
    delete static_cast<DownloadManager::RequestData*>(request->userData);
    delete watch.files.first();
}

void PackageDownloadTest::emptyEngineReportsOnlyTheEnd()
{
    EngineProbe engine;
    engine.server().proxyPreference = HttpHost::GlobalProxy;
    const EngineEvents events(&engine);
    engine.startDownload(packageAt("http://files.example.com/camera.zip", content.size()),
                         path("a.zip"));
    QTRY_COMPARE(events.list.size(), 2);
    QCOMPARE(events.list, QStringList({"downloadSuccess camera a.zip", "downloadSuccess"}));
    QVERIFY(events.progress.isEmpty());
}

void PackageDownloadTest::clientStaysSetToTheDownloadHost()
{
    const auto addressOfX = [this] {
        return m_engine->httpClient.prepareGet("/x", {}, nullptr, nullptr, nullptr, {})
            ->requestUrls.value(0);
    };
    m_engine->startDownload(packageAt("https://files.example.com:8443/camera.zip", content.size()),
                            path("a.zip"));
    QCOMPARE(addressOfX(), QUrl("http://files.example.com/x"));
    QTRY_COMPARE(m_events->count("downloadSuccess"), 2);
    QCOMPARE(addressOfX(), QUrl("http://files.example.com/x"));
}

void PackageDownloadTest::nextQueryGoesToItsServer()
{
    m_engine->startDownload(packageAt("http://files.example.com/camera.zip", content.size()),
                            path("a.zip"));
    QCOMPARE(m_engine->server().server.address, QString("updates.example.com"));
    QTRY_COMPARE(m_events->count("downloadSuccess"), 2);
    m_road->serve("/", "<s><package name='p'/></s>");
    m_engine->queryUpdate();
    QTRY_COMPARE(m_events->count("queryFinished"), 1);
    QCOMPARE(m_events->count("packageFound [p]"), 1);
    QCOMPARE(m_road->server.requests().last().host, QByteArray("updates.example.com"));
}

void PackageDownloadTest::severalAtOnceEndEach()
{
    const int number = 8;
    for (int i = 0; i < number; ++i) {
        const QString name = QStringLiteral("/p%1.zip").arg(i);
        m_road->serve(name, content + QByteArray::number(i));
        m_engine->startDownload(packageAt("http://files.example.com" + name, content.size() + 1),
                                m_folder->path() + name);
    }
    QTRY_COMPARE(m_events->list.size(), 3 * number);
    for (int i = 0; i < number; ++i) {
        QCOMPARE(contentOf(path(QStringLiteral("p%1.zip").arg(i))),
                 content + QByteArray::number(i));
    }
}

void PackageDownloadTest::busyUntilTheEnd()
{
    QVERIFY(!m_engine->isQueryBusy());
    m_engine->startDownload(packageAt("http://files.example.com/camera.zip", 1), path("a.zip"));
    QVERIFY(m_engine->isQueryBusy());
    QTRY_VERIFY(!m_engine->isQueryBusy());
    QCOMPARE(m_events->list.last(), QString("downloadSuccess"));
}

void PackageDownloadTest::namesKeepBlanksAndLetters()
{
    const QString name = path(QString::fromUtf8("K\xc3\xa4mera \xe6\x97\xa5 %20 'x' \"y\".zip"));
    m_engine->startDownload(packageAt("http://files.example.com/camera.zip", content.size()), name);
    QTRY_COMPARE(m_events->count("downloadSuccess"), 2);
    QCOMPARE(m_events->fileName, name);
    QCOMPARE(contentOf(name), content);
}

void PackageDownloadTest::progressIsPassedOn()
{
    m_engine->startDownload(packageAt("http://files.example.com/camera.zip", content.size()),
                            path("a.zip"));
    QTRY_COMPARE(m_events->count("downloadSuccess"), 2);
    QVERIFY(!m_events->progress.isEmpty());
    QCOMPARE(m_events->progress.last(), qMakePair(int(content.size()), int(content.size())));
    for (const auto& step : qAsConst(m_events->progress)) {
        QVERIFY(step.first <= step.second);
        QCOMPARE(step.second, content.size());
    }
}

void PackageDownloadTest::mayBeDeletedByItsSlot_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<int>("size");
    const int size = content.size();
    QTest::newRow("started") << QByteArray(SIGNAL(downloadStarted(PackageInfo, QString))) << size;
    QTest::newRow("progress") << QByteArray(SIGNAL(downloadProgress(int, int))) << size;
    QTest::newRow("success with package")
        << QByteArray(SIGNAL(downloadSuccess(PackageInfo, QString))) << size;
    QTest::newRow("success") << QByteArray(SIGNAL(downloadSuccess())) << size;
    QTest::newRow("failure with package")
        << QByteArray(SIGNAL(downloadFailure(PackageInfo, QString))) << size + 1;
    QTest::newRow("failure") << QByteArray(SIGNAL(downloadFailure(int))) << size + 1;
}

void PackageDownloadTest::mayBeDeletedByItsSlot()
{
    QFETCH(QByteArray, signal);
    QFETCH(int, size);
    auto* engine = new EngineProbe(ProxyRoad::updateServer());
    const RequestWatch watch(engine);
    const EngineOwner owner(engine, signal.constData());
    engine->startDownload(
        packageAt("http://files.example.com/camera.zip", static_cast<quintptr>(size)),
        path("a.zip"));
    QTRY_VERIFY(owner.engine.isNull());
    QVERIFY(watch.allFreed());
}

VX_TEST_MAIN(PackageDownloadTest)
#include "tst_PackageDownload.moc"
