// The plate heat exchanger record: its text form, versions, description, file and checks.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WinMessageBox.h"
#include "nvkPwtConfig.h"

namespace {

// The example record: 400 x 600 x 200, PN 16, connection 0 flanged DN 25, L 100, X 80, Y 120.
tPwtConfig exampleRecord()
{
    tPwtConfig config;
    config.width = 400;
    config.height = 600;
    config.depth = 200;
    config.pressureStage = std::wstring(L"16");
    tPwtConnection& c = config.connections[0];
    c.present = 1;
    c.flanged = 1;
    c.dn = std::wstring(L"25");
    c.length = 100;
    c.offsetX = 80;
    c.offsetY = 120;
    return config;
}

// Compares each stored field but leaves out drawnExchanger, because that id stays with its record
// and is not part of the text. PN and DN are compared as text, so a change of spelling alone, say
// "16" to "16.0", would already fail here.
void expectSame(const tPwtConfig& a, const tPwtConfig& b)
{
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.partsListText, b.partsListText);
    EXPECT_EQ(a.pressureStage.GetText(), b.pressureStage.GetText());
    for (int i = 0; i < kPwtConnections; ++i) {
        // Adds the connection's index to a failure message, as the lines below read the same for
        // each connection.
        SCOPED_TRACE(i);
        const tPwtConnection &x = a.connections[i], &y = b.connections[i];
        EXPECT_EQ(x.dn.GetText(), y.dn.GetText());
        EXPECT_EQ(x.length, y.length);
        EXPECT_EQ(x.offsetX, y.offsetX);
        EXPECT_EQ(x.offsetY, y.offsetY);
        EXPECT_EQ(x.present, y.present);
        EXPECT_EQ(x.flanged, y.flanged);
    }
}

// Hands over the messages shown since the last call and empties the list. A second call in the
// same test therefore sees only newer messages, which the checks for exactly one box or none
// depend on.
std::vector<std::wstring> boxes()
{
    std::vector<std::wstring> texts;
    for (const auto& record : nvkMessageBoxes::records()) texts.push_back(record.text);
    nvkMessageBoxes::clearRecords();
    return texts;
}

std::filesystem::path tempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pwtXXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs the writable buffer of a non-const string.
    // The folder is created here, and each test that calls this removes it at its end.
    return ::mkdtemp(pattern.data());
}

// Makes an id out of a bare number. It points at no object, so it may only be compared or tested
// for null, not opened.
AcDbObjectId someId(std::uintptr_t n)
{
    return AcDbObjectId(reinterpret_cast<AcDbObjectSlot*>(n));
}

}  // namespace

TEST(PwtConfig, RecordTextReadsBackEqualWithoutTheDrawnExchanger)
{
    tPwtConfig config = exampleRecord();
    // An unflanged connection in the middle of the list with values of its own shows that the
    // later groups of fields are read back into the right connection, not just the first.
    config.connections[5].present = 1;
    config.connections[5].dn = std::wstring(L"32");
    config.connections[5].length = 7;
    config.drawnExchanger = someId(0x10);
    std::wstring text;
    ASSERT_TRUE(pwtToString(config, text));
    // Version 1, then 400, 600, 200, PN 16 and an empty parts-list text, which still gets its bar.
    // Connection 0 follows as present, flanged, DN, length, X, Y, then connection 1 with its
    // defaults, where the DN is 15 and the rest 0.
    EXPECT_EQ(text.rfind(L"1|400|600|200|16||1|1|25|100|80|120|0|0|15|0|0|0|", 0), 0u);
    // The 53 fields are 5 for the pack (width, height, depth, PN, text) and 6 for each of the 8
    // connections: 5 + 48 = 53, and the version makes 54.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'|'), 54) << "version and 53 fields, each ended by a bar";

    tPwtConfig read;
    ASSERT_TRUE(pwtFromString(read, text));
    expectSame(read, config);
    EXPECT_TRUE(read.drawnExchanger.isNull()) << "the drawn exchanger is never stored";

    tPwtConfig target;
    target.drawnExchanger = someId(0x20);
    target = config;
    EXPECT_EQ(target.drawnExchanger, someId(0x20)) << "assignment keeps the target's";
    expectSame(target, config);
}

TEST(PwtConfig, ABarInTheTextIsWrittenAsASlashSoEveryFieldKeepsItsPlace)
{
    tPwtConfig config = exampleRecord();
    config.partsListText = L"A|B";
    // The last connection's Y is the last field of the record. If the bar in the text split its
    // field in two, everything behind it would move one place and this value would be read
    // wrongly.
    config.connections[7].present = 1;
    config.connections[7].offsetY = 33;
    std::wstring text;
    pwtToString(config, text);
    EXPECT_EQ(std::count(text.begin(), text.end(), L'|'), 54);
    tPwtConfig read;
    ASSERT_TRUE(pwtFromString(read, text));
    EXPECT_EQ(read.partsListText, L"A/B");
    // The slash is not turned back into a bar on reading, so the expected record has to take the
    // written form before the two are compared.
    config.partsListText = L"A/B";
    expectSame(read, config);
    std::wstring description;
    // A record with a parts-list text is described by that text alone; the generated lines with
    // sizes and connections do not appear.
    pwtDescription(read, description);
    EXPECT_EQ(description, L"A/B");
}

