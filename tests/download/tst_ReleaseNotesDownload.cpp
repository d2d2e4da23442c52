#include <QtTest>

#include "tests/download/EngineEvents.h"
#include "tests/download/EngineProbe.h"
#include "tests/download/ProxyRoad.h"
#include "tests/support/TestMain.h"

using namespace vx;
using namespace vx::test;

class ReleaseNotesDownloadTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyUrlIsAnsweredAtOnce();
    void textIsDelivered();
    void charsetIsHeeded();
    void onlyStatus200GivesText_data();
    void onlyStatus200GivesText();
    void unreachableHostGivesNoText();
    void comesFromPort80_data();
    void comesFromPort80();
    void comesThroughTheProxyOfTheServer();
    void requestedUrlIsNamedAfterARedirect();
    void severalAtOnce();
    void updateServerStays();

private:
    QScopedPointer<ProxyRoad> m_road;
    QScopedPointer<EngineProbe> m_engine;
    QScopedPointer<EngineEvents> m_events;
};

void ReleaseNotesDownloadTest::init()
{
    m_road.reset(new ProxyRoad);
    m_road->serve("/notes.html", "New and fixed");
    m_engine.reset(new EngineProbe(ProxyRoad::updateServer()));
    m_events.reset(new EngineEvents(m_engine.data()));
}

void ReleaseNotesDownloadTest::cleanup()
{
    m_engine.reset();
    m_road.reset();
}

void ReleaseNotesDownloadTest::emptyUrlIsAnsweredAtOnce()
{
    m_engine->downloadReleaseNotes(QUrl());
    QCOMPARE(m_events->list, QStringList("releaseNotesDownloaded  ''"));
    QVERIFY(!m_engine->isQueryBusy());
    QVERIFY(m_road->server.requests().isEmpty());
}

void ReleaseNotesDownloadTest::textIsDelivered()
{
    m_engine->downloadReleaseNotes(QUrl("http://files.example.com/notes.html"));
    QVERIFY(m_engine->isQueryBusy());
    QCOMPARE(m_events->list, QStringList());
    QTRY_COMPARE(m_events->list,
                 QStringList("releaseNotesDownloaded http://files.example.com/notes.html "
                             "'New and fixed'"));
}

void ReleaseNotesDownloadTest::charsetIsHeeded()
{
    ServedReply reply;
    reply.headers << qMakePair(QByteArray("Content-Type"),
                               QByteArray("text/html; charset=ISO-8859-1"));
    reply.body = "f\xfcr";
    m_road->server.setReply("/latin", reply);
    m_engine->downloadReleaseNotes(QUrl("http://files.example.com/latin"));
    QTRY_COMPARE(m_events->list.size(), 1);
    QVERIFY(m_events->list.first().endsWith(QString::fromUtf8("'f\xc3\xbcr'")));
}

void ReleaseNotesDownloadTest::onlyStatus200GivesText_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("200") << 200 << "text";
    for (const int status : {201, 202, 203, 206, 304, 400, 404, 410, 500, 503}) {
        QTest::newRow(qPrintable(QString::number(status))) << status << "";
    }
}

void ReleaseNotesDownloadTest::onlyStatus200GivesText()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    m_road->serve("/n", "text", status);
    m_engine->downloadReleaseNotes(QUrl("http://files.example.com/n"));
    QTRY_COMPARE(
        m_events->list,
        QStringList(
            QStringLiteral("releaseNotesDownloaded http://files.example.com/n '%1'").arg(text)));
}

void ReleaseNotesDownloadTest::unreachableHostGivesNoText()
{
    m_road->server.stop();
    m_engine->downloadReleaseNotes(QUrl("http://files.example.com/n"));
    QTRY_COMPARE(m_events->list,
                 QStringList("releaseNotesDownloaded http://files.example.com/n ''"));
}

void ReleaseNotesDownloadTest::comesFromPort80_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("port") << "http://files.example.com:8080/notes.html";
    QTest::newRow("https") << "https://files.example.com/notes.html";
    QTest::newRow("user") << "http://me:secret@files.example.com/notes.html";
}

// The URL named at the end is the one that was asked.
void ReleaseNotesDownloadTest::comesFromPort80()
{
    QFETCH(QString, url);
    m_engine->downloadReleaseNotes(QUrl(url));
    QTRY_COMPARE(m_events->list,
                 QStringList("releaseNotesDownloaded http://files.example.com/notes.html "
                             "'New and fixed'"));
    QCOMPARE(m_road->server.requests().last().target,
             QByteArray("http://files.example.com/notes.html"));
}

void ReleaseNotesDownloadTest::comesThroughTheProxyOfTheServer()
{
    m_road->serveOnly(*m_engine);
    m_engine->downloadReleaseNotes(QUrl("http://files.example.com/notes.html"));
    QTRY_COMPARE(m_events->list,
                 QStringList("releaseNotesDownloaded http://files.example.com/notes.html "
                             "'New and fixed'"));
    QCOMPARE(m_road->server.requests().value(0).target,
             QByteArray("http://files.example.com/notes.html"));
}

void ReleaseNotesDownloadTest::requestedUrlIsNamedAfterARedirect()
{
    ServedReply reply;
    reply.status = 302;
    reply.headers << qMakePair(QByteArray("Location"),
                               QByteArray("http://other.example.com/notes.html"));
    m_road->server.setReply("/moved", reply);
    m_engine->downloadReleaseNotes(QUrl("http://files.example.com/moved"));
    QTRY_COMPARE(m_events->list,
                 QStringList("releaseNotesDownloaded http://files.example.com/moved "
                             "'New and fixed'"));
}

void ReleaseNotesDownloadTest::severalAtOnce()
{
    for (int i = 0; i < 6; ++i) {
        m_road->serve(QStringLiteral("/%1").arg(i), QByteArray::number(i));
        m_engine->downloadReleaseNotes(QUrl(QStringLiteral("http://h%1.example.com/%1").arg(i)));
    }
    QTRY_COMPARE(m_events->list.size(), 6);
    m_events->list.sort();
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(m_events->list.at(i),
                 QStringLiteral("releaseNotesDownloaded http://h%1.example.com/%1 '%1'").arg(i));
    }
}

void ReleaseNotesDownloadTest::updateServerStays()
{
    m_engine->downloadReleaseNotes(QUrl("http://files.example.com/notes.html"));
    QCOMPARE(m_engine->server().server.address, QString("updates.example.com"));
    QTRY_COMPARE(m_events->list.size(), 1);
    m_engine->queryUpdate();
    QTRY_COMPARE(m_events->count("queryFinished"), 1);
    QCOMPARE(m_road->server.requests().last().host, QByteArray("updates.example.com"));
}

VX_TEST_MAIN(ReleaseNotesDownloadTest)
#include "tst_ReleaseNotesDownload.moc"
