#include "tests/tools/update-catalogue/breakages/Breakages.h"

namespace vx::test {

namespace {

QString fileOf(const WrittenPackage& package)
{
    return package.fields.value("url").section('/', -1);
}

/** A breakage in which the file's name stands behind the "base-url" @p base. */
Breakage base(const QString& what, const QString& rule, const QString& base)
{
    return {what, rule, {}, Needs::Nothing, [base](Planting& p) {
                WrittenPackage& package = p.catalogue.any();
                package.fields["url"] = fileOf(package);
                package.fields["base-url"] = base;
            }};
}

/** A breakage in which @p before stands in front of the file's name, under the usual "base-url". */
Breakage url(const QString& what, const QString& rule, const QString& before)
{
    return {what, rule, {}, Needs::Nothing, [before](Planting& p) {
                WrittenPackage& package = p.catalogue.any();
                package.fields["url"] = before + fileOf(package);
                package.fields["base-url"] = downloadServer;
            }};
}

/** A breakage in which @p url stands for a package's release notes. */
Breakage notes(const QString& what, const QString& rule, const QString& language,
               const QString& url)
{
    return {what, rule, {}, Needs::Nothing, [language, url](Planting& p) {
                p.catalogue.any().notes = {{"release-notes", language, url}};
            }};
}

Breakage rawNotes(const QString& what, const QString& rule, const QString& markup)
{
    return {what, rule, {}, Needs::Nothing, [markup](Planting& p) {
                WrittenPackage& package = p.catalogue.firmware();
                package.notes.clear();
                package.rawElements = markup;
            }};
}

void urlOfSet(Planting& p)
{
    WrittenSet& set = p.catalogue.setOf(p.catalogue.application());
    set.fields["url"] = set.packages.first().fields.value("url");
    for (WrittenPackage& package : set.packages) {
        package.fields.remove("url");
    }
}

void notesOfSet(Planting& p)
{
    WrittenPackage& package = p.catalogue.any();
    package.notes = {{"release-notes", "en", "http://www.example.com/notes/own.html"}};
    p.catalogue.setOf(package).notes = {
        {"release-notes", "en", "http://www.example.com/notes/all.html"}};
}

} // namespace

BreakageList addressBreakages()
{
    const QString whole = "http://www.example.com/notes/new.html";
    return {
        {"no address",
         "no-address",
         {},
         Needs::Nothing,
         [](Planting& p) { p.catalogue.any().fields.remove("url"); }},
        base("an address without `http://`", "no-address", "downloads.example.com/"),
        {"the address of a folder",
         "no-address",
         {},
         Needs::Nothing,
         [](Planting& p) { p.catalogue.any().fields["url"] += "/"; }},
        url("a whole address behind a `base-url`", "absolute-under-base", downloadServer),
        url("another scheme behind a `base-url`", "absolute-under-base", "https://example.com/"),
        url("an address with `//` behind a `base-url`", "absolute-under-base", "//example.com/"),
        base("a `base-url` without its last slash", "base-without-slash",
             "http://downloads.example.com"),
        base("a folder without its last slash", "base-without-slash", downloadServer + "packages"),
        url("two slashes", "doubled-slash", "/"),
        url("a backslash", "odd-address", "packages\\"),
        url("a `#`", "odd-address", "packages#"),
        base("a password in the address", "odd-address", "http://me:secret@example.com/"),
        base("`localhost`", "local-address", "http://localhost/"),
        base("`127.0.0.1`", "local-address", "http://127.0.0.1/"),
        base("`https`", "ignored-scheme", "https://downloads.example.com/"),
        base("`ftp`", "ignored-scheme", "ftp://downloads.example.com/"),
        base("a slip in `http`", "ignored-scheme", "htp://downloads.example.com/"),
        base("a port", "ignored-port", "http://downloads.example.com:8080/"),
        base("a blank before the address", "blank-around", " " + downloadServer),
        base("a line end behind `base-url`", "blank-around", downloadServer + "\n"),
        url("a line end before `url`", "blank-around", "\n"),
        {"one address for a whole set", "inherited-from-far", {}, Needs::Nothing, urlOfSet},
        notes("release notes without English", "notes-without-en", "de", whole),
        notes("release notes in `EN`", "notes-without-en", "EN", whole),
        notes("release notes in `english`", "notes-language", "english", whole),
        notes("release notes in a list of languages", "notes-language", "de en", whole),
        notes("release notes at a relative address", "relative-notes", "en", "notes/new.html"),
        notes("release notes without `http://`", "relative-notes", "en",
              "www.example.com/new.html"),
        {"a readme at a relative address",
         "relative-notes",
         {},
         Needs::Nothing,
         [](Planting& p) {
             p.catalogue.any().notes = {{"readme", "en", "/readme.html"}};
         }},
        {"release notes without a language of their own",
         "notes-language",
         {},
         Needs::Nothing,
         [whole](Planting& p) {
             WrittenPackage& package = p.catalogue.application();
             package.notes.clear();
             package.rawElements =
                 "<release-notes url=\"" + whole + "\"/><language>de en</language>";
         }},
        rawNotes("release notes without an address", "notes-without-url",
                 "<release-notes language=\"en\"/>"),
        rawNotes("release notes with their address as text", "notes-without-url",
                 "<release-notes language=\"en\">" + whole + "</release-notes>"),
        rawNotes("release notes with a link, `href`", "unknown-attribute",
                 "<release-notes language=\"en\" href=\"" + whole + "\"/>"),
        rawNotes("release notes twice", "notes-repeated",
                 "<release-notes language=\"en\" url=\"" + whole +
                     "\"/><release-notes language=\"en\" url=\"http://www.example.com/b.html\"/>"),
        {"release notes of a set over those of a package",
         "notes-repeated",
         {},
         Needs::Nothing,
         notesOfSet},
    };
}

} // namespace vx::test
