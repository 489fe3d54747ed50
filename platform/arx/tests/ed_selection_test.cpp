/*
 * Runs the host's selection services against one small drawing and checks which entities come
 * back, in which order and with which status. The fixture builds the drawing before each test,
 * keeps maps between short names and object ids, and lets tests state expected results as lists of
 * names. Filters are written as small item lists that become linked result buffers; user input is
 * queued as tokens before the selection call that reads it. Results pass through one helper that
 * turns a set into names and frees it, and the fixture compares the number of open sets before and
 * after each test. The wildcard matcher used for names in filters has its own table, which needs
 * no drawing.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <cwctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcEditor.h"
#include "HostInput.h"
#include "HostLog.h"
#include "acutWcMatch.h"
#include "db_test_support.h"

namespace {

// One filter item; chains are built on the stack from a list of them.
struct Item {
    // Becomes restype: a group code such as 0, 8 or 62 for a test, or -4 for an operator that
    // groups or changes the tests after it.
    short code;
    // When this is null the item carries its number instead, so a text item without text cannot be
    // told from a numeric one. The "operator without text" case relies on that.
    const wchar_t* text;
    short number;
};

// Holds the result buffers of one filter and links them into a list. The links point into the
// vector's own storage, so a chain must be built in place or moved; the links of a copy would
// still lead to the source's items. Texts are borrowed, so they must outlive the chain, as the
// literals used here do.
class FilterChain {
public:
    FilterChain(std::initializer_list<Item> items)
    {
        m_items.reserve(items.size());
        for (const Item& item : items) {
            resbuf rb{};
            rb.restype = item.code;
            // The cast is needed because the result buffer's text pointer is not const. Nothing
            // here writes to the text or frees it.
            if (item.text) rb.resval.rstring = const_cast<wchar_t*>(item.text);
            else rb.resval.rint = item.number;
            m_items.push_back(rb);
        }
        // Linking waits until the last item is stored, because the addresses must be final.
        // Writing the test as i + 1 < size keeps an empty list from wrapping below zero, and the
        // last item keeps the null link from its value-initialisation.
        for (std::size_t i = 0; i + 1 < m_items.size(); ++i) m_items[i].rbnext = &m_items[i + 1];
    }
    // An empty list gives null, so a table row with {} as its filter means "no filter" rather than
    // a filter with no tests. The pointer is valid only while the chain lives.
    const resbuf* get() const { return m_items.empty() ? nullptr : &m_items[0]; }

private:
    std::vector<resbuf> m_items;
};

Item type(const wchar_t* name) { return {0, name, 0}; }
Item layer(const wchar_t* name) { return {8, name, 0}; }
Item block(const wchar_t* name) { return {2, name, 0}; }
Item app(const wchar_t* name) { return {1001, name, 0}; }
// Operators stand in the list like tests do: a group needs an opening and a closing item, such as
// "<OR" and "OR>", while a relation such as "!=" stands directly before the numeric test it
// changes.
Item op(const wchar_t* name) { return {-4, name, 0}; }
// The null text makes the chain store the number. The same holds for space(), where 1 asks for
// paper space.
Item colour(short index) { return {62, nullptr, index}; }
Item space(short paper) { return {67, nullptr, paper}; }

// A drawing with lines, circles, block references and a module part on the layers "0",
// "KONS_A" and "KONS_B", some with extended data, one entity erased, one in paper space.
class SelectionTest : public ::testing::Test {
protected:
    // The order matters: the part's class is registered before a part is created, the applications
    // before extended data names them, and the layers and blocks before entities refer to them.
    // Input, log and pick-first set are shared by the process, so they are emptied first.
    void SetUp() override
    {
        registerTestPart();
        HostInput::instance().clear();
        HostLog::instance().clear();
        acedSSSetFirst(nullptr, nullptr);
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        db->registerApplication(L"NORVAK_IwEinricht");
        db->registerApplication(L"NORVAK_PRODUCT");
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(db->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        for (const wchar_t* name : {L"KONS_A", L"KONS_B"}) {
            auto* record = new AcDbLayerTableRecord();
            record->setName(name);
            layers->add(record);
            record->close();
        }
        layers->close();
        // Both definitions hold the same one-unit line, so the two references differ by block
        // name, position and layer. The leading underscore lets the filter tests tell
        // "_Verbinder*" from "PROFIL".
        AcDbObjectId verbinder = defineBlock(L"_Verbinder1");
        AcDbObjectId profil = defineBlock(L"Profil");

        add("L1", new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), L"KONS_A", L"NORVAK_IwEinricht");
        add("L2", new AcDbLine(AcGePoint3d(100, 100, 0), AcGePoint3d(110, 100, 0)), L"KONS_B");
        add("C1", new AcDbCircle(AcGePoint3d(50, 50, 0), AcGeVector3d::kZAxis, 5), L"0");
        // Lies at height 7 and covers 4 to 6 in x and y. It is the entity with its own colour, and
        // the one that fits wholly inside the small window of the box tests.
        auto* red = new AcDbCircle(AcGePoint3d(5, 5, 7), AcGeVector3d::kZAxis, 1);
        red->setColorIndex(1);
        add("C2", red, L"KONS_A");
        add("B1", new AcDbBlockReference(AcGePoint3d(20, 0, 0), verbinder), L"KONS_B", L"NORVAK_PRODUCT");
        add("B2", new AcDbBlockReference(AcGePoint3d(200, 0, 0), profil), L"0");
        add("P", new TestPart(), L"KONS_A");
        add("E", new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)), L"KONS_A");
        // Added last but to paper space, so it shows that whole-drawing selections list paper
        // space after model space and that the "last" option does not pick it.
        add("PL", new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), L"KONS_B", nullptr, db->paperSpaceId());
        AcDbEntity* erased = nullptr;
        // The entity is erased only after it was added, so its id and handle stay in the maps and
        // tests can offer them as picks that must be refused.
        ASSERT_EQ(acdbOpenObject(erased, ids["E"], AcDb::kForWrite), Acad::eOk);
        erased->erase();
        erased->close();
        // Taken at the end of the set-up, so TearDown measures only what the test itself opened.
        setsBefore = arxOpenSelectionSetCount();
    }

    // Takes the state down in an order that leaves nothing dangling: the host lets go of the
    // drawing before it is destroyed, and the drawing, which holds a TestPart, goes before that
    // class is unregistered. Callbacks are removed so that the next test does not inherit them.
    void TearDown() override
    {
        acedSSSetFirst(nullptr, nullptr);
        acedSSSetKwordCallbackPtr(nullptr);
        acedSSSetOtherCallbackPtr(nullptr);
        HostInput::instance().clear();
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
        unregisterTestPart();
        EXPECT_EQ(arxOpenSelectionSetCount(), setsBefore) << "a test left a selection set open";
    }

    // Creates a block with a line from 0 to 1 on the x axis and answers its id. That line gives
    // references their extents: B1, inserted at x = 20, reaches from 20 to 21.
    AcDbObjectId defineBlock(const wchar_t* name)
    {
        AcDbBlockTable* table = nullptr;
        // EXPECT is used because the ASSERT macros return without a value, which a function that
        // answers an id cannot do.
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbBlockTableRecord();
        record->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        table->close();
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        record->appendAcDbEntity(line);
        line->close();
        record->close();
        return id;
    }

    // Takes an open entity, puts it in the given space, closes it and records its name. A null
    // space id means model space. The ASSERT macros leave only this function, so SetUp would go on
    // after a failure here.
    void add(const std::string& name, AcDbEntity* entity, const wchar_t* layerName, const wchar_t* xdataApp = nullptr,
             AcDbObjectId spaceId = AcDbObjectId::kNull)
    {
        AcDbBlockTableRecord* owner = nullptr;
        ASSERT_EQ(acdbOpenObject(owner, spaceId.isNull() ? db->modelSpaceId() : spaceId, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        ASSERT_EQ(owner->appendAcDbEntity(id, entity), Acad::eOk);
        owner->close();
        ASSERT_EQ(entity->setLayer(layerName), Acad::eOk);
        if (xdataApp) {
            // The chain needs two items, the application name and one text under it. It is built
            // and released here.
            resbuf* xdata = acutNewRb(AcDb::kDxfRegAppName);
            acutRbSetString(xdata, xdataApp);
            xdata->rbnext = acutNewRb(AcDb::kDxfXdAsciiString);
            acutRbSetString(xdata->rbnext, L"4711");  // a 1001 item alone would remove the data
            ASSERT_EQ(entity->setXData(xdata), Acad::eOk);
            acutRelRb(xdata);
        }
        entity->close();
        // The two maps mirror each other: tests look up an id by name, and take() looks up a name
        // by id.
        ids[name] = id;
        names[id] = name;
    }

    // Handles in text form are what the tests queue as typed picks. A name that was never added
    // throws from at() instead of yielding an empty text, which the prompt would read as Enter.
    std::wstring handle(const std::string& name) const { return ids.at(name).handle().text(); }
    // The same handle in small letters, used to check that two spellings of one handle count as
    // one entity.
    std::wstring lowerHandle(const std::string& name) const
    {
        std::wstring text = handle(name);
        for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
        return text;
    }

    // The members of a set by name, then frees it.
    std::vector<std::string> take(ads_name set)
    {
        // Keeps the order of the set, so comparisons with the expected names check order as well
        // as membership.
        std::vector<std::string> result;
        Adesk::Int32 length = 0;
        EXPECT_EQ(acedSSLength(set, &length), RTNORM);
        for (Adesk::Int32 i = 0; i < length; ++i) {
            ads_name entity;
            EXPECT_EQ(acedSSName(set, i, entity), RTNORM);
            AcDbObjectId id;
            acdbGetObjectId(id, entity);
            auto it = names.find(id);
            // A "?" marks a member that add() did not create. It makes the comparison fail visibly
            // instead of throwing or hiding the entity.
            result.push_back(it == names.end() ? "?" : it->second);
        }
        // The caller must not use the set after this. Freeing it here also keeps the open-set
        // check in TearDown balanced.
        EXPECT_EQ(acedSSFree(set), RTNORM);
        return result;
    }

    // Runs acedSSGet and answers the member names ("" entries for a failure status).
    int select(const wchar_t* mode, const resbuf* filter, std::vector<std::string>& members,
               const void* p1 = nullptr, const void* p2 = nullptr)
    {
        ads_name set = {0, 0};
        // Cleared before the call, so the list is empty after any status other than RTNORM. Only
        // RTNORM hands over a set, and take() frees it.
        members.clear();
        int rc = acedSSGet(mode, p1, p2, filter, set);
        if (rc == RTNORM) members = take(set);
        return rc;
    }

    std::unique_ptr<AcDbDatabase> db;
    std::map<std::string, AcDbObjectId> ids;
    std::map<AcDbObjectId, std::string> names;
    // Count of open selection sets at the end of SetUp, compared again at the end of TearDown.
    std::size_t setsBefore = 0;
};

using Names = std::vector<std::string>;

// Checks single patterns and comma-separated alternatives. A leading ~ negates only its own
// alternative: "X1" passes "~A*,B*" through the first part, while "A1" fails both. An empty
// alternative, as in "A,", matches the empty text. The row with many stars makes a matcher that
// retries every split do a great deal of work before it can answer no.
TEST(WcMatch, HostWildcardRules)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* pattern;
        bool matches;
    } cases[] = {
        {L"KONS_A", L"KONS_*", true},
        {L"kons_a", L"KONS_*", true},
        {L"KONS", L"KONS_*", false},
        {L"", L"*", true},
        {L"", L"", true},
        {L"x", L"", false},
        {L"abc", L"a?c", true},
        {L"ac", L"a?c", false},
        {L"A1", L"@#", true},
        {L"AA", L"@#", false},
        {L"A-1", L"@.#", true},
        {L"A11", L"@.#", false},
        {L"Ä", L"@", true},
        {L"B", L"[ABC]", true},
        {L"D", L"[ABC]", false},
        {L"D", L"[~ABC]", true},
        {L"b", L"[~ABC]", false},
        {L"m", L"[A-Z]", true},
        {L"5", L"[a-z]", false},
        {L"]", L"[]]", true},
        {L"[x", L"[x", true},
        {L"Y", L"~X", true},
        {L"x", L"~X", false},
        {L"X1", L"~A*,B*", true},
        {L"A1", L"~A*,B*", false},
        {L"PROFIL", L"_PROFIL,PROFIL", true},
        {L"_profil", L"_PROFIL,PROFIL", true},
        {L"PROFILE", L"_PROFIL,PROFIL", false},
        {L"", L"A,", true},
        {L"*A", L"`*A", true},
        {L"BA", L"`*A", false},
        {L"A,B", L"A`,B", true},
        {L",", L"[,]", true},
        {L"a,b", L"[,]", false},
        {L"#", L"`#", true},
        {L"VWÄNDE_1", L"vwände_#", true},
        {L"_Verbinder12", L"_Verbinder*", true},
        {L"Verbinder12", L"_Verbinder*", false},
        {L"abcabd", L"*ab?", true},
        {L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", L"*a*a*a*a*a*a*a*a*a*c", false},
    };
    for (const Case& c : cases) {
        // The loop variable is a reference into the table, so the pointer difference is the row's
        // index, counted from 0.
        SCOPED_TRACE(testing::Message() << "pattern #" << (&c - cases));
        EXPECT_EQ(acutWcMatch(c.text, c.pattern), c.matches ? RTNORM : RTERROR);
    }
    // Null fails even against "*", although that pattern accepts an empty text.
    EXPECT_EQ(acutWcMatch(nullptr, L"*"), RTERROR);
    EXPECT_EQ(acutWcMatch(L"A", nullptr), RTERROR);
}

// Tests that stand side by side must all hold, while groups combine theirs by their operator. In
// the XOR row L1 is a line on KONS_A, so both tests hold and it drops out; L2 meets only the type
// test and C2 only the layer test, so both stay. The colour relation finds C2 alone because its
// index is 1 and the others answer 256.
TEST_F(SelectionTest, WholeDrawingWithFilters)
{
    struct Case {
        const char* name;
        FilterChain filter;
        // Order counts: entities appear as they were added, model space first and then paper
        // space.
        Names expected;
    } cases[] = {
        {"no filter: model space, then paper space, erased left out", {}, {"L1", "L2", "C1", "C2", "B1", "B2", "P", "PL"}},
        {"type", {type(L"LINE")}, {"L1", "L2", "PL"}},
        {"type alternatives, any case", {type(L"line,circle")}, {"L1", "L2", "C1", "C2", "PL"}},
        {"layer wildcard", {layer(L"KONS_*")}, {"L1", "L2", "C2", "B1", "P", "PL"}},
        {"block names in an OR group",
         {type(L"INSERT"), op(L"<OR"), block(L"_Verbinder*"), block(L"PROFIL"), op(L"OR>")},
         {"B1", "B2"}},
        {"block name wildcard, any case", {type(L"INSERT"), block(L"prof*")}, {"B2"}},
        {"block name never matches other entities", {block(L"*")}, {"B1", "B2"}},
        {"OR of layer and type", {op(L"<OR"), layer(L"KONS_A"), type(L"CIRCLE"), op(L"OR>")}, {"L1", "C1", "C2", "P"}},
        {"extended-data application wildcard", {app(L"norvak_*")}, {"L1", "B1"}},
        {"extended-data application", {app(L"NORVAK_PRODUCT")}, {"B1"}},
        {"colour", {colour(1)}, {"C2"}},
        {"colour relation", {op(L"!="), colour(256)}, {"C2"}},
        {"NOT", {op(L"<NOT"), layer(L"KONS_*"), op(L"NOT>")}, {"C1", "B2"}},
        {"nested AND in OR",
         {op(L"<OR"), op(L"<AND"), type(L"LINE"), layer(L"KONS_B"), op(L"AND>"), type(L"TESTPART"), op(L"OR>")},
         {"L2", "P", "PL"}},
        {"XOR", {op(L"<xor"), type(L"LINE"), layer(L"KONS_A"), op(L"xor>")}, {"L2", "C2", "P", "PL"}},
        {"runtime class name of a module class", {type(L"testp*")}, {"P"}},
        {"negated type leaves the class out by every name", {type(L"~LINE")}, {"C1", "C2", "B1", "B2", "P"}},
        {"runtime name alone", {type(L"AcDbCircle")}, {"C1", "C2"}},
        {"paper space", {space(1)}, {"PL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Names members;
        ASSERT_EQ(select(L"_X", c.filter.get(), members), RTNORM);
        EXPECT_EQ(members, c.expected);
    }
    Names none;
    // The unnamed chain lives until the end of the whole expression, so the pointer from get() is
    // still valid during the call. A filter that nothing meets gives RTERROR, not an empty set.
    EXPECT_EQ(select(L"_X", FilterChain{layer(L"NOSUCHLAYER")}.get(), none), RTERROR);
    EXPECT_TRUE(none.empty());
}

// A broken filter must fail the whole call and log its cause; ignoring the broken part would
// quietly select too much or too little.
TEST_F(SelectionTest, MalformedFiltersAreRefusedWithAReason)
{
    struct Case {
        const char* name;
        FilterChain filter;
        // Only a part of the message is compared, so the wording around it may change.
        const char* logged;
    } cases[] = {
        {"OR not closed", {op(L"<OR"), layer(L"0")}, "\"OR>\" missing"},
        {"stray close", {layer(L"0"), op(L"OR>")}, "unknown filter operator \"OR>\""},
        {"NOT with two tests", {op(L"<NOT"), layer(L"0"), type(L"LINE"), op(L"NOT>")}, "exactly one test"},
        {"empty OR", {op(L"<OR"), op(L"OR>")}, "empty \"<OR\" group"},
        {"unsupported group", {{40, nullptr, 0}}, "filter group 40 is not supported"},
        {"operator without text", {{-4, nullptr, 0}}, "filter operator without text"},
        {"relation before a text test", {op(L">"), layer(L"0")}, "needs a following numeric test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so that the text found below was written by this row's filter and
        // not by an earlier one.
        HostLog::instance().clear();
        Names members;
        EXPECT_EQ(select(L"_X", c.filter.get(), members), RTERROR);
        EXPECT_NE(HostLog::instance().text().find(c.logged), std::string::npos) << HostLog::instance().text();
    }
    Names members;
    // An unknown mode gives the same status as a selection that finds nothing, so only the log
    // tells the two apart.
    EXPECT_EQ(select(L"_Z", nullptr, members), RTERROR);
    EXPECT_NE(HostLog::instance().text().find("unknown selection mode \"_Z\""), std::string::npos);
}

// The boxes are compared with extents in x and y only. For the box from -1 to 6, L1 runs on to x =
// 10, so a crossing takes it and a window does not; C2 ends exactly at 6 and still counts as
// inside. The box that starts at 20.5 misses B1's insertion point at 20 but meets its line, which
// reaches 21.
TEST_F(SelectionTest, CrossingAndWindowUseExtentsInPlan)
{
    struct Case {
        const char* name;
        const wchar_t* mode;
        ads_point first, second;
        FilterChain filter;
        int result;
        Names expected;
    } cases[] = {
        {"crossing takes what the box meets", L"_C", {-1, -1, 0}, {6, 6, 0}, {}, RTNORM, {"L1", "C2"}},
        {"corners in any order, height ignored", L"_C", {6, 6, 100}, {-1, -1, -100}, {}, RTNORM, {"L1", "C2"}},
        {"crossing with a filter", L"_C", {-1, -1, 0}, {60, 60, 0}, {type(L"CIRCLE")}, RTNORM, {"C1", "C2"}},
        {"window takes what lies inside", L"_W", {-1, -1, 0}, {6, 6, 0}, {}, RTNORM, {"C2"}},
        {"block reference by its block's geometry", L"_C", {20.5, -1, 0}, {30, 1, 0}, {}, RTNORM, {"B1"}},
        {"nothing there", L"_C", {300, 300, 0}, {400, 400, 0}, {}, RTERROR, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Names members;
        EXPECT_EQ(select(c.mode, c.filter.get(), members, c.first, c.second), c.result);
        EXPECT_EQ(members, c.expected);
    }
    ads_point corner = {0, 0, 0};
    Names members;
    // Both corners are required; with one missing the call fails rather than asking for it.
    EXPECT_EQ(select(L"_C", nullptr, members, corner, nullptr), RTERROR);
}

// Feeds the prompt from the queue: handles pick, option letters switch between adding and
// removing, and an empty token is Enter. Enter with nothing selected gives RTERROR, whereas Escape
// or a queue that runs out before Enter gives RTCAN and drops the picks made so far. "L" answers P
// because E is erased and PL lies in paper space.
TEST_F(SelectionTest, UserSelectionFromQueuedTokens)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> tokens;
        FilterChain filter;
        int result;
        Names expected;
        std::size_t left;  // tokens still queued afterwards
    } cases[] = {
        {"handles then Enter", {handle("L1"), handle("C1"), L""}, {}, RTNORM, {"L1", "C1"}, 0},
        {"a handle twice counts once", {handle("L1"), lowerHandle("L1"), L""}, {}, RTNORM, {"L1"}, 0},
        {"last skips the erased entity", {L"L", L""}, {}, RTNORM, {"P"}, 0},
        {"all then remove", {L"ALL", L"R", handle("L1"), handle("PL"), L""}, {}, RTNORM,
         {"L2", "C1", "C2", "B1", "B2", "P"}, 0},
        {"remove then add again", {handle("L1"), L"_R", handle("L1"), L"_A", handle("C1"), L""}, {}, RTNORM, {"C1"}, 0},
        {"crossing option", {L"_C", L"-1,-1", L"6,6", L""}, {}, RTNORM, {"L1", "C2"}, 0},
        {"bad token asked again", {L"XYZ", handle("C1"), L""}, {}, RTNORM, {"C1"}, 0},
        {"the filter drops picks", {handle("L1"), handle("C1"), L""}, {type(L"CIRCLE")}, RTNORM, {"C1"}, 0},
        {"erased entity is no pick", {handle("E"), L""}, {}, RTERROR, {}, 0},
        {"all with a filter", {L"ALL", L""}, {type(L"INSERT")}, RTNORM, {"B1", "B2"}, 0},
        {"Enter only", {L""}, {}, RTERROR, {}, 0},
        {"Escape", {handle("L1"), L"*Cancel*", handle("C1")}, {}, RTCAN, {}, 1},
        {"input runs out", {handle("L1")}, {}, RTCAN, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostInput::instance().clear();
        // The 12 is the script line given with each token; it must come back in the message about
        // the invalid pick.
        for (const std::wstring& token : c.tokens) HostInput::instance().push(token, 12);
        Names members;
        EXPECT_EQ(select(L"", c.filter.get(), members), c.result);
        EXPECT_EQ(members, c.expected);
        // Shows that the prompt stops reading at the right token: after Escape the handle of C1
        // must still be queued.
        EXPECT_EQ(HostInput::instance().queued(), c.left);
    }
    // The log is not emptied between rows, so these messages come from earlier ones: the bad token
    // "XYZ" and the line that the circle filter dropped.
    EXPECT_NE(HostLog::instance().text().find("*Invalid selection* (script line 12)"), std::string::npos);
    EXPECT_NE(HostLog::instance().text().find("1 filtered out"), std::string::npos);
}

TEST_F(SelectionTest, OwnPromptsSinglePickAndKeywordCallback)
{
    // The first text is shown while adding, the second while removing. The ":$" mode reads this
    // array through the first point argument.
    const wchar_t* prompts[2] = {L"Objekte wählen oder [MATerialwechsel] <Alle>: ", L"Objekte entfernen: "};
    for (const std::wstring& token : {handle("L1"), handle("C1"), std::wstring(L"R"), handle("L1"), std::wstring()}) {
        HostInput::instance().push(token);
    }
    Names members;
    ASSERT_EQ(select(L":$", nullptr, members, prompts), RTNORM);
    EXPECT_EQ(members, Names{"C1"});
    const std::string& log = HostLog::instance().text();
    EXPECT_NE(log.find("Objekte entfernen: "), std::string::npos);
    // The log holds UTF-8, so the umlaut is compared as its two bytes.
    EXPECT_NE(log.find("Objekte w\xC3\xA4hlen oder [MATerialwechsel] <Alle>: "), std::string::npos);

    HostInput::instance().clear();
    HostInput::instance().push(handle("B2"));
    HostInput::instance().push(handle("C1"));
    // Single-pick mode ends at the first valid pick without an Enter, which leaves C1 in the
    // queue.
    ASSERT_EQ(select(L"_:S", nullptr, members), RTNORM);
    EXPECT_EQ(members, Names{"B2"});
    EXPECT_EQ(HostInput::instance().queued(), 1u);

    // Static, because the callback is a plain function pointer and its lambda can capture nothing.
    // It is cleared since it would keep its contents if the test ran again in the same process.
    static std::vector<std::wstring> heard;
    heard.clear();
    // Gets the typed texts that are not picks. A null answer lets the selection go on, as after
    // "MAT"; an RTNONE buffer ends it with what is selected so far, so the handle after "FERTIG"
    // stays queued.
    acedSSSetKwordCallbackPtr([](const wchar_t* input) -> resbuf* {
        heard.emplace_back(input);
        if (std::wstring(input) == L"FERTIG") {
            resbuf* end = acutNewRb(RTNONE);
            return end;
        }
        return nullptr;
    });
    HostInput::instance().clear();
    for (const std::wstring& token : {std::wstring(L"MAT"), handle("L2"), std::wstring(L"FERTIG"), handle("C1")}) {
        HostInput::instance().push(token);
    }
    ASSERT_EQ(select(L":$:?", nullptr, members, prompts), RTNORM);
    EXPECT_EQ(members, Names{"L2"});
    EXPECT_EQ(heard, (std::vector<std::wstring>{L"MAT", L"FERTIG"}));
    EXPECT_EQ(HostInput::instance().queued(), 1u);

    // Without a callback mode, the same text is an invalid pick.
    HostInput::instance().clear();
    HostLog::instance().clear();
    for (const std::wstring& token : {std::wstring(L"MAT"), std::wstring()}) HostInput::instance().push(token);
    EXPECT_EQ(select(L"", nullptr, members), RTERROR);
    // The callback is still set, but a mode without ":?" must not call it, so the count stays at
    // the two texts heard before.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_NE(HostLog::instance().text().find("*Invalid selection*"), std::string::npos);
}

// Follows the two remembered selections through one sequence of calls. Each step depends on the
// state left by the one before, so the steps cannot be reordered freely.
TEST_F(SelectionTest, PreviousAndPickFirstSelections)
{
    Names members;
    EXPECT_EQ(select(L"_I", nullptr, members), RTERROR);  // nothing picked first

    ads_name lines;
    ASSERT_EQ(acedSSGet(L"_X", nullptr, nullptr, FilterChain{type(L"LINE")}.get(), lines), RTNORM);
    // The planner's picks make the previous selection.
    for (const std::wstring& token : {handle("L1"), handle("L2"), handle("PL"), std::wstring()}) {
        HostInput::instance().push(token);
    }
    ASSERT_EQ(select(L"", nullptr, members), RTNORM);
    ASSERT_EQ(select(L"_P", nullptr, members), RTNORM);
    EXPECT_EQ(members, (Names{"L1", "L2", "PL"}));

    // The pick-first set is a copy: freeing the set keeps it.
    ASSERT_EQ(acedSSSetFirst(lines, nullptr), RTNORM);
    ASSERT_EQ(acedSSFree(lines), RTNORM);
    // A freed set is refused, and the refusal leaves the stored pick-first set as it was: the next
    // call still reads the lines from it.
    EXPECT_EQ(acedSSSetFirst(lines, nullptr), RTERROR);
    ASSERT_EQ(select(L"_I", FilterChain{layer(L"KONS_B")}.get(), members), RTNORM);
    EXPECT_EQ(members, (Names{"L2", "PL"}));
    // "_I" made the previous selection.
    ASSERT_EQ(select(L"P", nullptr, members), RTNORM);
    EXPECT_EQ(members, (Names{"L2", "PL"}));

    // Starts as a non-null dummy that is never followed, so the null check below proves that the
    // call wrote to it.
    resbuf* grips = reinterpret_cast<resbuf*>(1);
    resbuf* first = nullptr;
    ASSERT_EQ(acedSSGetFirst(&grips, &first), RTNORM);
    EXPECT_EQ(grips, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->restype, RTPICKS);
    // The stored set still has all three lines, since the filter applied only to the earlier
    // answer. take() frees the set named inside the buffer, so it must run before the buffer is
    // released.
    EXPECT_EQ(take(first->resval.rlname), (Names{"L1", "L2", "PL"}));
    acutRelRb(first);

    // Erased members drop out of the previous selection.
    AcDbEntity* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, ids["L2"], AcDb::kForWrite), Acad::eOk);
    line->erase();
    line->close();
    ASSERT_EQ(select(L"_P", nullptr, members), RTNORM);
    EXPECT_EQ(members, Names{"PL"});
    // The same option typed at the prompt must leave out the erased line too.
    HostInput::instance().push(L"P");
    HostInput::instance().push(L"");
    ASSERT_EQ(select(L"", nullptr, members), RTNORM);
    EXPECT_EQ(members, Names{"PL"});

    ASSERT_EQ(acedSSSetFirst(nullptr, nullptr), RTNORM);
    EXPECT_EQ(select(L"_I", nullptr, members), RTERROR);
    // Null is accepted for the grip result when the caller wants only the pick-first set, and with
    // nothing stored the other result comes back null.
    ASSERT_EQ(acedSSGetFirst(nullptr, &first), RTNORM);
    EXPECT_EQ(first, nullptr);
}

// A module's own selections (the whole drawing, the last entity, given corners, a filtered look
// at the previous selection) leave the planner's previous selection as the planner made it.
TEST_F(SelectionTest, OnlyThePlannersPicksBecomeThePreviousSelection)
{
    Names members;
    for (const std::wstring& token : {handle("L1"), handle("C1"), std::wstring()}) HostInput::instance().push(token);
    ASSERT_EQ(select(L"", nullptr, members), RTNORM);
    ASSERT_EQ(members, (Names{"L1", "C1"}));

    // The chains are named because the table below keeps only bare pointers to their items;
    // unnamed ones would be gone before the loop runs.
    const FilterChain lines{type(L"LINE")};
    const FilterChain circles{type(L"CIRCLE")};
    const ads_point low = {-1.0, -1.0, 0.0};
    // Reaches past L2's end at x = 110, so that the window as well as the crossing finds something
    // and returns RTNORM.
    const ads_point high = {120.0, 120.0, 0.0};
    struct Case {
        const wchar_t* mode;
        const resbuf* filter;
        const void* corner1;
        const void* corner2;
    };
    const Case cases[] = {
        {L"_X", lines.get(), nullptr, nullptr}, {L"X", nullptr, nullptr, nullptr},
        {L"_L", nullptr, nullptr, nullptr},     {L"_C", nullptr, low, high},
        {L"_W", nullptr, low, high},            {L"_P", circles.get(), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << std::string(c.mode, c.mode + std::wcslen(c.mode)));
        // Must succeed, because a selection that failed would prove nothing about the previous
        // one. The filtered "_P" row answers only C1, yet the next call must still find both L1
        // and C1.
        ASSERT_EQ(select(c.mode, c.filter, members, c.corner1, c.corner2), RTNORM);
        ASSERT_EQ(select(L"_P", nullptr, members), RTNORM);
        EXPECT_EQ(members, (Names{"L1", "C1"}));
    }
}

TEST_F(SelectionTest, SetServicesRefuseFreedAndUnknownSets)
{
    ads_name set, same, entity, erased, other;
    // With neither an entity nor a set given, the call creates an empty set.
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, set), RTNORM);
    Adesk::Int32 length = -1;
    ASSERT_EQ(acedSSLength(set, &length), RTNORM);
    EXPECT_EQ(length, 0);

    acdbGetAdsName(entity, ids["L1"]);
    // Adding to an existing set answers that set's own name, not a new one, so no second set has
    // to be freed.
    ASSERT_EQ(acedSSAdd(entity, set, same), RTNORM);
    EXPECT_EQ(same[0], set[0]);
    EXPECT_EQ(same[1], set[1]);
    ASSERT_EQ(acedSSAdd(entity, set, same), RTNORM);  // no duplicate
    acdbGetAdsName(other, ids["C1"]);
    ASSERT_EQ(acedSSAdd(other, set, same), RTNORM);
    acedSSLength(set, &length);
    // L1 was added twice and C1 once, which makes two members, with C1 at index 1.
    EXPECT_EQ(length, 2);
    ads_name second;
    ASSERT_EQ(acedSSName(set, 1, second), RTNORM);
    EXPECT_EQ(second[0], other[0]);
    EXPECT_EQ(acedSSMemb(other, set), RTNORM);

    // Holds a status that was already taken when the table was built; the loop only compares it.
    struct Refusal {
        const char* name;
        int result;
        int expected;
    };
    acdbGetAdsName(erased, ids["E"]);
    ads_name unknown = {123456, 0};
    ads_name entityAsSet = {entity[0], entity[1]};
    // The calls run while this list is built, from top to bottom, as a braced list guarantees. The
    // rows are therefore a sequence: C1 is deleted, then deleted again, and the rows after "free"
    // use a set that no longer exists. Moving a row changes what the others test.
    std::vector<Refusal> refusals = {
        {"index past the end", acedSSName(set, 2, second), RTERROR},
        {"negative index", acedSSName(set, -1, second), RTERROR},
        {"erased entity", acedSSAdd(erased, set, same), RTERROR},
        {"made-up set", acedSSLength(unknown, &length), RTERROR},
        {"entity name as a set", acedSSLength(entityAsSet, &length), RTERROR},
        {"null length", acedSSLength(set, nullptr), RTERROR},
        {"delete", acedSSDel(other, set), RTNORM},
        {"delete again", acedSSDel(other, set), RTERROR},
        {"no longer a member", acedSSMemb(other, set), RTERROR},
        {"free", acedSSFree(set), RTNORM},
        {"free again", acedSSFree(set), RTERROR},
        {"length of a freed set", acedSSLength(set, &length), RTERROR},
        {"name of a freed set", acedSSName(set, 0, second), RTERROR},
        {"add to a freed set", acedSSAdd(entity, set, same), RTERROR},
        {"pick-first from a freed set", acedSSSetFirst(set, nullptr), RTERROR},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.result, r.expected);
    }

    ads_name single;
    // An entity without a set starts a new set that holds it. The entity name is still good
    // although the set it was in has been freed.
    ASSERT_EQ(acedSSAdd(other, nullptr, single), RTNORM);
    EXPECT_EQ(take(single), Names{"C1"});
}

// Carries the result out of pickCommand, which as a command function has neither arguments nor a
// return value.
std::vector<AcDbObjectId> g_picked;

void pickCommand()
{
    // Cleared before the selection, so a failed one leaves an empty list rather than the result of
    // an earlier run.
    g_picked.clear();
    ads_name set;
    // A null mode asks for picks like the empty one. On failure there is no set to free.
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return;
    std::vector<AcDbObjectId> members;
    // The ids are copied out while the set is still open, so they remain usable after it is freed.
    arxSelectionSetIds(set, members);
    g_picked = members;
    acedSSFree(set);
}

TEST_F(SelectionTest, CommandsTakeASetAsTypedPicks)
{
    ASSERT_EQ(acedRegCmds->addCommand(L"SELTEST", L"TESTPICK", L"TESTPICK", ACRX_CMD::MODAL, &pickCommand), Acad::eOk);
    ads_name set;
    ASSERT_EQ(acedSSGet(L"_X", nullptr, nullptr, FilterChain{type(L"CIRCLE")}.get(), set), RTNORM);
    // Queued before the command runs, to show that the set's members are answered ahead of input
    // that was already waiting.
    HostInput::instance().push(L"after");
    EXPECT_EQ(acedCommand(RTSTR, L"TESTPICK", RTPICKS, set, RTNONE), RTNORM);
    EXPECT_EQ(g_picked, (std::vector<AcDbObjectId>{ids["C1"], ids["C2"]}));
    // The set's answers went in front of what was queued, and the Enter ended them.
    InputToken token;
    ASSERT_TRUE(HostInput::instance().next(token));
    EXPECT_EQ(token.text, L"after");

    ASSERT_EQ(acedSSFree(set), RTNORM);
    // Emptied again, so that the check below shows that no picks were gathered from the freed set.
    g_picked.clear();
    EXPECT_EQ(acedCommand(RTSTR, L"TESTPICK", RTPICKS, set, RTNONE), RTERROR);
    EXPECT_TRUE(g_picked.empty());
    EXPECT_NE(HostLog::instance().text().find("is no selection set"), std::string::npos);
    // Removes the command so that it does not stay registered for later tests.
    acedRegCmds->removeGroup(L"SELTEST");
}

}  // namespace
