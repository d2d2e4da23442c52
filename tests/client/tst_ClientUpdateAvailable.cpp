#include <QBuffer>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QWidget>
#include <QtTest>

#include "dialogs/SoftwareUpdateAvailableDialog.h"
#include "download/DownloadManager.h"
#include "tests/client/ClientFixture.h"
#include "tests/client/UrlRecorder.h"
#include "tests/support/TestMain.h"

using namespace vx;
using namespace vx::test;

namespace {

QTableWidget* table()
{
    return availableDialog()->findChild<QTableWidget*>("tableWidget");
}

QString cell(int row, int column)
{
    return table()->item(row, column)->text();
}

QPushButton* button(const char* name)
{
    return availableDialog()->findChild<QPushButton*>(name);
}

QTextBrowser* commentText()
{
    return availableDialog()->findChild<QTextBrowser*>("commentText");
}

void select(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QRect rect = table()->visualItemRect(table()->item(row, 0));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, modifiers, rect.center());
}

/** Which buttons are enabled, as letters: release Notes, Download, Install. */
QString enabledButtons()
{
    return QString(button("releaseNotesPushButton")->isEnabled() ? "N" : "") +
           (button("downloadPushButton")->isEnabled() ? "D" : "") +
           (button("installPushButton")->isEnabled() ? "I" : "");
}

} // namespace

class ClientUpdateAvailableTest : public QObject
{
    Q_OBJECT

private slots:
    void opensWithHeadersAndRows();
    void cells_data();
    void cells();
    void setsAreJoinedAsTheyCome();
    void firmwareShowsItsLanguages();
    void dialogIsReusedAndFilledAnew();
    void anotherListComesToTheFront();
    void parentAndFlags();
    void emptyListStillShowsTheDialog();
    void nothingSelectedAtFirst();
    void installButton_data();
    void installButton();
    void releaseNotesButton_data();
    void releaseNotesButton();
    void severalRows();
    void settingsAreReadAfresh();
    void comment_data();
    void comment();
    void commentOfAStaleRow();
    void closing_data();
    void closing();
    void fillingADialogThatIsAboutToGo();
    void slotsWithoutADialog();
};

void ClientUpdateAvailableTest::opensWithHeadersAndRows()
{
    ClientFixture fixture;
    fixture.start().setCurrentCameraVersions({qMakePair(QString("Mini-12"), VersionNumber("1.0"))});
    const SoftwareUpdateAvailableDialog* dialog = fixture.openAvailableDialog(
        {changed(applicationPackage(), {{"file-size", "1048576"}}), cameraPackage()});
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QTRY_VERIFY(dialog->isActiveWindow());
    QStringList headers;
    for (int column = 0; column < table()->columnCount(); ++column) {
        headers << table()->horizontalHeaderItem(column)->text();
    }
    QCOMPARE(headers, QStringList({"Name", "File Size", "File Type", "Languages", "Platforms"}));
    QCOMPARE(table()->rowCount(), 2);
    QCOMPARE(cell(0, 0), QStringLiteral("Fixture Application 2.0"));
    QCOMPARE(cell(0, 1), QStringLiteral("1.0 MB"));
    QCOMPARE(cell(0, 2), QStringLiteral("mpkg"));
    QCOMPARE(cell(0, 3), QStringLiteral("Multilingual"));
    QCOMPARE(cell(0, 4), QStringLiteral("Mac64"));
    QCOMPARE(cell(1, 0), QStringLiteral("Firmware 2.0"));
    QCOMPARE(cell(1, 3), QString());
    QCOMPARE(cell(1, 4), QStringLiteral("Mini-12"));
}

void ClientUpdateAvailableTest::cells_data()
{
    QTest::addColumn<PackageFields>("package");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    const PackageFields plain = changed(cameraPackage(), {{"name", "N"}, {"public-name", "P"}});
    QTest::newRow("internal name wins") << plain << 0 << "N 2.0";
    QTest::newRow("public name if there is no other")
        << changed(plain, {{"name", ""}}) << 0 << "P 2.0";
    QTest::newRow("no name at all")
        << changed(plain, {{"name", ""}, {"public-name", ""}}) << 0 << " 2.0";
    QTest::newRow("public release wins")
        << changed(plain, {{"public-release", "Two"}}) << 0 << "N Two";
    QTest::newRow("beta") << changed(plain, {{"status", "BETA"}}) << 0 << "N 2.0 BETA";
    QTest::newRow("beta in other case") << changed(plain, {{"status", "Beta"}}) << 0 << "N 2.0";
    QTest::newRow("no size") << changed(plain, {{"file-size", "0"}}) << 1 << "0.0 MB";
    QTest::newRow("small size") << changed(plain, {{"file-size", "52428"}}) << 1 << "0.0 MB";
    QTest::newRow("rounded") << changed(plain, {{"file-size", "52429"}}) << 1 << "0.1 MB";
    QTest::newRow("1 MB") << changed(plain, {{"file-size", "1048576"}}) << 1 << "1.0 MB";
    QTest::newRow("over 4 GiB") << changed(plain, {{"file-size", "5368709120"}}) << 1
                                << "5120.0 MB";
    QTest::newRow("file type") << changed(plain, {{"url", "http://d.example.com/a.tar.gz"}}) << 2
                               << "tar.gz";
    QTest::newRow("no file type") << changed(plain, {{"url", "http://d.example.com/a"}}) << 2
                                  << "com/a";
    QTest::newRow("markup stays text")
        << changed(plain, {{"name", "<b>x</b>"}}) << 0 << "<b>x</b> 2.0";
}