TEST(PwtConfig, ANewerVersionIsRefusedAndTheLiveRecordStaysVersionZeroIsRead)
{
    nvkMessageBoxes::clearRecords();
    tPwtConfig live = exampleRecord();
    std::wstring text;
    pwtToString(live, text);
    tPwtConfig fresh;
    // Dropping the first character removes the version "1", so the same fields are offered once as
    // version 2 and further down as version 0.
    EXPECT_FALSE(pwtFromString(fresh, L"2" + text.substr(1)));
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Dieser Wärmetauscher ist mit einer neueren Version erstellt worden"});
    expectSame(live, exampleRecord());
    EXPECT_EQ(fresh.width, 0) << "nothing of a newer record is read";

    tPwtConfig old;
    // Version 0 has the same field order as version 1, so the same text gives an equal record.
    ASSERT_TRUE(pwtFromString(old, L"0" + text.substr(1)));
    expectSame(old, live);
    // A short text reads what it has; the rest is empty.
    tPwtConfig shortOne;
    EXPECT_TRUE(pwtFromString(shortOne, L"1|300|"));
    EXPECT_EQ(shortOne.width, 300);
    EXPECT_EQ(shortOne.height, 0);
    // The call to boxes() above emptied the list, so this shows that neither version 0 nor the
    // short text raised a message.
    EXPECT_TRUE(boxes().empty());
}

TEST(PwtConfig, DescriptionListsThePresentConnectionsInFourLines)
{
    std::wstring text;
    ASSERT_TRUE(pwtDescription(exampleRecord(), text));
    // Three heading lines come first, then one line for each present connection, each ended by a
    // line break. Absent connections leave no trace in the text.
    EXPECT_EQ(text, L"Plattenwärmetauscher\nBxHxT: 400x600x200\nAnschlüsse Ausführung PN 16:\n"
                    L"Flanschanschluss vorne: DN25, L=100\n");
    tPwtConfig config = exampleRecord();
    config.connections[6].present = 1;
    // The DN of connection 6 is not set, so its line shows the default DN15. Without a flange it
    // is called a threaded connection, and index 6 puts it on the back.
    config.connections[6].length = 40;
    pwtDescription(config, text);
    EXPECT_NE(text.find(L"Flanschanschluss vorne: DN25, L=100\nGewindeanschluss hinten: DN15, L=40\n"),
              std::wstring::npos);
}

TEST(PwtConfig, ValidationNamesTheFirstMissingValue)
{
    nvkMessageBoxes::clearRecords();
    // The first row lacks everything yet expects only the width to be named, which fixes the order
    // of the checks: width, height, depth, pressure stage, stopping at the first failure. A depth
    // of -1 and a stage of "0" count as missing like an empty value, while the fraction "2.5" is a
    // valid stage.
    struct Case {
        int width, height, depth;
        const wchar_t* pn;
        const wchar_t* message;  // null: valid
    } cases[] = {
        {0, 0, 0, L"", L"Die Angabe der Breite fehlt"},
        {400, 0, 200, L"16", L"Die Angabe der Höhe fehlt"},
        {400, 600, -1, L"16", L"Die Angabe der Tiefe fehlt"},
        {400, 600, 200, L"", L"Die Angabe der Druckstufe fehlt"},
        {400, 600, 200, L"0", L"Die Angabe der Druckstufe fehlt"},
        {400, 600, 200, L"2.5", nullptr},
    };
    for (const Case& c : cases) {
        tPwtConfig config;
        config.width = c.width;
        config.height = c.height;
        config.depth = c.depth;
        config.pressureStage = std::wstring(c.pn);
        config.connections[0].present = 1;
        config.connections[0].dn = std::wstring(L"0");  // connections are not checked
        EXPECT_EQ(pwtValidate(config), c.message == nullptr) << c.width << " " << c.height;
        const auto shown = boxes();
        if (c.message) EXPECT_EQ(shown, std::vector<std::wstring>{c.message});
        else EXPECT_TRUE(shown.empty());
    }
}

