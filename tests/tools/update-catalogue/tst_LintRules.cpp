#include <QtTest>

#include "host/Core/Log.h"
#include "tests/support/TestMain.h"
#include "tests/tools/update-catalogue/LintRun.h"

using vx::test::clientOptions;
using vx::test::lint;
using vx::test::rulesOf;
using vx::test::soundCatalogue;

class LintRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void soundCatalogueHasNoFinding();
    void oneChangeOneFinding_data();
    void oneChangeOneFinding();
    void everyRuleIsTested();
};

void LintRulesTest::initTestCase()
{
    vx::Log::instance().setStream(static_cast<vx::Log::ELevel>(3), nullptr);
}

void LintRulesTest::soundCatalogueHasNoFinding()
{
    QCOMPARE(rulesOf(lint(soundCatalogue())), QStringList());
}

void LintRulesTest::oneChangeOneFinding_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("sentence");

    const auto row = [](const char* rule, const char* before, const char* after, int line,
                        int column, const char* sentence) {
        QTest::newRow(rule) << QByteArray(before) << QByteArray(after) << line << column
                            << QString(sentence);
    };
    row("unknown-element", "<file-size>2kB</file-size>",
        "<file-size>2kB</file-size><coment>new</coment>", 10, 31, "Did you mean \"comment\"?");
    row("unknown-element ", "<url>firmware.bin</url>", "<url>firmware.bin</url><zzzzzzzz/>", 11, 28,
        "It has no effect.");
    row("unknown-attribute", "release=\"4.2\"", "release=\"4.2\" Public-Name=\"x\"", 8, 3,
        "Did you mean \"public-name\"?");
    row("unvisited", "<url>firmware.bin</url>", "<url>firmware.bin</url><package/>", 11, 28,
        "A \"package\" inside \"package\" is not visited");
    row("unvisited ", "</softwareList>", "<file><package-set/></file></softwareList>", 14, 7,
        "A \"package-set\" inside \"file\" is not visited");
    row("further-file", "<url>Manager.mpkg.zip</url>",
        "<file><url>Manager.mpkg.zip</url></file><file><url>b.mpkg.zip</url></file>", 6, 45,
        "Only the first \"file\" of a package is read");
    row("repeated-field", "<file-size>1000</file-size>",
        "<file-size>1000</file-size><file-size>2000</file-size>", 5, 32, "\"2000\" has no effect");
    row("no-size", "    <file-size>1000</file-size>\n", "\n", 3, 3, "never ends");
    row("unreadable-size", ">1000<", ">0<", 5, 5, "reads as 0");
    row("unreadable-size unit", ">1000<", ">12 GB<", 5, 5, "about 12884901888");
    row("unreadable-size fraction", ">1000<", ">0.5MB<", 5, 5, "about 524288");
    row("unreadable-size words", ">1000<", ">large<", 5, 5, "Give the size in bytes.");
    row("lost-fraction", ">1000<", ">1.9MB<", 5, 5, "reads as 1048576 bytes");
    row("lost-fraction kB", ">1000<", ">1.5kb<", 5, 5, "about 1536");
    row("no-address", "<url>firmware.bin</url>", "<url></url>", 11, 5, "names no host and file");
    row("ignored-scheme", "base-url=\"http:", "base-url=\"https:", 6, 5, "port 80 of");
    row("ignored-port", "download.example.com/", "download.example.com:8080/", 6, 5,
        "The port 8080");
    row("markup-in-text", "<url>firmware.bin</url>",
        "<url>firmware.bin</url><comment>Much <b>better</b></comment>", 11, 42,
        "The tag \"b\" inside \"comment\" is dropped");
    row("markup-in-text name", "<url>Manager.mpkg.zip</url>", "<url>Manager<wbr/>.mpkg.zip</url>",
        6, 17, "<![CDATA[");
    row("unvisited in a text", "<url>firmware.bin</url>",
        "<url>firmware.bin</url><comment><package/></comment>", 11, 37,
        "A \"package\" inside \"comment\" is not visited");
    row("stray-text", "<url>firmware.bin</url>", "<url>firmware.bin</url>2048", 8, 3,
        "Nobody reads the text \"2048\" that stands in \"package\" itself");
    row("stray-text of notes", "url=\"http://www.example.com/notes\"/>",
        "url=\"http://www.example.com/notes\">here</release-notes>", 12, 5,
        "\"release-notes\" itself");
    row("blank-around", "name=\"Manager\"", "name=\"Manager \"", 3, 3,
        "\"Manager \" is not \"Manager\"");
    row("blank-around line", "<url>Manager.mpkg.zip</url>", "<url>\nManager.mpkg.zip</url>", 6, 5,
        "\"\\nManager.mpkg.zip\" is not");
    row("wrong-encoding", "name=\"Firmware\"", "name=\"F\xc3\x83\xc2\xbcr\"", 8, 3,
        "another encoding");
    row("escaped-twice", "name=\"Firmware\"", "name=\"A &amp;amp; B\"", 8, 3, "\"A &amp; B\"");
    row("escaped-twice tag", "<url>firmware.bin</url>",
        "<url>firmware.bin</url><comment>&amp;lt;b&amp;gt;</comment>", 11, 28, "\"&lt;b&gt;\"");
    row("swallowed-package", "<url>firmware.bin</url>",
        "<url>firmware.bin</url><comment><![CDATA[new</comment></package>]]></comment>", 11, 28,
        "\"]]>\" missing");
    row("implausible-size", ">1000<", ">734003200kB<", 5, 5, "is 751619276800 bytes");
    row("absolute-under-base", "<url>firmware.bin", "<url>https://b.example.com/firmware.bin", 11,
        5, "\"http://download.example.com/\" is put in front");
    row("absolute-under-base host", "<url>firmware.bin", "<url>//b.example.com/firmware.bin", 11, 5,
        "whole address");
    row("base-without-slash", "download.example.com/", "download.example.com", 2, 1,
        "\"http://download.example.commanager.mpkg.zip\"");
    row("doubled-slash", "<url>firmware.bin", "<url>/firmware.bin", 11, 5,
        "has \"//\" in its path");
    row("doubled-slash whole", "<url>firmware.bin",
        "<base-url></base-url><url>http://b.example.com//firmware.bin", 11, 26,
        "has \"//\" in its path");
    row("odd-address", "<url>firmware.bin", "<url>new\\firmware.bin", 11, 5,
        "no \"/\" to a server");
    row("odd-address fragment", "<url>firmware.bin", "<url>firmware#2.bin", 11, 5, "asked for");
    row("odd-address user", "http://download", "http://me:secret@download", 6, 5, "can read");
    row("local-address", "download.example.com", "localhost", 6, 5, "own machine");
    row("local-address number", "download.example.com", "127.0.0.1", 6, 5, "own machine");
    row("suspicious-suffix", "firmware.bin", "firmware", 11, 5, "what follows the last dot");
    row("suspicious-suffix query", "firmware.bin", "firmware.bin?v=1", 11, 5, "\"bin?v=1\"");
    row("capital-suffix", "Manager.mpkg.zip", "Manager.MPKG.ZIP", 6, 5, "known as \"mpkg\" only");
    row("unlisted-type", "Manager.mpkg.zip", "Manager.zip", 6, 5, "and not \"zip\"");
    row("not-installable", "Manager.mpkg.zip", "Manager.dmg", 6, 5, "stays disabled");
    row("unknown-status", "status=\"STABLE\"", "status=\"Stable\"", 2, 1, "The status \"Stable\"");
    row("unreadable-date", ">2026-11-20<", ">20.11.2026<", 9, 5, "users see no date");
    row("unreadable-release", "release=\"4.2\"", "release=\"four\"", 8, 3, "is no version number");
    row("unreadable-release none", " release=\"4.2\"", "", 8, 3, "nobody is offered");
    row("preliminary-stable word", "release=\"5.3\"", "release=\"5.3-rc1\"", 3, 3,
        "counts as a preliminary version of 5.3");
    row("preliminary-stable", "release=\"5.3\"", "release=\"5,3\"", 3, 3, "version of 5:");
    row("preliminary-stable dots", "release=\"5.3\"", "release=\"5..3\"", 3, 3, "version of 5:");
    row("preliminary-stable letter", "release=\"4.2\"", "release=\"4.2O\"", 8, 3, "of 4.2:");
    row("public-release-differs", "release=\"5.3\"", "release=\"5.3\" public-release=\"5.2.1\"", 3,
        3, "Users see release 5.2.1, and 5.3 is compared");
    row("shared-address", "<url>firmware.bin", "<url>Manager.mpkg.zip", 11, 5,
        "The address is that of \"Manager 5.3\" in line 3");
    row("repeated-package", "</softwareList>",
        "<package name=\"Manager\" release=\"5.3\" platform=\"Mac\" file-size=\"1\" "
        "url=\"a.mpkg\"/></softwareList>",
        14, 1, "\"Manager 5.3\" stands in line 3 already");
    row("address-of-other", "</softwareList>",
        "<package name=\"Manager\" release=\"5.4\" platform=\"Mac64\" file-size=\"1\" "
        "url=\"m-5.3.mpkg\"/></softwareList>",
        14, 1, "seems to be release 5.3, and this package is 5.4");
    row("release-spelling", "</softwareList>",
        "<package name=\"Manager\" release=\"5.30.0\" platform=\"Mac64\" file-size=\"1\" "
        "url=\"a.dmg\"/><package name=\"Manager\" release=\"5.30\" platform=\"Mac64\" "
        "file-size=\"2\" url=\"b.mpkg\"/></softwareList>",
        14, 86, "The release \"5.30\" equals \"5.30.0\" of line 14");
    row("equal-identity", "</softwareList>",
        "<package name=\"Other\" release=\"4.2\" platform=\"CAM-2\" language=\"de en\" "
        "file-size=\"2048\" url=\"other.bin\" release-date=\"2026-11-20\"/></softwareList>",
        14, 1, "those of \"Firmware 4.2\" in line 8");
    row("hidden-by-empty", "release=\"5.3\" platform", "release=\"5.3\" base-url=\"\" platform", 3,
        3, "hides \"http://download.example.com/\" of line 2");
    row("inherited-from-far", "<file-size>2kB</file-size>", "", 8, 3, "3 packages share");
    row("words-add-up", "status=\"STABLE\"", "status=\"STABLE\" platform=\"Mac32\"", 3, 3,
        "to \"Mac64\" come \"Mac32\"");
    row("no-platform", " platform=\"CAM-1\"", "", 8, 3, "offered to nobody");
    row("no-name", "package name=\"Manager\"", "package public-name=\"Manager\"", 3, 3,
        "\"public-name\" is not compared");
    row("name-spelling", "</softwareList>",
        "<package name=\"manager\" release=\"5.4\" platform=\"Mac64\" file-size=\"1\" "
        "url=\"a.mpkg\"/></softwareList>",
        14, 1, "\"manager\" looks like \"Manager\"");
    row("platform-spelling", "platform=\"Mac64\"", "platform=\"mac64\"", 3, 3,
        "\"mac64\" looks like \"Mac64\"");
    row("platform-spelling family", "platform=\"Mac64\"", "platform=\"MAC\"", 3, 3,
        "\"MAC\" looks like \"Mac\"");
    row("platform-spelling slip", "platform=\"Mac64\"", "platform=\"Macc64\"", 3, 3, "\"Mac64\"");
    row("platform-spelling camera", "</softwareList>",
        "<package name=\"F\" release=\"4.3\" platform=\"CAM1\" file-size=\"1\" url=\"a.bin\" "
        "language=\"de en\"/></softwareList>",
        14, 1, "\"CAM1\" looks like \"CAM-1\"");
    row("platform-begins-other", "</softwareList>",
        "<package name=\"F\" release=\"4.3\" platform=\"CAM-12\" file-size=\"1\" url=\"a.bin\" "
        "language=\"de en\"/></softwareList>",
        8, 3, "\"CAM-1\" is the beginning of \"CAM-12\" in line 14");
    row("blank-in-platform", "platform=\"CAM-1\"", "platform=\"CAM 1\"", 8, 3,
        "the two platforms \"CAM\" and \"1\"");
    row("language-word", "language=\"de en\"", "language=\"de en DE\"", 8, 3, "language \"DE\"");
    row("language-word of no system", "language=\"de en\"", "language=\"de en qq\"", 8, 3,
        "\"qq\"");
    row("hidden-from-english", "language=\"de en\"", "language=\"en\"", 8, 3, "Show all languages");
    row("notes-without-en", "language=\"en\" url", "language=\"fr\" url", 12, 5, "none in \"en\"");
    row("notes-language", "release-notes language=\"en\" url", "release-notes url", 12, 5,
        "under the language \"de en\"");
    row("notes-language name", "language=\"en\" url", "language=\"english\" url", 12, 5,
        "under the language \"english\"");
    row("notes-repeated", "status=\"STABLE\"",
        "status=\"STABLE\" release-notes=\"http://www.example.com/all\" language=\"en\"", 12, 5,
        "has 2 entries for \"en\", and users get \"http://www.example.com/all\"");
    row("notes-without-url", " url=\"http://www.example.com/notes\"", "", 12, 5,
        "url\" of its own");
    row("relative-notes", "http://www.example.com/notes", "notes.html", 12, 5,
        "\"notes.html\" in \"release-notes\" opens nothing");
    row("relative-notes readme", "<url>firmware.bin</url>",
        "<url>firmware.bin</url><readme url=\"/readme.html\"/>", 11, 28, "in \"readme\"");
}

