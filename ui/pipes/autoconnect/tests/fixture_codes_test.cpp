// Pipe-system codes of attribute tags and texts, the medium keys, and fixtures' connections
// read from their attributes.
#include "autoconnect_fixture.h"

#include "AcDbAttribute.h"
#include "AcDbObjectPointer.h"

namespace {

// Pins how a code is formed. The first two characters of the tag choose it; a tag of P and a digit
// is generic, gives 0x400 and adds the code of its text, so P1 with KW is 0x400 | 0x8 = 0x408. A
// text that is unknown, too short or stands for the combined code 0x30003 adds nothing. SWP is the
// exception to the two-character rule: it yields 0, while SWX still counts as SW.
TEST_F(EngineTest, CodesOfTagsAndGenericTexts)
{
    struct Case {
        const char* name;
        std::wstring tag, text;
        Adesk::Int32 expected;
    } cases[] = {
        {"generic tag, cold water text", L"P1", L"KW", 0x408},
        {"generic tag, all-heating text", L"P1", L"XL", 0x400},
        {"generic tag, generic text", L"P2", L"P3", 0x400},
        {"generic tag, one-character text", L"P1", L"K", 0x400},
        {"generic tag, empty text", L"P1", L"", 0x400},
        {"waste-water pump tag", L"SWP", L"", 0},
        {"waste water", L"SW", L"", 0x80},
        {"waste water with a third character", L"SWX", L"", 0x80},
        {"one-character tag", L"V", L"", 0},
        {"lower-case text", L"P1", L"kw", 0x400},
        {"two characters decide", L"VL1", L"", 0x1},
        {"unknown tag", L"QQ", L"", 0},
        {"cold water with A", L"KWA", L"", 0x8},
        {"all heating systems", L"XL", L"", 0x30003},
        {"gas", L"G_1", L"", 0x2000},
    };
    // Asks the key lookup directly, without an attribute in between; the lower-case text in the
    // table shows the same from outside.
    EXPECT_EQ(engine.pipeTypeOfKey(L"kw"), 0) << "keys are compared case-sensitively";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The constructor takes the text before the tag, the reverse of the order in Case. The
        // attribute is never added to a drawing: its tag and text are enough for the code.
        const AcDbAttribute attribute(AcGePoint3d(0, 0, 0), c.text.c_str(), c.tag.c_str());
        EXPECT_EQ(engine.pipeTypeOfAttribute(&attribute), c.expected);
    }
}

// The way back from a code to its medium key. The generic bit does not disturb it, so 0x408 gives
// the key of cold water, but 0x400 alone, a combination of several systems or a code without a key
// gives an empty string.
TEST_F(EngineTest, MediumKeysOfCodes)
{
    struct Case {
        const char* name;
        Adesk::Int32 type;
        std::wstring expected;
    } cases[] = {
        {"generic cold water", 0x408, L"TWK"},
        {"hot water", 0x10, L"TWW"},
        {"generic alone", 0x400, L""},
        {"combined heating codes", 0x30003, L""},
        {"code of no medium key", 0x200, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine.mediumKeyOfType(c.type), c.expected);
    }
    // A fresh engine is needed here, as SetUp has already filled the tables of the fixture's own.
    NvkSanitaerAutoVerbinden empty;
    EXPECT_EQ(empty.mediumKeyOfType(0x8), L"") << "the tables are empty until initCodeTables";
    // A copy, not a reference, so that the comparison is with the content before the second fill.
    const auto before = engine.tagCodes;
    engine.initCodeTables();
    EXPECT_EQ(engine.tagCodes, before) << "a second fill leaves the same content";
}