void ClientUpdateAvailableTest::cells()
{
    QFETCH(PackageFields, package);
    QFETCH(int, column);
    ClientFixture fixture;
    TestClient& client = fixture.start();
    client.setCurrentCameraVersions({qMakePair(QString("Mini-12"), VersionNumber("1.0"))});
    writeStored("checkForBeta", true);
    QVERIFY(fixture.openAvailableDialog({package}));
    QTEST(cell(0, column), "text");
}

void ClientUpdateAvailableTest::setsAreJoinedAsTheyCome()
{
    QString languages;
    QString platforms = "Mini-12";
    for (int i = 0; i < 20; ++i) {
        languages += QString("l%1 ").arg(i);
        platforms += QString(" p%1").arg(i);
    }
    const PackageFields package = changed(cameraPackage(), {{"platform", qPrintable(platforms)},
                                                            {"language", qPrintable(languages)}});
    ClientFixture fixture;
    fixture.start().setCurrentCameraVersions({qMakePair(QString("Mini-12"), VersionNumber("1.0"))});
    QVERIFY(fixture.openAvailableDialog({package}));
    QBuffer catalogue;
    catalogue.setData(catalogueXml({package}));
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    const PackageInfo parsed = DownloadManager::parseXML(&catalogue).value(0);
    QCOMPARE(parsed.languages.size(), 20);
    QCOMPARE(cell(0, 3), parsed.languages.values().join(", "));
    QCOMPARE(cell(0, 4), parsed.platforms.values().join(", "));
}

void ClientUpdateAvailableTest::firmwareShowsItsLanguages()
{
    ClientFixture fixture;
    fixture.start().setCurrentCameraVersions({qMakePair(QString("Mini-12"), VersionNumber("1.0"))});
    QVERIFY(fixture.openAvailableDialog({changed(applicationPackage(), {{"language", "de"}}),
                                         changed(cameraPackage(), {{"language", "de"}})}));
    QCOMPARE(cell(0, 3), QStringLiteral("Multilingual"));
    QCOMPARE(cell(1, 3), QStringLiteral("de"));
}

void ClientUpdateAvailableTest::dialogIsReusedAndFilledAnew()
{
    ClientFixture fixture;
    fixture.start();
    const SoftwareUpdateAvailableDialog* dialog =
        fixture.openAvailableDialog({applicationPackage()});
    select(0);
    QCOMPARE(enabledButtons(), QStringLiteral("DI"));
    QCOMPARE(fixture.openAvailableDialog(
                 {applicationPackage(), changed(applicationPackage(), {{"platform", "Mac32"}})}),
             dialog);
    QCOMPARE(table()->rowCount(), 2);
    QVERIFY(table()->selectedItems().isEmpty());
    QCOMPARE(enabledButtons(), QString());
    QCOMPARE(table()->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));

    // A second set of connections would open each address twice.
    const UrlRecorder desktop;
    select(0);
    QTest::mouseClick(button("downloadPushButton"), Qt::LeftButton);
    QCOMPARE(desktop.opened().size(), 1);
}

void ClientUpdateAvailableTest::anotherListComesToTheFront()
{
    ClientFixture fixture;
    TestClient& client = fixture.start();
    const SoftwareUpdateAvailableDialog* dialog =
        fixture.openAvailableDialog({applicationPackage()});
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    client.call("updateAvailable");
    QTRY_VERIFY(dialog->isActiveWindow());
}

void ClientUpdateAvailableTest::parentAndFlags()
{
    ClientFixture fixture;
    QWidget window;
    TestClient& client = fixture.start(&window);
    client.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    const SoftwareUpdateAvailableDialog* dialog =
        fixture.openAvailableDialog({applicationPackage()});
    QCOMPARE(dialog->parentWidget(), &window);
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
}