// The limits belong to the face itself: X = 400 and Y = 600 on a 400 x 600 pack are still
// accepted, X = 401 or Y = 601 are not. An absent connection may hold any offset, 5000 here,
// because only present ones are measured.
TEST(PwtConfig, AConnectionBeyondThePackFaceIsRefused)
{
    // A 400 x 600 pack: offsets measure from its edges, so up to 400 across and 600 up.
    struct Case {
        const char* name;
        int connection, present, x, y;
        bool valid;
    } cases[] = {
        {"on the face", 0, 1, 100, 50, true},
        {"at the far edges", 5, 1, 400, 600, true},
        {"beyond the width", 1, 1, 401, 50, false},
        {"beyond the height", 6, 1, 100, 601, false},
        {"a connection that is not there", 3, 0, 5000, 5000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkMessageBoxes::clearRecords();
        tPwtConfig config;
        config.width = 400;
        config.height = 600;
        config.depth = 200;
        config.pressureStage = std::wstring(L"16");
        config.connections[c.connection].present = c.present;
        config.connections[c.connection].offsetX = c.x;
        config.connections[c.connection].offsetY = c.y;
        EXPECT_EQ(pwtValidate(config), c.valid);
        const auto shown = boxes();
        // This has to be an ASSERT: with no message recorded, the shown[0] in the next check would
        // read past the end of the list.
        ASSERT_EQ(shown.size(), c.valid ? 0u : 1u);
        if (!c.valid) EXPECT_NE(shown[0].find(L"außerhalb der Plattenfläche"), std::wstring::npos);
    }
}

TEST(PwtConfig, FileIsCodePage1252TextWithOneZeroByteAndUnwritablePathsAreNamed)
{
    const auto dir = tempFolder();
    const std::wstring path = (dir / "Waerme.pwt").wstring();
    tPwtConfig config = exampleRecord();
    config.partsListText = L"Größe";
    ASSERT_TRUE(pwtWriteFile(config, path));
    // Read by another program as code page 1252 text.
    const std::string check = "/usr/bin/python3 -c \"import sys; b=open(sys.argv[1],'rb').read(); "
                              "assert b.endswith(bytes(1)) and b.count(bytes(1))==1; "
                              "t=b[:-1].decode('cp1252'); assert t.startswith('1|400|600|200|16|Gr\\u00f6\\u00dfe|1|1|25|'), t\" '" +
                              (dir / "Waerme.pwt").string() + "'";
    // Python ends with a non-zero status when the bytes do not decode or an assert fails, and
    // std::system passes that on. The script wants exactly one zero byte, at the very end, and
    // each umlaut as its single code page 1252 byte. It needs python3 under /usr/bin.
    EXPECT_EQ(std::system(check.c_str()), 0);

    tPwtConfig read;
    ASSERT_TRUE(pwtReadFile(read, path));
    expectSame(read, config);

    nvkMessageBoxes::clearRecords();
    // The folder "fehlt" is not created by the test, and saving must not create it either, or the
    // read after it would fail for another reason.
    const std::wstring bad = (dir / "fehlt" / "x.pwt").wstring();
    EXPECT_FALSE(pwtWriteFile(config, bad));
    EXPECT_FALSE(pwtReadFile(read, bad));
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find(bad), std::wstring::npos);
    EXPECT_NE(shown[1].find(bad), std::wstring::npos);
    // The record still equals what was loaded before, so a failed read leaves its target
    // untouched.
    expectSame(read, config);
    std::filesystem::remove_all(dir);
}