void LintRulesTest::oneChangeOneFinding()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, sentence);
    const QString rule = QString(QTest::currentDataTag()).section(' ', 0, 0);
    QByteArray catalogue = soundCatalogue();
    if (rule == "inherited-from-far") {
        catalogue.replace("status=\"STABLE\"", "status=\"STABLE\" file-size=\"7\"");
        catalogue.replace("</softwareList>", "<package name=\"x\" release=\"1\" platform=\"Z\" "
                                             "url=\"z.bin\" file-size=\"3\" language=\"de en\"/>"
                                             "</softwareList>");
    }
    QVERIFY2(catalogue.contains(before), "the row changes nothing");
    catalogue.replace(before, after);

    vx::LintOptions options = clientOptions();
    options.rules = QStringList{rule};
    const vx::FindingList findings = lint(catalogue, options);
    QVERIFY(!findings.isEmpty());
    QCOMPARE(findings.first().position.line, line);
    QCOMPARE(findings.first().position.column, column);
    QVERIFY2(findings.first().sentence.contains(sentence), qPrintable(findings.first().sentence));
    QVERIFY(rulesOf(lint(catalogue)).contains(rule));
}

void LintRulesTest::everyRuleIsTested()
{
    const QStringList elsewhere{"not-well-formed",       "no-package",
                                "size-mismatch",         "application-without-package",
                                "platform-not-in-field", "platform-too-wide",
                                "two-digests",           "digest-mismatch",
                                "own-address",           "own-answer"};
    QString text;
    for (const char* name : {"tst_LintRules.cpp", "tst_LintSignatures.cpp"}) {
        QFile source(QFINDTESTDATA(name));
        QVERIFY(source.open(QIODevice::ReadOnly));
        text += QString::fromUtf8(source.readAll());
    }
    for (const vx::Rule& rule : vx::allRules()) {
        QVERIFY2(text.contains("row(\"" + rule.name + "\"") || elsewhere.contains(rule.name),
                 qPrintable(rule.name));
        QVERIFY(rule.check != nullptr || elsewhere.contains(rule.name));
    }
}

VX_TEST_MAIN(LintRulesTest)
#include "tst_LintRules.moc"
