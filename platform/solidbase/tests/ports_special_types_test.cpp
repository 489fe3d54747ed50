/*
 * Checks how connection types are numbered, named, matched and stored. Named special types live in
 * a static registry that hands out numbers from 1000 in order of first use, so a number means
 * something only until the registry is reset. The stream therefore carries the name, and reading
 * registers it again. The tests play a second session by resetting the registry between writing
 * and reading.
 */
#include <gtest/gtest.h>

#include "DwgMemoryFiler.h"
#include "NvkAnschlussBauteilData.h"

namespace {

using Data = NvkAnschlussBauteilData;

// Resets the registry on both sides of a test. Without it the numbers would depend on which tests
// ran before, and the checks for 1000 would fail.
class SpecialTypes : public ::testing::Test {
protected:
    void SetUp() override { Data::resetSpezialVerbindungen(); }
    void TearDown() override { Data::resetSpezialVerbindungen(); }
};

// Lists the partners by name in stored order, so expectations hold whatever numbers the special
// types were given.
std::vector<std::wstring> partnerNames(int type)
{
    std::vector<std::wstring> names;
    for (int partner : Data::getGueltigeVerbindungenFor(type)) names.push_back(Data::getInterneVerbindungsBezeichnung(partner));
    return names;
}

TEST_F(SpecialTypes, NamesGetNumbersFrom1000InOrderOfFirstUse)
{
    const int press = Data::getSpezialAnschlussVerbindungsTyp(L"Pressfitting");
    const int groove = Data::getSpezialAnschlussVerbindungsTyp(L"Nutverbindung");
    EXPECT_EQ(press, 1000);
    EXPECT_EQ(groove, 1001);
    // Surrounding blanks are dropped before the lookup, so this text finds the existing number and
    // takes no new one.
    EXPECT_EQ(Data::getSpezialAnschlussVerbindungsTyp(L" Pressfitting "), press);
    EXPECT_EQ(Data::getInterneVerbindungsBezeichnung(groove), L"Nutverbindung");
    EXPECT_EQ(Data::getInterneVerbindungsBezeichnung(1005), L"") << "an unregistered number has no name";
}

TEST_F(SpecialTypes, CatalogueTextsBecomeTypes)
{
    // The rows share one registry. Had "27", "1000" or the blank texts been registered as names,
    // Pressfitting would not get 1000. Its second row shows that a known name keeps its number.
    // The loop after the table relies on these rows too, as 1000 has a name only once they have
    // run.
    const struct {
        const wchar_t* text;
        int expected;
    } cases[] = {
        {L"1", 1}, {L"26", 26}, {L"-1", -1}, {L"", -1}, {L"  ", -1},
        {L"27", -1},            // beyond the fixed types
        {L"1000", -1},          // special numbers are per process and never valid as text
        {L"Pressfitting", 1000},
        {L"Pressfitting", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(Data::getVerbindungsTypFromStrKennung(c.text), c.expected);
    }
    // Internal names turn back into the same types.
    for (int type : {0, 1, 17, 26, 1000}) EXPECT_EQ(Data::getVerbindungsTypFromStrKennung(Data::getInterneVerbindungsBezeichnung(type)), type);
}

TEST_F(SpecialTypes, ASpecialTypeFitsItsListedPartnersFromEitherSide)
{
    const int press = Data::getSpezialAnschlussVerbindungsTyp(L"Pressfitting");
    const int other = Data::getSpezialAnschlussVerbindungsTyp(L"Klemmring");
    ASSERT_TRUE(Data::addGueltigeVerbindung(press, 1));
    // Adding a partner again succeeds but makes no second entry, which the list checked below
    // shows.
    ASSERT_TRUE(Data::addGueltigeVerbindung(press, 1));  // listed once
    ASSERT_TRUE(Data::addGueltigeVerbindung(press, other));
    EXPECT_FALSE(Data::addGueltigeVerbindung(press, 1017)) << "unknown partner";
    EXPECT_FALSE(Data::addGueltigeVerbindung(1017, 1));
    EXPECT_EQ(partnerNames(press), (std::vector<std::wstring>{L"1", L"Klemmring"}));

    // Only the first special type lists partners, yet the second fits it, so the lookup has to try
    // both directions. Equal numbers are not enough by themselves: -1 and the unregistered 1017 do
    // not even fit themselves.
    const struct {
        const char* name;
        int own;
        int other;
        bool fits;
    } cases[] = {
        {"same fixed type", 1, 1, true},          {"different fixed types", 1, 5, false},
        {"special with listed partner", press, 1, true}, {"listed partner with special", 1, press, true},
        {"special with itself", press, press, true},     {"special with unlisted", press, 5, false},
        {"second special listed by the first", other, press, true},
        {"unknown with unknown", -1, -1, false},        {"unregistered special", 1017, 1017, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Data::fitsVerbindungstyp(c.own, c.other), c.fits);
    }
}

// A copy or undo record leaves the partner list out. Within one session the registry still holds
// it, but after the reset only the file record can bring it back.
TEST_F(SpecialTypes, AFileCarriesNameAndPartnersACopyOrUndoOnlyTheName)
{
    const struct {
        const char* name;
        AcDb::FilerType kind;
        std::vector<std::wstring> partnersAfterReading;
    } cases[] = {
        {"file", AcDb::kFileFiler, {L"1", L"17", L"Klemmring"}},
        {"copy", AcDb::kCopyFiler, {}},
        {"undo", AcDb::kUndoFiler, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data::resetSpezialVerbindungen();
        // Another session's numbering: the special type is not the first one registered.
        Data::getSpezialAnschlussVerbindungsTyp(L"Erster");
        // Pressfitting is 1001 here because another name took 1000, and it is 1000 after reading.
        // A bare number in the stream would come back as the wrong type.
        const int press = Data::getSpezialAnschlussVerbindungsTyp(L"Pressfitting");
        Data::addGueltigeVerbindung(press, 1);
        Data::addGueltigeVerbindung(press, 17);
        Data::addGueltigeVerbindung(press, Data::getSpezialAnschlussVerbindungsTyp(L"Klemmring"));
        Data written;
        written.setVerbindungsTyp(press);
        written.setDn(50.0);
        DwgMemoryFiler out(c.kind, nullptr);
        ASSERT_EQ(written.writeDwgFields(&out), Acad::eOk);

        Data::resetSpezialVerbindungen();  // the reading session knows nothing of it
        // Read with the kind it was written with, since the kind decides whether a partner list
        // follows the name.
        DwgMemoryFiler in(c.kind, nullptr);
        in.setBytes(out.bytes());
        Data read;
        ASSERT_EQ(read.readDwgFields(&in), Acad::eOk);
        // Nothing may be left over: a reader that skipped the partner list would take the fields
        // after it from the wrong place.
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(read.getVerbindungsTyp(), 1000) << "numbered anew in the reading session";
        EXPECT_EQ(Data::getInterneVerbindungsBezeichnung(read.getVerbindungsTyp()), L"Pressfitting");
        EXPECT_EQ(partnerNames(read.getVerbindungsTyp()), c.partnersAfterReading);
        EXPECT_DOUBLE_EQ(read.getDn(), 50.0);
    }
}

// The stored count cannot be relied on. The read has to fail when the names run out, as with
// 2000000000 announced and 3 present, and on a count below zero.
TEST_F(SpecialTypes, ADamagedPartnerCountEndsTheRead)
{
    const struct {
        const char* name;
        Adesk::Int32 count;
        int names;
    } cases[] = {{"huge count", 2000000000, 3}, {"negative count", -2, 0}, {"one name missing", 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
        // The layout of a special type in a file: marker, name, partner count, then one string per
        // partner.
        out.writeInt32(Data::kSpecialTypeMarker);
        out.writeString(std::wstring(L"Pressfitting"));
        out.writeInt32(c.count);
        for (int i = 0; i < c.names; ++i) out.writeString(std::wstring(L"1"));
        DwgMemoryFiler in(AcDb::kFileFiler, nullptr);
        in.setBytes(out.bytes());
        int type = 0;
        EXPECT_NE(Data::readVerbindungsTyp(&in, type), Acad::eOk);
        // The caller's variable is written only when the whole entry could be read.
        EXPECT_EQ(type, 0) << "the type is left as it was";
    }
}

}  // namespace