// A record from a file ("Laden") or from a drawn exchanger ("Holen <") holds numbers that
// become geometry: one out of its range refuses the whole record with a message naming the
// value, and the live record stays.
TEST(PwtConfig, ANumberOutOfItsRangeRefusesTheRecordAndNamesIt)
{
    nvkMessageBoxes::clearRecords();
    std::wstring good;
    pwtToString(exampleRecord(), good);
    std::vector<std::wstring> fields;
    // Cuts the text at its bars into 54 fields, the version being fields[0]. The loop counts on
    // the text ending in a bar: after the last one, from equals the size and the loop stops.
    for (std::size_t from = 0; from < good.size();) {
        const std::size_t bar = good.find(L'|', from);
        fields.push_back(good.substr(from, bar - from));
        from = bar + 1;
    }
    // Field positions: 1 width, 2 height, 3 depth; connection i from 6 + 6i: present, flanged,
    // DN, length, X, Y.
    struct Case {
        const char* name;
        // Counted from the version at 0. For example 16 = 6 + 6 * 1 + 4 is the X of connection 1,
        // and 7 + 6 * 7 = 49 the flange flag of connection 7.
        std::size_t field;
        const wchar_t* value;
        const wchar_t* named;  // the field's name in the message
    };
    // The numbers probe different limits. 2000000000 still fits an int but is far above the range,
    // 99999999999 would become 1215752191 when cut to 32 bits, and 100001 is one above the largest
    // value taken. 1e300 is a valid double, 1e999 is beyond one. The texts with trailing
    // characters must not be read as the number they begin with.
    const Case cases[] = {
        {"width of two billion", 1, L"2000000000", L"Breite"},
        {"width that wraps", 1, L"99999999999", L"Breite"},
        {"negative height", 2, L"-1", L"Höhe"},
        {"depth far too long for a number", 3, L"99999999999999999999999", L"Tiefe"},
        {"negative connection length", 9, L"-500", L"Länge (Vorderseite links oben)"},
        {"offset beyond the pack", 16, L"100001", L"Abstand X (Vorderseite rechts oben)"},
        {"presence flag 2", 6, L"2", L"Anschluss vorhanden"},
        {"flange flag -1", 7 + 6 * 7, L"-1", L"Flansch (Rückseite rechts unten)"},
        {"pressure stage 1e300", 4, L"1e300", L"Druckstufe"},
        {"negative pressure stage", 4, L"-16", L"Druckstufe"},
        {"DN 1e300", 8, L"1e300", L"DN (Vorderseite links oben)"},
        {"DN beyond any number", 8 + 6 * 3, L"1e999", L"DN (Vorderseite rechts unten)"},
        {"negative DN", 8 + 6 * 5, L"-5", L"DN (Rückseite rechts oben)"},
        {"damaged width", 1, L"100x", L"Breite"},
        {"width with a fraction", 1, L"600.5", L"Breite"},
        {"damaged connection length", 9, L"12abc", L"Länge (Vorderseite links oben)"},
        {"presence flag of letters", 6, L"ja", L"Anschluss vorhanden"},
        {"damaged offset", 17, L"40 40", L"Abstand Y (Vorderseite rechts oben)"},
        {"damaged DN", 8, L"50x", L"DN (Vorderseite links oben)"},
        {"damaged pressure stage", 4, L"16bar", L"Druckstufe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> bad = fields;
        // Only one field is spoilt in each round, so the single message must be about that field.
        bad[c.field] = c.value;
        std::wstring text;
        for (const std::wstring& f : bad) text += f + L"|";
        tPwtConfig live = exampleRecord();
        EXPECT_FALSE(pwtFromString(live, text));
        // The refused record was read into a filled one. Fields before the damaged one were
        // readable, and even those must not have been taken over.
        expectSame(live, exampleRecord());
        const std::vector<std::wstring> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        // The message quotes the text as it stood in the record, not a converted number, so "100x"
        // appears as "100x".
        EXPECT_NE(shown[0].find(std::wstring(L"\"") + c.value + L"\""), std::wstring::npos);
        EXPECT_NE(shown[0].find(c.named), std::wstring::npos);
    }
    // The ends of the ranges are taken.
    std::vector<std::wstring> edge = fields;
    // 100000 is the upper end for the width and 0 the lower end for a length; both belong to the
    // range.
    edge[1] = L"100000";
    edge[9] = L"0";
    std::wstring text;
    for (const std::wstring& f : edge) text += f + L"|";
    tPwtConfig taken;
    ASSERT_TRUE(pwtFromString(taken, text));
    EXPECT_EQ(taken.width, 100000);
    EXPECT_EQ(taken.connections[0].length, 0);
    EXPECT_TRUE(boxes().empty());

    // The same through a file: nothing of it reaches the dialog's record.
    const std::filesystem::path folder = tempFolder();
    const std::filesystem::path file = folder / "wrapped.pwt";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the read. The record stops after the parts-list text, which is allowed for short texts, so
    // the width alone causes the refusal.
    std::ofstream(file, std::ios::binary) << "1|99999999999|600|200|16||";
    tPwtConfig live = exampleRecord();
    EXPECT_FALSE(pwtReadFile(live, file.wstring()));
    expectSame(live, exampleRecord());
    ASSERT_EQ(boxes().size(), 1u);
    std::filesystem::remove_all(folder);
}

// "Speichern" onto a FIFO or a folder is refused at once, named, and leaves it as it was.
TEST(PwtConfig, SavingOntoAFifoOrFolderIsRefused)
{
    const auto dir = tempFolder();
    const std::filesystem::path pipe = dir / "pipe.pwt";
    // Opening a FIFO for writing normally waits until someone reads from it. No one does here, so
    // a save that simply opened its target would hang the test instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::filesystem::path folder = dir / "folder.pwt";
    std::filesystem::create_directory(folder);
    for (const std::filesystem::path& target : {pipe, folder}) {
        SCOPED_TRACE(target.string());
        nvkMessageBoxes::clearRecords();
        EXPECT_FALSE(pwtWriteFile(exampleRecord(), target.wstring()));
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(target.wstring()), std::wstring::npos);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_directory(folder) && std::filesystem::is_empty(folder));
    // Two entries, the FIFO and the folder, mean that the refused saves left no further file
    // beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
    std::filesystem::remove_all(dir);
}