// A wanted code is a bit mask, and an attribute is returned when it shares a bit with it. The five
// attributes have the codes 0x8, 0x10, 0x408, 0x400 and 0; records come in the order of the
// attributes and the return value is their number.
TEST_F(EngineTest, FixtureConnectionsByWantedCode)
{
    std::vector<AcDbObjectId> attributes;
    const AcDbObjectId fixture =
        addFixture(AcGePoint3d(100, 0, 0), {{L"KWA", L""}, {L"WW", L""}, {L"P1", L"KW"}, {L"P2", L"XX"}, {L"NAME", L"WT"}},
                   &attributes);
    struct Case {
        const char* name;
        Adesk::Int32 wanted;
        Adesk::Int32 allowGeneric;
        std::vector<Adesk::Int32> expected;
    } cases[] = {
        {"wanted 0: every attribute, all of code 0 in a fixture none of whose codes is known", 0, 0, {0}},
        {"cold and hot water", 0x18, 0, {0x8, 0x10, 0x408}},
        {"generic wanted, generic allowed", 0x400, 1, {0x8, 0x10, 0x408, 0x400, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcArray<PipeConnTypes::tAttrData> records;
        EXPECT_EQ(engine.collectAttrData(fixture, c.wanted, c.allowGeneric, records),
                  static_cast<Adesk::Int32>(c.expected.size()));
        std::vector<Adesk::Int32> codes;
        for (const auto& r : records) codes.push_back(r.type);
        EXPECT_EQ(codes, c.expected);
    }
    // The record carries the attribute, its point and the third-letter flag.
    AcArray<PipeConnTypes::tAttrData> records;
    // Two records match 0x8: KWA, then P1 through its text KW. Only the first has an A as third
    // letter.
    ASSERT_EQ(engine.collectAttrData(fixture, 0x8, 0, records), 2);
    EXPECT_EQ(records[0].attributeId, attributes[0]);
    // The fixture stands at x = 100 and its first attribute 10 further on.
    EXPECT_EQ(records[0].position, AcGePoint3d(110, 0, 0));
    EXPECT_EQ(records[0].thirdLetterA, 1);
    EXPECT_EQ(records[0].extra, 1);
    EXPECT_EQ(records[1].thirdLetterA, 0);
}

// Covers the cache of codes by attribute id, and the inputs that yield no records at all.
TEST_F(EngineTest, CachedCodesWinAndFixturesWithoutAttributes)
{
    std::vector<AcDbObjectId> attributes;
    const AcDbObjectId fixture = addFixture(AcGePoint3d(0, 0, 0), {{L"KW", L""}}, &attributes);
    // The tag KW alone would give 0x8, which does not match the wanted 0x10; the single record
    // below can only come from this entry.
    engine.attrTypes[attributes[0]] = 0x10;
    AcArray<PipeConnTypes::tAttrData> records;
    ASSERT_EQ(engine.collectAttrData(fixture, 0x10, 0, records), 1);
    EXPECT_EQ(records[0].type, 0x10) << "the selection analysis' code wins over the tag";

    const AcDbObjectId bare = addFixture(AcGePoint3d(0, 0, 0), {});
    // A leftover record, to show that the list is emptied even when the call returns -1.
    records.append(PipeConnTypes::tAttrData());
    EXPECT_EQ(engine.collectAttrData(bare, 0, 0, records), -1);
    EXPECT_TRUE(records.isEmpty());
    EXPECT_EQ(engine.collectAttrData(AcDbObjectId(), 0, 0, records), -1);

    PipeConnTypes::tAttrData untouched;
    // An arbitrary marker: a failed read must return 0 without writing to the record.
    untouched.type = 77;
    EXPECT_EQ(engine.readAttrData(fixture, untouched), 0) << "a block reference is no attribute";
    EXPECT_EQ(untouched.type, 77);
}

// Damaged attributes of a received drawing: an erased attribute is not read (nor its cached
// code), and tags that are empty, a lone "P", "P" with a digit of another script, 400
// characters long or typed in lower case read by their first two characters only.
TEST_F(EngineTest, ErasedAttributesAndDamagedTags)
{
    std::vector<AcDbObjectId> attributes;
    const AcDbObjectId fixture = addFixture(AcGePoint3d(0, 0, 0), {{L"KW", L""}, {L"WW", L""}}, &attributes);
    // The wanted 0x18 below would match this cached code, so a single record proves that the
    // erased attribute is skipped before its cache entry counts.
    engine.attrTypes[attributes[1]] = 0x10;
    {
        // The inner block closes the attribute again before the engine reads the fixture.
        AcDbObjectPointer<AcDbAttribute> hot(attributes[1], AcDb::kForWrite);
        ASSERT_EQ(hot.openStatus(), Acad::eOk);
        hot->erase();
    }
    AcArray<PipeConnTypes::tAttrData> records;
    ASSERT_EQ(engine.collectAttrData(fixture, 0x18, 0, records), 1);
    EXPECT_EQ(records[0].attributeId, attributes[0]);
    PipeConnTypes::tAttrData untouched;
    untouched.type = 77;
    EXPECT_EQ(engine.readAttrData(attributes[1], untouched), 0);
    EXPECT_EQ(untouched.type, 77) << "an erased attribute leaves the record as it was";

    // The first three tags are neither known nor generic, so their text KW is not consulted and
    // the code is 0. The long ones show that length does not matter: 0x410 is 0x400 | 0x10 from a
    // text starting with WW.
    struct Case {
        const char* name;
        std::wstring tag, text;
        Adesk::Int32 expected;
    } cases[] = {
        {"empty tag", L"", L"KW", 0},
        {"a lone P", L"P", L"KW", 0},
        {"P and an Arabic-Indic digit", L"P\u0661", L"KW", 0},
        {"400 characters after KW", L"KW" + std::wstring(400, L'9'), L"", 0x8},
        {"generic tag, 400-character text", L"P1", L"WW" + std::wstring(400, L'x'), 0x410},
        {"a tag typed in lower case is kept upper-case", L"sw", L"", 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbAttribute attribute(AcGePoint3d(0, 0, 0), c.text.c_str(), c.tag.c_str());
        EXPECT_EQ(engine.pipeTypeOfAttribute(&attribute), c.expected);
    }
}

// The analysis sorts the selected objects into fixtures and network pipes, but lists pipes of the
// whole drawing in allPipeIds, selected or not. It also fills the code maps by block and by
// attribute. collectLineParts then adds the bend, which the analysis puts into none of the lists
// checked here.
TEST_F(EngineTest, SelectionAnalysisSortsTheSelectionAndListsEveryPipe)
{
    std::vector<AcDbObjectId> attributes;
    const AcDbObjectId washbasin = addFixture(AcGePoint3d(0, 0, 0), {{L"KW", L""}, {L"P1", L"WW"}, {L"TEXT", L"x"}},
                                              &attributes);
    const AcDbObjectId bare = addFixture(AcGePoint3d(0, 500, 0), {});
    const AcDbObjectId pipe = addPipe(15, AcGePoint3d(0, 0, -500), AcGePoint3d(1000, 0, -500));
    const AcDbObjectId unselected = addPipe(15, AcGePoint3d(0, 200, -500), AcGePoint3d(1000, 200, -500));
    // Two points make a hose with one straight run, which counts as a network pipe; the three
    // points of the next one turn a corner.
    const AcDbObjectId straightHose = addFlexPipe({AcGePoint3d(0, 400, 0), AcGePoint3d(500, 400, 0)});
    const AcDbObjectId bentHose =
        addFlexPipe({AcGePoint3d(0, 600, 0), AcGePoint3d(300, 600, 0), AcGePoint3d(300, 900, 0)});
    const AcDbObjectId bend = addBend(AcGePoint3d(0, 800, 0));
    for (AcDbObjectId id : {washbasin, bare, pipe, straightHose, bentHose, bend}) engine.selectedIds.append(id);
    engine.analyseSelection();

    // Copies into a vector so that whole lists compare at once, order included; the expected order
    // is that of creation.
    auto list = [](const AcDbObjectIdArray& ids) { return std::vector<AcDbObjectId>(ids.begin(), ids.end()); };
    EXPECT_EQ(list(engine.fixtureIds), (std::vector<AcDbObjectId>{washbasin, bare}));
    EXPECT_EQ(list(engine.pipeIds), (std::vector<AcDbObjectId>{pipe, straightHose})) << "a bent hose is no network pipe";
    EXPECT_EQ(list(engine.allPipeIds), (std::vector<AcDbObjectId>{pipe, unselected, straightHose, bentHose}));
    EXPECT_TRUE(engine.componentIds.isEmpty());
    ASSERT_EQ(engine.blockTypes.count(washbasin), 1u);
    // A block's code joins those of its attributes: 0x8 for KW, 0x410 for P1 with WW and 0 for
    // TEXT make 0x418.
    EXPECT_EQ(engine.blockTypes[washbasin], 0x418);
    // Asked with count, because reading a missing key with operator[] would create the entry.
    EXPECT_EQ(engine.blockTypes.count(bare), 0u) << "no attributes: no entry";
    EXPECT_EQ(engine.attrTypes[attributes[1]], 0x410);
    EXPECT_EQ(engine.attrTypes[attributes[2]], 0);

    engine.collectLineParts();
    EXPECT_EQ(list(engine.linePartIds), (std::vector<AcDbObjectId>{pipe, unselected, straightHose, bentHose, bend}));
}

}  // namespace