void ClientUpdateAvailableTest::emptyListStillShowsTheDialog()
{
    ClientFixture fixture;
    fixture.start().call("updateAvailable");
    QVERIFY(availableDialog()->isVisible());
    QVERIFY(fixture.log.contains(
        3, "SoftwareUpdateAvailableDialog::setTableEntries() -> no table entries set!"));
    QCOMPARE(enabledButtons(), QStringLiteral("NDI"));
}

void ClientUpdateAvailableTest::nothingSelectedAtFirst()
{
    ClientFixture fixture;
    fixture.start();
    fixture.openAvailableDialog({applicationPackage()});
    QCOMPARE(enabledButtons(), QString());
    QVERIFY(!commentText()->isVisible());
}

void ClientUpdateAvailableTest::installButton_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("installable");
    QTest::addColumn<QString>("buttons");
    QTest::newRow("bundle") << "http://d.example.com/a.mpkg"
                            << "mpkg"
                            << "DI";
    QTest::newRow("disk image") << "http://d.example.com/a.dmg"
                                << "mpkg"
                                << "D";
    QTest::newRow("in another case") << "http://d.example.com/a.mpkg"
                                     << "MPKG"
                                     << "D";
    QTest::newRow("a type that the store allows") << "http://d.example.com/a.zip"
                                                  << "mpkg,zip"
                                                  << "DI";
    QTest::newRow("no part of a word") << "http://d.example.com/a.mpkg"
                                       << "xmpkg,mpkgx"
                                       << "D";
}

void ClientUpdateAvailableTest::installButton()
{
    QFETCH(QString, url);
    QFETCH(QString, installable);
    ClientFixture fixture;
    fixture.start().setCurrentCameraVersions({qMakePair(QString("Mini-12"), VersionNumber("1.0"))});
    writeStored("installablePackageTypes", installable);
    PackageFields package = cameraPackage();
    package["url"] = url;
    fixture.openAvailableDialog({package});
    select(0);
    QTEST(enabledButtons(), "buttons");
}

void ClientUpdateAvailableTest::releaseNotesButton_data()
{
    QTest::addColumn<PackageFields>("package");
    QTest::addColumn<QString>("buttons");
    const PackageFields plain = applicationPackage();
    const char* notes = "http://d.example.com/notes";
    QTest::newRow("none") << plain << "DI";
    QTest::newRow("English by default") << changed(plain, {{"release-notes", ""}}) << "NDI";
    QTest::newRow("no address") << changed(plain, {{"release-notes", ""}, {"url", ""}}) << "D";
    QTest::newRow("German alone") << changed(plain, {{"release-notes", notes}, {"language", "de"}})
                                  << "DI";
}

void ClientUpdateAvailableTest::releaseNotesButton()
{
    QFETCH(PackageFields, package);
    ClientFixture fixture;
    TestClient& client = fixture.start();
    // Any type will do, one without an address has none.
    SoftwareUpdateSettings record = client.record();
    record.supportedPackageTypes << QString("x");
    client.store(record);
    client.setCurrentCameraVersions({qMakePair(QString("Mac64"), VersionNumber("1.0"))});
    fixture.openAvailableDialog({package});
    select(0);
    QTEST(enabledButtons(), "buttons");
}

void ClientUpdateAvailableTest::severalRows()
{
    ClientFixture fixture;
    fixture.start();
    fixture.openAvailableDialog({changed(applicationPackage(), {{"release-notes", ""}}),
                                 changed(applicationPackage(), {{"platform", "Mac32"}})});
    select(0);
    QCOMPARE(enabledButtons(), QStringLiteral("NDI"));
    QVERIFY(commentText()->isVisible());
    select(1, Qt::ControlModifier);
    QCOMPARE(enabledButtons(), QStringLiteral("D"));
    QVERIFY(!commentText()->isVisible());
    select(1, Qt::ControlModifier);
    QCOMPARE(enabledButtons(), QStringLiteral("NDI"));
    QTest::keyClick(table(), Qt::Key_Up);
    QCOMPARE(enabledButtons(), QStringLiteral("NDI"));
    QTest::keyClick(table(), Qt::Key_Down);
    QCOMPARE(enabledButtons(), QStringLiteral("DI"));
    table()->clearSelection();
    QCOMPARE(enabledButtons(), QString());
}

void ClientUpdateAvailableTest::settingsAreReadAfresh()
{
    ClientFixture fixture;
    fixture.start();
    fixture.openAvailableDialog(
        {applicationPackage(), changed(applicationPackage(), {{"platform", "Mac32"}})});
    writeStored("installablePackageTypes", "dmg");
    select(0);
    QCOMPARE(enabledButtons(), QStringLiteral("D"));
    writeStored("installablePackageTypes", "dmg,mpkg");
    select(1);
    QCOMPARE(enabledButtons(), QStringLiteral("DI"));
}

