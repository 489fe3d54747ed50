/*
 * Checks how system variables are read, set, refused and reset, both through result buffers and as
 * text typed at the command line. Values are compared as short texts such as "short:1", which
 * check the kind and the value in one step. The fixture gives each test a new drawing with a
 * usable and a frozen layer and puts the variables back to their defaults. The tables rely on
 * that: a refused set must read back the default. Further tests tie variables to the state behind
 * them, such as the last point, the UCS, the view and the running command.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <locale>
#include <sstream>
#include <memory>
#include <string>

#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "HostLog.h"
#include "SystemVariables.h"

namespace {

// "type:value" of a result buffer, numbers as %g (a stream's default, in the classic locale).
std::wstring describe(const resbuf& rb)
{
    std::wostringstream text;
    // Keeps numbers independent of the machine's locale: 1000 stays "1000" without a group
    // separator, and 0.5 keeps its point.
    text.imbue(std::locale::classic());
    switch (rb.restype) {
    case RTSHORT: text << L"short:" << rb.resval.rint; break;
    case RTREAL: text << L"real:" << rb.resval.rreal; break;
    case RTSTR: return L"text:" + std::wstring(rb.resval.rstring ? rb.resval.rstring : L"(null)");
    // Prints two numbers only, so a 2D variable that wrongly answered a 3D point would show up by
    // its prefix.
    case RTPOINT: text << L"point2d:" << rb.resval.rpoint[0] << L',' << rb.resval.rpoint[1]; break;
    case RT3DPOINT:
        text << L"point:" << rb.resval.rpoint[0] << L',' << rb.resval.rpoint[1] << L',' << rb.resval.rpoint[2];
        break;
    // An unexpected kind still gives a readable text, so the failed comparison shows which type
    // came back.
    default: text << L"type " << rb.restype; break;
    }
    return text.str();
}

// Answers the word RTERROR when the variable cannot be read, so tables can expect a failure in the
// same column as a value.
std::wstring read(const wchar_t* name)
{
    resbuf rb{};
    if (acedGetVar(name, &rb) != RTNORM) return L"RTERROR";
    std::wstring text = describe(rb);
    // The text belongs to the caller of acedGetVar, so it is released here, after describe() has
    // made its copy.
    if (rb.restype == RTSTR) acutDelString(rb.resval.rstring);
    return text;
}

resbuf shortValue(int v) { resbuf rb{}; rb.restype = RTSHORT; rb.resval.rint = static_cast<short>(v); return rb; }
// A long is offered to variables that hold a short, to check that the kind is converted when the
// value fits.
resbuf longValue(int v) { resbuf rb{}; rb.restype = RTLONG; rb.resval.rlong = v; return rb; }
resbuf realValue(double v) { resbuf rb{}; rb.restype = RTREAL; rb.resval.rreal = v; return rb; }
// Borrows the text without copying it, so it must outlive the buffer. Null is allowed and serves
// the row that sets a colour without text.
resbuf textValue(const wchar_t* v) { resbuf rb{}; rb.restype = RTSTR; rb.resval.rstring = const_cast<wchar_t*>(v); return rb; }
// Fills z even for a 2D type, so a test can check that the 99 in a 2D point is ignored and
// LASTPOINT gets 0.
resbuf pointValue(short type, double x, double y, double z)
{
    resbuf rb{};
    rb.restype = type;
    rb.resval.rpoint[0] = x;
    rb.resval.rpoint[1] = y;
    rb.resval.rpoint[2] = z;
    return rb;
}

// Gives a buffer whose address can be passed within one expression. The next call overwrites it,
// so the reference must not be kept.
resbuf& pointValueOf(double x, double y, double z)
{
    static resbuf value;
    value = pointValue(RT3DPOINT, x, y, z);
    return value;
}

// Gives each test a fresh drawing, made the working one before the variables are reset, because
// some of them read from it.
class SystemVariableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        arxResetSystemVariables();
        addLayer(L"KONS_1", false);
        addLayer(L"Frozen", true);
        // Cleared last, so messages from the set-up are not taken for the test's own.
        HostLog::instance().clear();
    }
    void TearDown() override
    {
        arxResetSystemVariables();
        db.reset();
    }

    // The frozen flag exists for one rule: a frozen layer must be refused as the current layer.
    void addLayer(const wchar_t* name, bool frozen)
    {
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(name);
        layer->setIsFrozen(frozen);
        ASSERT_EQ(table->add(layer), Acad::eOk);
        layer->close();
        table->close();
    }

    std::unique_ptr<AcDbDatabase> db;
};

TEST_F(SystemVariableTest, HostDefaults)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {L"ORTHOMODE", L"short:0"},
        {L"OSMODE", L"short:4133"},
        {L"PICKSTYLE", L"short:1"},
        {L"VIEWSIZE", L"real:1000"},
        {L"VIEWCTR", L"point:0,0,0"},
        {L"VIEWDIR", L"point:0,0,1"},
        {L"SNAPANG", L"real:0"},
        {L"SNAPBASE", L"point2d:0,0"},
        {L"CLAYER", L"text:0"},
        {L"CECOLOR", L"text:BYLAYER"},
        {L"UCSORG", L"point:0,0,0"},
        {L"UCSXDIR", L"point:1,0,0"},
        {L"UCSYDIR", L"point:0,1,0"},
        {L"WORLDUCS", L"short:1"},
        {L"UCSICON", L"short:3"},
        {L"CMDECHO", L"short:1"},
        {L"FILEDIA", L"short:1"},
        {L"CMDACTIVE", L"short:0"},
        {L"DWGNAME", L"text:Drawing1.dwg"},
        {L"orthomode", L"short:0"},  // names are case-insensitive
        {L"NOSUCHVAR", L"RTERROR"},
        {L"", L"RTERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.name));
        EXPECT_EQ(read(c.name), c.expected);
    }
    resbuf rb{};
    // A missing name or a missing result buffer is refused like an unknown variable.
    EXPECT_EQ(acedGetVar(nullptr, &rb), RTERROR);
    EXPECT_EQ(acedGetVar(L"ORTHOMODE", nullptr), RTERROR);
}

// Conversion goes one way: a real variable takes a short, but a short variable refuses a real,
// even 1.0. The long 16384 + 512 = 16896 is accepted because it fits a short. Names and colours
// read back in their stored form, so "kons_1" comes back as "KONS_1" and "bylayer" as "BYLAYER".
TEST_F(SystemVariableTest, SetChecksKindRangeAndNameAndLeavesRefusedValuesAlone)
{
    struct Case {
        const char* name;
        const wchar_t* variable;
        resbuf value;
        int expectedResult;
        const wchar_t* readBack;
    } cases[] = {
        {"short set", L"ORTHOMODE", shortValue(1), RTNORM, L"short:1"},
        {"short out of range", L"ORTHOMODE", shortValue(2), RTERROR, L"short:0"},
        {"short given a real", L"ORTHOMODE", realValue(1.0), RTERROR, L"short:0"},
        {"short given a text", L"ORTHOMODE", textValue(L"1"), RTERROR, L"short:0"},
        {"long taken by a short variable", L"OSMODE", longValue(16384 + 512), RTNORM, L"short:16896"},
        {"negative OSMODE", L"OSMODE", shortValue(-1), RTERROR, L"short:4133"},
        {"pickstyle group selection", L"PICKSTYLE", shortValue(3), RTNORM, L"short:3"},
        {"real set", L"SNAPANG", realValue(0.5), RTNORM, L"real:0.5"},
        {"real given a short", L"SNAPANG", shortValue(1), RTNORM, L"real:1"},
        {"real given a point", L"SNAPANG", pointValue(RT3DPOINT, 1, 2, 3), RTERROR, L"real:0"},
        {"2D variable drops z", L"SNAPBASE", pointValue(RT3DPOINT, 10, 20, 30), RTNORM, L"point2d:10,20"},
        {"point given a real", L"SNAPBASE", realValue(1.0), RTERROR, L"point2d:0,0"},
        {"LASTPOINT", L"LASTPOINT", pointValue(RT3DPOINT, 1, 2, 3), RTNORM, L"point:1,2,3"},
        {"LASTPOINT from a 2D point", L"LASTPOINT", pointValue(RTPOINT, 4, 5, 99), RTNORM, L"point:4,5,0"},
        {"CLAYER by name", L"CLAYER", textValue(L"KONS_1"), RTNORM, L"text:KONS_1"},
        {"CLAYER ignores case", L"CLAYER", textValue(L"kons_1"), RTNORM, L"text:KONS_1"},
        {"CLAYER unknown layer", L"CLAYER", textValue(L"NOPE"), RTERROR, L"text:0"},
        {"CLAYER frozen layer", L"CLAYER", textValue(L"Frozen"), RTERROR, L"text:0"},
        {"CLAYER given a number", L"CLAYER", shortValue(1), RTERROR, L"text:0"},
        {"CECOLOR number", L"CECOLOR", textValue(L"1"), RTNORM, L"text:1"},
        {"CECOLOR bylayer", L"CECOLOR", textValue(L"bylayer"), RTNORM, L"text:BYLAYER"},
        {"CECOLOR true colour", L"CECOLOR", textValue(L"rgb:10,20,30"), RTNORM, L"text:RGB:10,20,30"},
        {"CECOLOR 256", L"CECOLOR", textValue(L"256"), RTERROR, L"text:BYLAYER"},
        {"CECOLOR word", L"CECOLOR", textValue(L"red"), RTERROR, L"text:BYLAYER"},
        {"CECOLOR broken rgb", L"CECOLOR", textValue(L"RGB:1,2"), RTERROR, L"text:BYLAYER"},
        {"CECOLOR null text", L"CECOLOR", textValue(nullptr), RTERROR, L"text:BYLAYER"},
        {"read-only VIEWSIZE", L"VIEWSIZE", realValue(5.0), RTERROR, L"real:1000"},
        {"read-only UCSYDIR", L"UCSYDIR", pointValue(RT3DPOINT, 1, 1, 1), RTERROR, L"point:0,1,0"},
        {"unknown name", L"NOSUCHVAR", shortValue(1), RTERROR, L"RTERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arxResetSystemVariables();
        // The current layer is kept by the drawing, so it is set back there. Without this, a
        // refused CLAYER row could read the layer set by an earlier row.
        db->setClayer(db->layerZero());
        HostLog::instance().clear();
        EXPECT_EQ(acedSetVar(c.variable, &c.value), c.expectedResult);
        EXPECT_EQ(read(c.variable), c.readBack);
        // A refused set says why; a taken one prints nothing.
        EXPECT_EQ(HostLog::instance().text().find("refused") != std::string::npos, c.expectedResult == RTERROR);
    }
    EXPECT_EQ(acedSetVar(L"ORTHOMODE", nullptr), RTERROR);
}

TEST_F(SystemVariableTest, BackedVariablesFollowTheEditor)
{
    // LASTPOINT is the prompts' last point.
    ads_point point = {7, 8, 9};
    arxSetLastPoint(point);
    EXPECT_EQ(read(L"LASTPOINT"), L"point:7,8,9");

    // The UCS values are world coordinates; the view values UCS coordinates.
    AcGeMatrix3d ucs;
    // Origin at x = 100, X axis along world Y and Y axis along negative world X. The view centre
    // (100, 50, 0) is (0, 50, 0) away from the origin, which is 50 along the new X axis and 0
    // along the new Y axis, so VIEWCTR reads 50,0,0.
    ucs.setCoordSystem(AcGePoint3d(100, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1));
    ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
    ArxViewState view;
    view.center.set(100, 50, 0);
    view.height = 250;
    ASSERT_EQ(arxSetCurrentView(view), Acad::eOk);
    EXPECT_EQ(read(L"UCSORG"), L"point:100,0,0");
    EXPECT_EQ(read(L"UCSXDIR"), L"point:0,1,0");
    EXPECT_EQ(read(L"UCSYDIR"), L"point:-1,0,0");
    EXPECT_EQ(read(L"WORLDUCS"), L"short:0");
    EXPECT_EQ(read(L"VIEWSIZE"), L"real:250");
    EXPECT_EQ(read(L"VIEWCTR"), L"point:50,0,0");

    // Without a drawing there is no current layer; the plain variables still answer.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(read(L"CLAYER"), L"RTERROR");
    EXPECT_EQ(read(L"ORTHOMODE"), L"short:0");
    // Put back so that the rest of the fixture finds the drawing it set.
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
}

TEST_F(SystemVariableTest, AScriptSetsTheUcsByItsOriginAndXAxis)
{
    // The UCS is changed below, so it is kept here and set again at the end.
    AcGeMatrix3d saved;
    acedGetCurrentUCS(saved);
    EXPECT_EQ(acedSetVar(L"UCSORG", &pointValueOf(100, 20, 0)), RTNORM);
    EXPECT_EQ(read(L"UCSORG"), L"point:100,20,0");
    EXPECT_EQ(read(L"UCSXDIR"), L"point:1,0,0");
    // Refused because the direction is parallel to the current Y axis, which leaves no plane to
    // build the system from.
    EXPECT_EQ(acedSetVar(L"UCSXDIR", &pointValueOf(0, 2, 0)), RTERROR) << "along the Y axis";
    // The direction need not have unit length: (1, 1, 0) is normalised, Y turns with it to the
    // normal of (-1, 1, 0), and the origin stays where it was.
    EXPECT_EQ(acedSetVar(L"UCSXDIR", &pointValueOf(1, 1, 0)), RTNORM);
    EXPECT_EQ(read(L"UCSORG"), L"point:100,20,0");
    AcGeMatrix3d ucs;
    acedGetCurrentUCS(ucs);
    EXPECT_TRUE((ucs * AcGeVector3d(1, 0, 0)).isEqualTo(AcGeVector3d(1, 1, 0).normal()));
    EXPECT_TRUE((ucs * AcGeVector3d(0, 1, 0)).isEqualTo(AcGeVector3d(-1, 1, 0).normal()));
    EXPECT_EQ(read(L"WORLDUCS"), L"short:0");
    acedSetCurrentUCS(saved);
}

// The typed text is read by the kind of the variable, and the whole text must fit: "1x" is no
// number and "1.5" no integer. A refused row shows the default, such as 4133 for OSMODE after an
// integer that is too large.
TEST_F(SystemVariableTest, ValuesAsTypedAtTheCommandLine)
{
    struct Case {
        const char* name;
        const wchar_t* variable;
        const wchar_t* typed;
        int expectedResult;
        // Null means that the variable does not exist, so asking for its text must fail too.
        const wchar_t* shown;
    } cases[] = {
        {"integer", L"OSMODE", L"512", RTNORM, L"512"},
        {"integer out of range", L"ORTHOMODE", L"7", RTERROR, L"0"},
        {"negative integer", L"CELWEIGHT", L"-2", RTNORM, L"-2"},
        {"integer given a number", L"ORTHOMODE", L"1.5", RTERROR, L"0"},
        {"integer given nothing", L"ORTHOMODE", L"", RTERROR, L"0"},
        {"huge integer", L"OSMODE", L"99999999999", RTERROR, L"4133"},
        {"number", L"SNAPANG", L"0.25", RTNORM, L"0.25"},
        {"number given text", L"SNAPANG", L"steep", RTERROR, L"0"},
        {"number with trailing text", L"SNAPANG", L"1x", RTERROR, L"0"},
        {"point", L"LASTPOINT", L"1,2,3", RTNORM, L"1,2,3"},
        {"2D point", L"SNAPBASE", L"5,6", RTNORM, L"5,6"},
        {"point given a number", L"LASTPOINT", L"4", RTERROR, L"0,0,0"},
        {"text", L"CLAYER", L"KONS_1", RTNORM, L"KONS_1"},
        {"colour", L"CECOLOR", L"3", RTNORM, L"3"},
        {"unknown", L"NOSUCHVAR", L"1", RTERROR, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arxResetSystemVariables();
        db->setClayer(db->layerZero());
        ads_point origin = {0, 0, 0};
        // Set by hand so that the refused LASTPOINT row reads 0,0,0 and not the 1,2,3 of the row
        // before it.
        arxSetLastPoint(origin);
        EXPECT_EQ(arxSetVarFromText(c.variable, c.typed), c.expectedResult);
        std::wstring shown;
        EXPECT_EQ(arxVarAsText(c.variable, shown), c.shown != nullptr);
        if (c.shown) EXPECT_EQ(shown, c.shown);
    }
}

// Filled by the command while it runs, since its function cannot return anything.
std::wstring g_seenInCommand;

// Reads both variables from inside the command, because CMDACTIVE is back at 0 once runCommand has
// returned.
void readCommandState() { g_seenInCommand = read(L"CMDACTIVE") + L" " + read(L"CMDNAMES"); }

TEST_F(SystemVariableTest, CommandStateSeenFromInsideACommand)
{
    ASSERT_EQ(acedRegCmds->addCommand(L"SYSVAR_TEST", L"READSTATE", L"READSTATE", ACRX_CMD::MODAL, &readCommandState),
              Acad::eOk);
    g_seenInCommand.clear();
    EXPECT_TRUE(acedEditor->runCommand(L"READSTATE"));
    EXPECT_EQ(g_seenInCommand, L"short:1 text:READSTATE");
    EXPECT_EQ(read(L"CMDACTIVE"), L"short:0");
    acedRegCmds->removeGroup(L"SYSVAR_TEST");
}

TEST_F(SystemVariableTest, ResetPutsPlainVariablesBack)
{
    // A named buffer, because acedSetVar takes the address of the value.
    resbuf one = shortValue(1);
    ASSERT_EQ(acedSetVar(L"ORTHOMODE", &one), RTNORM);
    resbuf colour = textValue(L"5");
    ASSERT_EQ(acedSetVar(L"CECOLOR", &colour), RTNORM);
    arxResetSystemVariables();
    EXPECT_EQ(read(L"ORTHOMODE"), L"short:0");
    EXPECT_EQ(read(L"CECOLOR"), L"text:BYLAYER");

    std::vector<std::wstring> names = arxSystemVariableNames();
    // Only a sample of names is looked up, in no particular order, so new variables can be added
    // without changing this test.
    for (const wchar_t* expected : {L"ORTHOMODE", L"OSMODE", L"PICKSTYLE", L"VIEWSIZE", L"LASTPOINT", L"CLAYER"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << toUtf8(expected);
    }
}

}  // namespace
