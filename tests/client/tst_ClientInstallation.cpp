#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>
#include <QtTest>

#include "dialogs/SoftwareUpdateAvailableDialog.h"
#include "host/GUIBaseUtils/DialogFlags.h"
#include "host/NodeDB/NodeDB.h"
#include "tests/client/InstallationFixture.h"
#include "tests/support/LostOnPurpose.h"
#include "tests/support/TestMain.h"

using namespace vx;
using namespace vx::test;

namespace {

const QString url = QStringLiteral("http://download.example.com/files/mini-12.msi");
const QString path = QStringLiteral("/files/mini-12.msi");
const QByteArray content(5000, 'x');
const QString rejectedLine =
    QStringLiteral("SoftwareUpdateClient::installPackage() -> user rejected installation");

ServedReply stalled()
{
    ServedReply reply;
    reply.body = content;
    reply.fault = ServedReply::Stall;
    reply.bytesBeforeFault = 1000;
    return reply;
}

void invokeInstall(TestClient& client, int row)
{
    QVERIFY(QMetaObject::invokeMethod(&client, "installPackage", Qt::DirectConnection,
                                      Q_ARG(int, row)));
}

void reportProgress(TestClient& client, int value, int total)
{
    QVERIFY(QMetaObject::invokeMethod(&client, "downloadProgress", Qt::DirectConnection,
                                      Q_ARG(int, value), Q_ARG(int, total)));
}

bool isInTemporaryFolder(const QString& file)
{
    return file.startsWith(QDir::tempPath() + '/') && !file.contains("/../");
}

} // namespace

class ClientInstallationTest : public QObject
{
    Q_OBJECT

private slots:
    void confirmation();
    void refusing_data();
    void refusing();
    void proceedingDownloads();
    void progressDialogLooks();
    void progress_data();
    void progress();
    void progressWithoutADialog();
    void successClosesBothDialogs();
    void failure_data();
    void failure();
    void failureBoxUsesParentAndFlags();
    void cancelling_data();
    void cancelling();
    void sizeUnknown();
    void rowThatIsNotThere();
    void proxyWithPassword_data();
    void proxyWithPassword();
    void addressStandsInTheLogAsItIs();
    void listClosedDuringTheDownload();
    void parentDestroyedBeforeTheBox();
    void clientDestroyedBeforeTheBox_data();
    void clientDestroyedBeforeTheBox();
    void clientDestroyedBeforeTheFailureBox();
};

void ClientInstallationTest::confirmation()
{
    InstallationFixture fixture;
    fixture.openList({url}, content.size());
    fixture.boxes.willClick("Cancel Install");
    clickInstall(0);
    QCOMPARE(fixture.boxes.seen().size(), 1);
    const SeenBox box = fixture.boxes.seen().first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QStringLiteral("Install Package"));
    QCOMPARE(box.text, QStringLiteral("After downloading the package, the installer will "
                                      "automatically exit and restart your application!"));
    QCOMPARE(box.buttons, QStringList({"Cancel Install", "Proceed"}));
    QCOMPARE(box.parent, availableDialog());
    const Qt::WindowFlags flags = sheetDialogFlags(availableDialog());
    QCOMPARE(box.flags & flags, flags);
    QVERIFY(box.modal);
}

void ClientInstallationTest::refusing_data()
{
    QTest::addColumn<QString>("how");
    for (const char* how : {"button", "Escape", "close"}) {
        QTest::newRow(how) << how;
    }
}

void ClientInstallationTest::refusing()
{
    QFETCH(QString, how);
    InstallationFixture fixture;
    fixture.openList({url}, content.size());
    const int requests = fixture.server.requests().size();
    if (how == "button") {
        fixture.boxes.willClick("Cancel Install");
    } else if (how == "Escape") {
        fixture.boxes.willPressEscape();
    } else {
        fixture.boxes.willClose();
    }
    clickInstall(0);
    QVERIFY(fixture.log.contains(1, rejectedLine));
    QVERIFY(fixture.downloadPath().isNull());
    QVERIFY(!progressDialog());
    QVERIFY(availableDialog()->isVisible());
    QCOMPARE(fixture.server.requests().size(), requests);
}