void ClientUpdateAvailableTest::comment_data()
{
    QTest::addColumn<PackageFields>("package");
    QTest::addColumn<QString>("html");
    const QString date = QLocale::system().toString(QDate(2012, 3, 4), QLocale::LongFormat);
    const QString published = "Published on " + date + "<br />";
    const QString link =
        "<a href=\"http://d.example.com/a.mpkg\">http://d.example.com/a.mpkg</a><br />";
    const PackageFields plain =
        changed(applicationPackage(), {{"url", "http://d.example.com/a.mpkg"}});
    const QString title = "<b>Fixture Application 2.0, Application</b><br />";
    QTest::newRow("plain") << plain << title + published + link;
    QTest::newRow("with a comment") << changed(plain, {{"comment", "Some <i>words</i>."}})
                                    << title + published + link + "Some <i>words</i>.";
    QTest::newRow("no date") << changed(plain, {{"release-date", ""}}) << title + link;
    QTest::newRow("date with a time")
        << changed(plain, {{"release-date", "2012-03-04 05:06:07"}}) << title + published + link;
    QTest::newRow("beta") << changed(plain, {{"status", "BETA"}})
                          << "<b>Fixture Application 2.0 BETA, Application</b><br />" + published +
                                 link;
    QTest::newRow("public release")
        << changed(plain, {{"public-release", "Two"}})
        << "<b>Fixture Application Two, Application</b><br />" + published + link;
    const char* address = "http://user:secret@d.example.com/a größer.mpkg";
    QTest::newRow("address as it stands")
        << changed(plain, {{"url", address}})
        << title + published + QString::fromUtf8("<a href=\"%1\">%1</a><br />").arg(address);
}

void ClientUpdateAvailableTest::comment()
{
    QFETCH(PackageFields, package);
    QFETCH(QString, html);
    ClientFixture fixture;
    fixture.start();
    writeStored("checkForBeta", true);
    QVERIFY(fixture.openAvailableDialog({package}));
    select(0);
    QVERIFY(commentText()->isVisible());
    QTextBrowser expected;
    expected.setText(html);
    QCOMPARE(commentText()->toHtml(), expected.toHtml());
}

void ClientUpdateAvailableTest::commentOfAStaleRow()
{
    ClientFixture fixture;
    TestClient& client = fixture.start();
    fixture.openAvailableDialog({applicationPackage()});
    QVERIFY(QMetaObject::invokeMethod(&client, "manageUpdateAvailableDialog", Qt::DirectConnection,
                                      Q_ARG(SoftUpIndexList, SoftUpIndexList{17})));
    QTextBrowser expected;
    expected.setText("<b> , </b><br /><a href=\"\"></a><br />");
    QCOMPARE(commentText()->toHtml(), expected.toHtml());
    QCOMPARE(enabledButtons(), QStringLiteral("D"));
}

void ClientUpdateAvailableTest::closing_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("rejected") << false;
    QTest::newRow("accepted") << true;
}

void ClientUpdateAvailableTest::closing()
{
    QFETCH(bool, accept);
    ClientFixture fixture;
    fixture.start();
    fixture.openAvailableDialog({applicationPackage()});
    if (accept) {
        availableDialog()->accept();
    } else {
        QTest::keyClick(availableDialog(), Qt::Key_Escape);
    }
    QVERIFY(!availableDialog()->isVisible());
    QTRY_VERIFY(!availableDialog());
    QVERIFY(fixture.openAvailableDialog({applicationPackage()}));
}

void ClientUpdateAvailableTest::fillingADialogThatIsAboutToGo()
{
    ClientFixture fixture;
    fixture.start();
    const QPointer<SoftwareUpdateAvailableDialog> dialog =
        fixture.openAvailableDialog({applicationPackage()});
    dialog->reject();
    fixture.client().call("updateAvailable");
    QCOMPARE(availableDialog(), dialog.data());
    deleteDeferred();
    QVERIFY(!dialog);
    QVERIFY(!availableDialog());
    fixture.client().call("updateAvailable");
    QCOMPARE(table()->rowCount(), 1);
}

void ClientUpdateAvailableTest::slotsWithoutADialog()
{
    ClientFixture fixture;
    TestClient& client = fixture.start();
    client.call("deleteUpdateAvailableDialog");
    client.call("deleteUpdateDialog");
    client.call("deleteProgressDialog");
    QVERIFY(QMetaObject::invokeMethod(&client, "showHideForeignLanguageItems", Qt::DirectConnection,
                                      Q_ARG(bool, false)));
    QVERIFY(QMetaObject::invokeMethod(&client, "manageUpdateAvailableDialog", Qt::DirectConnection,
                                      Q_ARG(SoftUpIndexList, SoftUpIndexList{0})));
    QVERIFY(!availableDialog());
}

VX_TEST_MAIN(ClientUpdateAvailableTest)
#include "tst_ClientUpdateAvailable.moc"