void ClientInstallationTest::proceedingDownloads()
{
    InstallationFixture fixture;
    fixture.serve(path, content);
    fixture.openList({"http://elsewhere.example.com/other.msi", url}, content.size());
    fixture.proceedWith(1);
    QVERIFY(!fixture.log.contains(1, rejectedLine));
    const QString file = fixture.downloadPath();
    QVERIFY(fixture.log.contains(1, "SoftwareUpdateClient::downloadPackage() -> " + url + " to " +
                                        file));
    QVERIFY2(isInTemporaryFolder(file), qPrintable(file));
    QVERIFY(file.endsWith("/mini-12.msi"));
    QTRY_VERIFY(fixture.log.contains(
        1, "SoftwareUpdateClient::installMSIPackage() -> trying to run " + file));
    QFile downloaded(file);
    QVERIFY(downloaded.open(QIODevice::ReadOnly));
    QCOMPARE(downloaded.readAll(), content);
    QCOMPARE(fixture.server.requests().last().target,
             QByteArray("http://download.example.com") + path.toLatin1());
    QCOMPARE(fixture.boxes.seen().size(), 1);
}

void ClientInstallationTest::progressDialogLooks()
{
    InstallationFixture fixture;
    fixture.client().setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    fixture.serve(path, stalled());
    fixture.openList({url}, content.size());
    fixture.proceedWith(0);
    QProgressDialog* dialog = progressDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), availableDialog());
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(dialog->labelText(), QStringLiteral("Downloading package to temporary folder..."));
    QTRY_COMPARE(dialog->value(), 1000);
    QCOMPARE(dialog->minimum(), 0);
    QCOMPARE(dialog->maximum(), 5000);
    QVERIFY(availableDialog()->isVisible());
}

void ClientInstallationTest::progress_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("total");
    QTest::newRow("a part") << 3 << 10;
    QTest::newRow("busy indicator") << 3 << 0;
    QTest::newRow("largest") << 2147483646 << 2147483647;
}

void ClientInstallationTest::progress()
{
    QFETCH(int, value);
    QFETCH(int, total);
    InstallationFixture fixture;
    fixture.serve(path, stalled());
    fixture.openList({url}, content.size());
    fixture.proceedWith(0);
    QTRY_COMPARE(progressDialog()->value(), 1000);
    reportProgress(fixture.client(), value, total);
    QCOMPARE(progressDialog()->minimum(), 0);
    QCOMPARE(progressDialog()->maximum(), total);
    QCOMPARE(progressDialog()->findChild<QProgressBar*>()->maximum(), total);
    if (total > 0) {
        QCOMPARE(progressDialog()->value(), value);
    }
}

void ClientInstallationTest::progressWithoutADialog()
{
    ClientFixture fixture;
    reportProgress(fixture.start(), 1, 2);
    QVERIFY(!progressDialog());
}

void ClientInstallationTest::successClosesBothDialogs()
{
    InstallationFixture fixture;
    fixture.install("mini-12.msi", content);
    QVERIFY(progressDialog());
    QTRY_VERIFY(!availableDialog());
    QVERIFY(!progressDialog());
    QVERIFY(QFile::exists(fixture.downloadPath()));
}

void ClientInstallationTest::failure_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("served");
    QTest::addColumn<int>("reported");
    QTest::newRow("not there") << 404 << int(ServedReply::NoFault) << 100 << 404;
    QTest::newRow("server in trouble") << 503 << int(ServedReply::NoFault) << 0 << 503;
    QTest::newRow("too short") << 200 << int(ServedReply::NoFault) << 4999 << 200;
    QTest::newRow("closed early") << 200 << int(ServedReply::CloseEarly) << 5000 << 200;
    QTest::newRow("reset") << 200 << int(ServedReply::Reset) << 5000 << 200;
}

void ClientInstallationTest::failure()
{
    QFETCH(int, status);
    QFETCH(int, fault);
    QFETCH(int, served);
    QFETCH(int, reported);
    InstallationFixture fixture;
    ServedReply reply;
    reply.status = status;
    reply.body = content.left(served);
    reply.fault = static_cast<ServedReply::Fault>(fault);
    reply.bytesBeforeFault = 10;
    fixture.serve(path, reply);
    fixture.openList({url}, content.size());
    fixture.proceedWith(0);
    fixture.boxes.willDo([&fixture](QMessageBox* box) {
        // Nothing is cleared away before the user has read the text.
        reportProgress(fixture.client(), 1, 77);
        QCOMPARE(progressDialog()->maximum(), 77);
        QVERIFY(QFile::exists(fixture.downloadPath()));
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTRY_COMPARE(fixture.boxes.seen().size(), 2);
    QTRY_VERIFY(!progressDialog());

    const SeenBox box = fixture.boxes.seen().last();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Download Error"));
    QCOMPARE(box.text, QStringLiteral("Error downloading! Http status code %1").arg(reported));
    QCOMPARE(box.buttons, QStringList{"OK"});
    QCOMPARE(box.parent, nullptr);
    QVERIFY(availableDialog()->isVisible());
    QVERIFY(!QFile::exists(fixture.downloadPath()));
    QVERIFY(!fixture.downloadPath().isEmpty());
    QCOMPARE(fixture.log.lines(3).size(), 1); // the reason
}

void ClientInstallationTest::failureBoxUsesParentAndFlags()
{
    QWidget window;
    InstallationFixture fixture(&window);
    fixture.client().setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    fixture.openList({url}, content.size());
    fixture.proceedWith(0);
    QTRY_COMPARE(fixture.boxes.seen().size(), 2);
    QCOMPARE(fixture.boxes.seen().last().parent, &window);
    QVERIFY(fixture.boxes.seen().last().flags & Qt::WindowStaysOnTopHint);
    QVERIFY(!(fixture.boxes.seen().first().flags & Qt::WindowStaysOnTopHint));
}

void ClientInstallationTest::cancelling_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("button") << true;
    QTest::newRow("closing") << false;
}

void ClientInstallationTest::cancelling()
{
    QFETCH(bool, byButton);
    InstallationFixture fixture;
    fixture.serve(path, stalled());
    fixture.openList({url}, content.size());
    fixture.proceedWith(0);
    QTRY_COMPARE(progressDialog()->value(), 1000);
    QVERIFY(QFile::exists(fixture.downloadPath()));
    progressDialog()->show();
    if (byButton) {
        QTest::mouseClick(progressDialog()->findChild<QPushButton*>(), Qt::LeftButton);
    } else {
        progressDialog()->close();
    }
    QTRY_VERIFY(!progressDialog());
    QVERIFY(!QFile::exists(fixture.downloadPath()));
    QVERIFY(availableDialog()->isVisible());
    QCOMPARE(fixture.boxes.seen().size(), 1);
    QVERIFY(fixture.log.lines(3).isEmpty());

    // The path is kept, although nothing is there any more.
    fixture.client().call("abortDownload");
    QVERIFY(fixture.log.contains(
        3, "SoftwareUpdateClient::abortDownload() -> could not remove downloaded files: " +
               fixture.downloadPath()));
    fixture.serve(path, content);
    fixture.proceedWith(0);
    QTRY_VERIFY(!availableDialog());
}

void ClientInstallationTest::sizeUnknown()
{
    InstallationFixture fixture;
    fixture.serve(path, content);
    fixture.openList({url}, 0);
    {
        // Nobody is told of the end of such a download, and nobody frees it.
        const LostOnPurpose download;
        fixture.proceedWith(0);
    }
    QTRY_COMPARE(QFileInfo(fixture.downloadPath()).size(), content.size());
    QVERIFY(availableDialog()->isVisible());
    emit progressDialog()->canceled();
    QTRY_VERIFY(!progressDialog());
    QVERIFY(!QFile::exists(fixture.downloadPath()));
}

void ClientInstallationTest::rowThatIsNotThere()
{
    for (const int row : {-1, 1, 2147483647}) {
        InstallationFixture fixture;
        fixture.openList({url}, content.size());
        fixture.boxes.willClick("Proceed");
        invokeInstall(fixture.client(), row);
        QVERIFY(progressDialog());
        emit progressDialog()->canceled();
        QTRY_VERIFY(!progressDialog());
        QVERIFY(availableDialog()->isVisible());
    }
}

void ClientInstallationTest::proxyWithPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("right") << "secret" << true;
    QTest::newRow("wrong") << "mistyped" << false;
}

void ClientInstallationTest::proxyWithPassword()
{
    QFETCH(QString, password);
    QFETCH(bool, succeeds);
    InstallationFixture fixture;
    fixture.serve(path, content);
    fixture.openList({url}, content.size());
    fixture.server.setProxyPassword("user", "secret");
    NodeDB::getDB().setGlobalProxy(
        NetworkProxy(true, "127.0.0.1", fixture.server.port(), "user", password));
    fixture.proceedWith(0);
    QTRY_VERIFY(!progressDialog());
    QCOMPARE(fixture.boxes.seen().value(1).text,
             succeeds ? QString() : QStringLiteral("Error downloading! Http status code 407"));
    QCOMPARE(QFile::exists(fixture.downloadPath()), succeeds);
}

void ClientInstallationTest::addressStandsInTheLogAsItIs()
{
    InstallationFixture fixture;
    fixture.serve(path, content);
    fixture.openList({"http://user:secret@download.example.com/files/mini-12.msi"}, content.size());
    fixture.proceedWith(0);
    QTRY_VERIFY(!availableDialog());
    QVERIFY(fixture.log.lines(1).join('\n').contains(
        "http://user:secret@download.example.com/files/mini-12.msi to "));
}

void ClientInstallationTest::listClosedDuringTheDownload()
{
    InstallationFixture fixture;
    ServedReply slow;
    slow.body = content;
    slow.delayMs = 100;
    fixture.serve(path, slow);
    fixture.openList({url}, content.size());
    fixture.proceedWith(0);
    availableDialog()->reject();
    deleteDeferred();
    QVERIFY(!availableDialog());
    QVERIFY(!progressDialog());
    QTRY_VERIFY(fixture.log.contains(1, "trying to run " + fixture.downloadPath()));
}

void ClientInstallationTest::parentDestroyedBeforeTheBox()
{
    auto* window = new QWidget;
    InstallationFixture fixture(window);
    fixture.openList({url}, content.size());
    fixture.boxes.willDo([window](QMessageBox*) { delete window; });
    clickInstall(0);
    QVERIFY(!availableDialog());
    QVERIFY(fixture.log.contains(1, rejectedLine));
}

void ClientInstallationTest::clientDestroyedBeforeTheBox_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("proceed") << "Proceed";
    QTest::newRow("cancel") << "Cancel Install";
}

void ClientInstallationTest::clientDestroyedBeforeTheBox()
{
    QFETCH(QString, answer);
    InstallationFixture fixture;
    fixture.openList({url}, content.size());
    fixture.boxes.willDo([&fixture](QMessageBox*) { fixture.deleteClient(); });
    fixture.boxes.willClick(answer);
    clickInstall(0);
    QVERIFY(fixture.downloadPath().isNull());
    QVERIFY(!progressDialog());
}

void ClientInstallationTest::clientDestroyedBeforeTheFailureBox()
{
    InstallationFixture fixture;
    fixture.openList({url}, content.size());
    fixture.boxes.willClick("Proceed");
    fixture.boxes.willDo([&fixture](QMessageBox*) { fixture.deleteClient(); });
    clickInstall(0);
    QTRY_COMPARE(fixture.boxes.seen().size(), 3);
    QVERIFY(!QApplication::activeModalWidget());
}

VX_TEST_MAIN(ClientInstallationTest)
#include "tst_ClientInstallation.moc"
