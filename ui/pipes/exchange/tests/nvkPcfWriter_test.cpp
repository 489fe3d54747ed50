// The PCF writer over a run of real parts, read back by the tests' own reader: header, records
// in walk order with their points, bores and codes, insulation, identifiers, valves by product
// type, rings, attributes, materials and block names.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "AcDbObjectPointer.h"
#include "CNode.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbRohr.h"
#include "nvkPcfWriter.h"
#include "nvkTubeplanModule.h"
#include "pcf_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<std::wstring> keywords(const PcfBlock& block)
{
    std::vector<std::wstring> list;
    for (const PcfRecord& record : block.records) list.push_back(record.keyword);
    return list;
}

// Compares the text after the name, that is the coordinates as printed and the bore behind them.
// An END-POINT of one part can thus equal a point of another name, but two ends at one place with
// bores 50.00 and 40.00 differ.
bool samePoint(const PcfPoint& a, const PcfPoint& b) { return a.raw.substr(a.name.size()) == b.raw.substr(b.name.size()); }

// Runs the writer's steps in file order: header, pipelines, materials. They share the state behind
// pcfWriterState(), so reset() comes first to set the mode and the chosen attributes and to keep
// text of an earlier run out. The text stays in that state after the return, and some tests search
// it directly for what the parsed form does not show.
PcfFile writeRun(AcDbObjectId start, const std::vector<AcDbObjectId>& selection, int mode, std::wstring name,
                 const std::vector<std::wstring>& attributes = {})
{
    pcfWriterState().reset(mode, attributes);
    pcfWriteHeader();
    // The selection is copied into an object of its own, so the caller can use the same vector for
    // several runs.
    PcfSelection remaining(selection);
    pcfWritePipeline(remaining, start, name);
    pcfWriteMaterials();
    return parsePcf(pcfWriterState().text);
}

// Works on pipes only, as opening another class through this pointer type fails. A failed ASSERT
// leaves just this helper; the calling test goes on with the failure recorded. A null record id
// stands for insulation without a named record.
void setInsulation(AcDbObjectId id, double thickness, AcDbObjectId record)
{
    AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForWrite);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    pipe->setIsostaerke(thickness);
    pipe->setIsoDictRecId(record);
}

class PcfWriterTest : public PcfDrawing {
protected:
    // pipe P1 (insulated 0.5) - 45° bend - pipe P2 (1.0, record "MIN") - tee - reducer 50/40 -
    // pipe P4 - flange - gasket - flange - ball valve, and the tee's branch pipe P3 going up.
    void buildRun()
    {
        p1 = pipe(50, {0, 0, 0}, {1000, 0, 0});
        // A turn of kPi / 4 from the X axis towards Y is 45 degrees, which the writer has to print
        // as 4500.
        b = bend(L"RWB_BOGEN45_3D", 50, portAt(p1, 1), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, kPi / 4);
        // Each next part starts at the port point read back from the one before. The points are
        // compared as text later, so ends calculated separately could differ in the last decimal.
        const AcGePoint3d bendEnd = portAt(b, 1);
        // The direction behind the bend is about (0.7071, 0.7071, 0). It has to have length 1
        // because the pipe lengths are multiplied onto it: 500 along it moves x and y by about
        // 353.55 each.
        const AcGeVector3d out = (AcGeVector3d(1, 1, 0)).normal();
        p2 = pipe(50, bendEnd, bendEnd + out * 500);
        t = tee(50, portAt(p2, 1), out, AcGeVector3d::kZAxis);
        p3 = pipe(50, portAt(t, 2), portAt(t, 2) + AcGeVector3d::kZAxis * 400);
        r = reducer(L"RWB_RED_KONZ", {50, 40}, portAt(t, 1), out);
        p4 = pipe(40, portAt(r, 1), portAt(r, 1) + out * 300);
        f1 = flange(40, portAt(p4, 1), out);
        g = reducer(L"RWB_DICHTUNG_PN16", {40}, portAt(f1, 1), out);
        // This flange faces against the run. The gasket is therefore joined to its port 1 and the
        // valve to its port 0, the reverse of f1.
        f2 = flange(40, portAt(g, 1), -out);
        // The article number has to equal the one in the product type row below, since the kind of
        // valve is found through it.
        v = component(L"PCF", L"KH-50", 2020, portAt(f2, 0), out, 150);
        join(p1, 1, b, 0);
        join(b, 1, p2, 0);
        join(p2, 1, t, 0);
        // The branch is joined before the run port, so the expected order, run first and branch
        // last, cannot come from the order of the joins.
        join(t, 2, p3, 0);
        join(t, 1, r, 0);
        join(r, 1, p4, 0);
        join(p4, 1, f1, 0);
        join(f1, 1, g, 0);
        join(g, 1, f2, 1);
        join(f2, 0, v, 0);
        // The two pipes lie on either side of the limit of one millimetre: 0.5 is below it, while
        // 1.0 for p2 is the limit itself.
        setInsulation(p1, 0.5, AcDbObjectId());
        iso = insulation(L"MIN");
        setInsulation(p2, 1.0, iso);
        productTypes({{L"PCF", L"KH-50", L"Absperrkugelhahn"}});
        // The branch pipe p3 stands right behind the tee here but comes last in the file, so the
        // selection's order does not decide the order of the records either.
        all = {p1, b, p2, t, p3, r, p4, f1, g, f2, v};
    }
    AcDbObjectId p1, b, p2, t, p3, r, p4, f1, g, f2, v, iso;
    std::vector<AcDbObjectId> all;
};

TEST_F(PcfWriterTest, ARunIsWrittenInWalkOrderWithItsPointsBoresAndCodes)
{
    buildRun();
    const PcfFile file = writeRun(p1, all, 0, L"ISO-1");
    // The lines are compared without their ends, so the line ends need this check of their own.
    EXPECT_TRUE(file.crlfEverywhere);
    // Compared character by character: some of these lines are padded with tabs and others with
    // spaces, and both have to stay.
    EXPECT_EQ(file.header, (std::vector<std::wstring>{
                               L"ISOGEN-FILES        ISOGEN.FLS", L"UNITS-BORE          MM", L"UNITS-CO-ORDS       MM",
                               L"UNITS-BOLT-DIA\t    MM", L"UNITS-BOLT-LENGTH   MM", L"UNITS-ROTATION      RADIANS",
                               L"UNITS-STIFFNESS     NM", L"UNITS-WEIGHT\t\t\t\tKGS", L"UNITS-WEIGHT-LENGTH METER"}));
    ASSERT_EQ(file.blocks.size(), 1u);
    EXPECT_EQ(file.blocks[0].name, L"ISO-1");
    const auto& records = file.blocks[0].records;
    // The run goes on through the tee's run port before its branch.
    EXPECT_EQ(keywords(file.blocks[0]),
              (std::vector<std::wstring>{L"PIPE", L"ELBOW", L"PIPE", L"TEE", L"REDUCER-CONCENTRIC", L"PIPE", L"FLANGE",
                                         L"GASKET", L"FLANGE", L"VALVE", L"PIPE"}));
    // The checks below index up to record 9, so a short list has to stop the test here.
    ASSERT_EQ(records.size(), 11u);

    // Points "%.4f", bores "%.2f" (the DN); consecutive parts share their end point.
    const std::wregex pointLine(LR"(^[A-Z0-9-]+ -?\d+\.\d{4} -?\d+\.\d{4} -?\d+\.\d{4}( \d+\.\d{2})?$)");
    for (const PcfRecord& record : records)
        for (const PcfPoint& point : record.points) EXPECT_TRUE(std::regex_match(point.raw, pointLine)) << std::string(point.raw.begin(), point.raw.end());
    EXPECT_EQ(records[0].value(L"SKEY"), L"PIPE");
    EXPECT_DOUBLE_EQ(records[0].points[0].bore, 50.0);
    for (std::size_t i : {0u, 1u, 2u, 5u}) EXPECT_TRUE(samePoint(records[i].points[1], records[i + 1].points[0])) << i;

    // Bend: corner point without bore, ANGLE in hundredths of a degree.
    EXPECT_EQ(records[1].value(L"SKEY"), L"ELBW");
    ASSERT_EQ(records[1].points.size(), 3u);
    EXPECT_EQ(records[1].points[2].name, L"CENTRE-POINT");
    // The reader gives -1 for a point line that ends after its three coordinates, which keeps a
    // missing bore apart from a bore of 0.
    EXPECT_EQ(records[1].points[2].bore, -1);
    EXPECT_EQ(records[1].value(L"ANGLE"), L"4500");
    // Tee: welded run "TEBW", branch point at the branch port with the branch DN, then centre.
    EXPECT_EQ(records[3].value(L"SKEY"), L"TEBW");
    ASSERT_EQ(records[3].points.size(), 4u);
    EXPECT_EQ(records[3].points[2].name, L"BRANCH1-POINT");
    const AcGePoint3d branch = portAt(t, 2);
    // The file has four decimals, so rounding alone can shift a coordinate by up to 0.00005; the
    // tolerance leaves room for that.
    EXPECT_NEAR(records[3].points[2].x, branch.x, 1e-4);
    EXPECT_NEAR(records[3].points[2].z, branch.z, 1e-4);
    EXPECT_DOUBLE_EQ(records[3].points[2].bore, 50.0);
    EXPECT_EQ(records[3].points[3].name, L"CENTRE-POINT");
    // Reducer: port 0's DN, then port 1's.
    EXPECT_DOUBLE_EQ(records[4].points[0].bore, 50.0);
    EXPECT_DOUBLE_EQ(records[4].points[1].bore, 40.0);
    // Flange: SKEY from port 1 (its flange face), both points with port 0's DN.
    // The sample flange's port 0 is its flange face, port 1 the welded end: the code of port 1.
    EXPECT_EQ(records[6].value(L"SKEY"), L"FLBW");
    EXPECT_DOUBLE_EQ(records[6].points[1].bore, 40.0);
    // Gasket: no SKEY, no insulation, no identifier; item code and attributes only.
    EXPECT_FALSE(records[7].has(L"SKEY"));
    EXPECT_FALSE(records[7].has(L"INSULATION-OFF"));
    EXPECT_FALSE(records[7].has(L"COMPONENT-IDENTIFIER"));
    EXPECT_TRUE(records[7].has(L"ITEM-CODE"));
    // A ball valve: VALVE "VB" + port 0's code (flange), two end points and its centre.
    EXPECT_EQ(records[9].value(L"SKEY"), L"VBFL");
    EXPECT_EQ(records[9].points.size(), 3u);
    EXPECT_EQ(records[9].value(L"ITEM-CODE"), L"KH-50");
    EXPECT_EQ(records[9].value(L"COMPONENT-IDENTIFIER"), handleOf(v));
}

TEST_F(PcfWriterTest, InsulationBelowOneMillimetreIsOffFromOneOn)
{
    buildRun();
    const PcfFile file = writeRun(p1, all, 0, L"ISO");
    const auto& records = file.blocks.at(0).records;
    EXPECT_TRUE(records[0].has(L"INSULATION-OFF"));
    EXPECT_EQ(records[0].value(L"INSULATION-OFF"), L"");
    EXPECT_FALSE(records[0].has(L"INSULATION-SPEC"));
    // The value joins the name of the insulation record and the thickness with one decimal. A
    // thickness of exactly 1.0 already counts as insulated.
    EXPECT_EQ(records[2].value(L"INSULATION-SPEC"), L"MIN 1.0 mm");
    EXPECT_TRUE(records[2].has(L"INSULATION-ON"));
    EXPECT_EQ(records[2].value(L"COMPONENT-IDENTIFIER"), handleOf(p2));
    // The key-value form: five spaces, key, five spaces (an empty value keeps them).
    EXPECT_NE(pcfWriterState().text.find(L"\r\n     INSULATION-OFF     \r\n"), std::wstring::npos);
}

TEST_F(PcfWriterTest, ValveTypesByTheFirstMatchingRow)
{
    // The number of points follows from the ports: two ends, one point for each extra port and the
    // centre. Zero, one and two extra ports give 3, 4 and 5.
    struct Case {
        const wchar_t* type;
        int extraPorts;
        const wchar_t* keyword;
        const wchar_t* skey;
        std::size_t points;
    } cases[] = {
        {L"Absperrkugelhahn", 0, L"VALVE", L"VBFL", 3},
        {L"Absperrventil Form 1", 0, L"VALVE", L"VVFL", 3},
        {L"Absperrklappe", 0, L"VALVE", L"VYFL", 3},
        {L"Keilschieber", 0, L"VALVE", L"VSFL", 3},
        {L"Dreiwegeventil", 1, L"VALVE", L"V3FL", 4},
        {L"4-Wege-Mischer", 2, L"VALVE", L"V3FL", 5},
        {L"Wärmezähler", 0, L"INSTRUMENT", L"IIFL", 3},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::wstring article = L"A" + std::to_wstring(n++);
        productTypes({{L"PCF", article, c.type}});
        // The counter has already moved on, so the first row has article A0 but n = 1. Odd values
        // take class 2020 and even ones 2030, which puts both classes through the same table, and
        // each valve lies 5000 further along Y.
        const AcDbObjectId valve = component(L"PCF", article, n % 2 ? 2020 : 2030, {0, 5000.0 * n, 0}, AcGeVector3d::kXAxis,
                                             200, c.extraPorts);
        const PcfFile file = writeRun(valve, {valve}, 0, L"V");
        ASSERT_EQ(file.blocks.at(0).records.size(), 1u);
        const PcfRecord& record = file.blocks[0].records[0];
        EXPECT_EQ(record.keyword, c.keyword);
        EXPECT_EQ(record.value(L"SKEY"), c.skey);
        ASSERT_EQ(record.points.size(), c.points);
        // With five points the two branches are at index 2 and 3, between the end points and the
        // centre, and carry the bore of the extra ports instead of the valve's own.
        if (c.points == 5) {
            EXPECT_EQ(record.points[2].name, L"BRANCH1-POINT");
            EXPECT_EQ(record.points[3].name, L"BRANCH2-POINT");
            EXPECT_DOUBLE_EQ(record.points[3].bore, 25.0);
        }
        EXPECT_EQ(record.points.back().name, L"CENTRE-POINT");
    }
    // Without a product type: only the tail; another component class writes nothing at all.
    productTypes({});
    const AcDbObjectId unknown = component(L"PCF", L"NIX", 2020, {0, -5000, 0}, AcGeVector3d::kXAxis, 200);
    PcfFile file = writeRun(unknown, {unknown}, 0, L"V");
    ASSERT_EQ(file.blocks.at(0).records.size(), 1u);
    EXPECT_EQ(file.blocks[0].records[0].keyword, L"");
    EXPECT_EQ(file.blocks[0].records[0].value(L"ITEM-CODE"), L"NIX");
    // Class 1510 gives no record at all, but the block is still written, so the list of records is
    // empty while at(0) succeeds.
    const AcDbObjectId device = component(L"PCF", L"PUMPE", 1510, {0, -9000, 0}, AcGeVector3d::kXAxis, 200);
    file = writeRun(device, {device}, 0, L"V");
    EXPECT_TRUE(file.blocks.at(0).records.empty());
}

TEST_F(PcfWriterTest, ARingIsWrittenOnceAndTheWalkKeepsTheRecursiveOrder)
{
    // Four pipes in a square, each joined to the next, the last back to the first.
    const AcGePoint3d c[] = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}};
    std::vector<AcDbObjectId> ring;
    for (int i = 0; i < 4; ++i) ring.push_back(pipe(50, c[i], c[(i + 1) % 4]));
    // The index wraps round: for i = 3 the partner is ring[0], and this join closes the square.
    for (int i = 0; i < 4; ++i) join(ring[i], 1, ring[(i + 1) % 4], 0);
    // Mode 1 starts a new block for parts that are left over. All four pipes belong to the first
    // walk, so a second block would mean that a pipe had been kept or written twice.
    const PcfFile file = writeRun(ring[0], ring, 1, L"R");
    ASSERT_EQ(file.blocks.size(), 1u);
    std::vector<std::wstring> ids;
    for (const PcfRecord& record : file.blocks[0].records) ids.push_back(record.value(L"COMPONENT-IDENTIFIER"));
    // From the first pipe's port 0 the walk enters the last pipe first (depth first), then on round.
    EXPECT_EQ(ids, (std::vector<std::wstring>{handleOf(ring[0]), handleOf(ring[3]), handleOf(ring[2]), handleOf(ring[1])}));
}

TEST_F(PcfWriterTest, MaterialsOncePerArticleVerbatimAndDescriptionsForEmptyArticles)
{
    // The first part is of a class that gets no record. The walk still has to pass through it to
    // reach the other two.
    const AcDbObjectId a = component(L"PCF", L"ART-1", 1510, {0, 0, 0}, AcGeVector3d::kXAxis, 100);
    const AcDbObjectId b2 = component(L"PCF", L"ART-1", 2020, {100, 0, 0}, AcGeVector3d::kXAxis, 100);
    const AcDbObjectId c = component(L"PCF", L"", 2020, {200, 0, 0}, AcGeVector3d::kXAxis, 100);
    {
        AcDbObjectPointer<nvkDbConnectedObject> part(b2, AcDb::kForWrite);
        // The percent sign would spoil the output if the text were ever used as a format string.
        // The carriage return and the line feed each become one space, hence the two spaces
        // expected below.
        part->setKurztext(L"100 % dicht\r\nzweite Zeile");
    }
    join(a, 1, b2, 0);
    join(b2, 1, c, 0);
    productTypes({});
    const PcfFile file = writeRun(a, {a, b2, c}, 0, L"M");
    // Two parts share ART-1 and the third has no article, so a single material remains.
    ASSERT_EQ(file.materials.size(), 1u);
    EXPECT_EQ(file.materials[0].first, L"ART-1");
    EXPECT_EQ(file.materials[0].second, L"100 % dicht  zweite Zeile");
    const auto& records = file.blocks.at(0).records;
    ASSERT_EQ(records.size(), 2u) << "the device class writes nothing";
    // Record 1 is the part with the empty article. It cannot refer to a material, so its
    // description stands in the record itself.
    EXPECT_EQ(records[1].value(L"ITEM-CODE"), L"");
    EXPECT_EQ(records[1].value(L"ITEM-DESCRIPTION"), L"Armatur ");
}

TEST_F(PcfWriterTest, LineBreaksInItemCodesAndAttributeValuesBecomeSpaces)
{
    const AcDbObjectId a = component(L"PCF", L"ART\r\n1", 2020, {0, 0, 0}, AcGeVector3d::kXAxis, 100);
    const AcDbObjectId b = component(L"PCF", L"ART-2", 2020, {100, 0, 0}, AcGeVector3d::kXAxis, 100);
    join(a, 1, b, 0);
    productTypes({});
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_NE(vars, nullptr);
    // The attributes of a part form a tree with one child per attribute, holding its value and its
    // unit as leaves. The tree is written to a string and stored as a variable of that one object;
    // the export names the attribute without NVK_.
    CNode attributes(L"Attribute");
    CNode* room = attributes.AddChild(L"NVK_BA_RAUM");
    room->AddLeaf(L"formattedValue", L"R 101\nFlur");
    room->AddLeaf(L"unitLabel", L"");
    vars->make_set(L"NVK_ATTR_DATA", attributes.WriteToString(L':'), VST_OBJECT, a);
    const PcfFile file = writeRun(a, {a, b}, 0, L"M", {L"BA_RAUM"});
    EXPECT_TRUE(file.crlfEverywhere) << "no line break inside a line";
    const PcfRecord& record = file.blocks.at(0).records.at(0);
    EXPECT_EQ(record.value(L"ITEM-CODE"), L"ART  1");
    // One space here for the single line feed, but two in the item code, where a carriage return
    // and a line feed are replaced.
    EXPECT_EQ(record.value(L"BA_RAUM"), L"R 101 Flur");
    ASSERT_EQ(file.materials.size(), 2u);
    // The material list has to show the article in the same cleaned form as ITEM-CODE, or the two
    // would no longer match.
    EXPECT_EQ(file.materials[0].first, L"ART  1");
}

TEST_F(PcfWriterTest, AnInsulationNameWithALineBreakStaysOnItsLine)
{
    const AcDbObjectId a = pipe(50, {0, 0, 0}, {1000, 0, 0});
    setInsulation(a, 20.0, insulation(L"MIN\r\nWOLLE"));
    const PcfFile file = writeRun(a, {a}, 0, L"ISO");
    EXPECT_TRUE(file.crlfEverywhere) << "no line break inside a line";
    // Only the name is cleaned; the thickness follows it on the same line with one decimal, 20.0.
    EXPECT_EQ(file.blocks.at(0).records.at(0).value(L"INSULATION-SPEC"), L"MIN  WOLLE 20.0 mm");
}

TEST_F(PcfWriterTest, AChosenAttributeNameWithALineBreakStaysOnItsLine)
{
    // The chosen names come back from the drawing's stored choice, which may have been damaged.
    const AcDbObjectId a = pipe(50, {0, 0, 0}, {1000, 0, 0});
    // The pipe has no such attribute, so the line has an empty value and ends with the five spaces
    // behind the key. The raw text is searched because the spacing is the point here.
    writeRun(a, {a}, 0, L"ISO", {L"BA\r\nRAUM"});
    EXPECT_NE(pcfWriterState().text.find(L"\r\n     BA  RAUM     \r\n"), std::wstring::npos);
}

TEST_F(PcfWriterTest, AValveTypeNamingMorePortsThanThePartHasWritesOnlyItsPorts)
{
    // A three- or four-way type on a two-port part: no branch point at the origin with bore 0.
    for (const wchar_t* type : {L"Dreiwegeventil", L"Vierwegemischer"}) {
        SCOPED_TRACE(type);
        // Placed away from the origin, so that a branch point made up from an absent port at 0, 0,
        // 0 could not be mistaken for a real one.
        const AcDbObjectId v = component(L"PCF", L"KH-2", 2020, {100, 200, 300}, AcGeVector3d::kXAxis, 150);
        productTypes({{L"PCF", L"KH-2", type}});
        const PcfFile file = writeRun(v, {v}, 0, L"ISO");
        std::vector<std::wstring> names;
        for (const PcfPoint& point : file.blocks.at(0).records.at(0).points) names.push_back(point.name);
        EXPECT_EQ(names, (std::vector<std::wstring>{L"END-POINT", L"END-POINT", L"CENTRE-POINT"}));
    }
}

TEST_F(PcfWriterTest, AttributesFromTheTreeAndTheMappingInChosenOrder)
{
    const AcDbObjectId part = pipe(50, {0, 0, 0}, {1000, 0, 0});
    {
        AcDbObjectPointer<nvkDbRohr> own(part, AcDb::kForWrite);
        own->setKurztext(L"Rohr DN 50");
    }
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_NE(vars, nullptr);
    CNode attributes(L"Attribute");
    CNode* room = attributes.AddChild(L"NVK_BA_RAUM");
    room->AddLeaf(L"formattedValue", L"R 101");
    room->AddLeaf(L"unitLabel", L"");
    attributes.AddChild(L"NVK_IN_GEHEIM")->AddLeaf(L"formattedValue", L"x");
    attributes.AddChild(L"OHNE_PRAEFIX")->AddLeaf(L"formattedValue", L"y");
    vars->make_set(L"NVK_ATTR_DATA", attributes.WriteToString(L':'), VST_OBJECT, part);
    CNode mapping(L"Fm");
    // Each leaf holds a name and a value parted by a colon. A value in angle brackets refers to
    // another attribute: VERWEIS takes over the value of BA_RAUM and becomes R 101, while LEER
    // refers to one that does not exist and stays empty.
    mapping.AddLeaf(L"A", L"ANLAGE:HZ-1");
    mapping.AddLeaf(L"B", L"VERWEIS:<BA_RAUM>");
    mapping.AddLeaf(L"C", L"LEER:<FEHLT>");
    vars->make_set(L"FmAttribs", mapping.WriteToString(L':'), VST_OBJECT, part);
    // The order differs on purpose from the one in which tree and mapping store the attributes,
    // and sources are mixed: tree, mapping, the part's own data and names without a value.
    const PcfFile file = writeRun(part, {part}, 0, L"A",
                                  {L"VERWEIS", L"BA_RAUM", L"ANLAGE", L"LEER", L"IN_GEHEIM", L"KURZTEXT", L"UNBEKANNT"});
    const PcfRecord& record = file.blocks.at(0).records.at(0);
    // The last seven values belong to the seven chosen names. A name without a value still gets
    // its line, so the positions do not shift.
    std::vector<std::pair<std::wstring, std::wstring>> tail(record.values.end() - 7, record.values.end());
    EXPECT_EQ(tail[0], (std::pair<std::wstring, std::wstring>{L"VERWEIS", L"R 101"}));
    EXPECT_EQ(tail[1].second, L"R 101");
    EXPECT_EQ(tail[2].second, L"HZ-1");
    EXPECT_EQ(tail[3].second, L"") << "names an attribute that is not there";
    EXPECT_EQ(tail[4].second, L"") << "IN attributes are never offered";
    EXPECT_EQ(tail[5].second, L"Rohr DN 50") << "the part's own information";
    EXPECT_EQ(tail[6].second, L"");
}

TEST_F(PcfWriterTest, BlockNamesAndModeOneWritesEveryRun)
{
    // A name without a number counts as the first, so its successor gets 2.
    EXPECT_EQ(pcfNextBlockName(L"LEITUNG"), L"LEITUNG-2");
    EXPECT_EQ(pcfNextBlockName(L"LEITUNG-2"), L"LEITUNG-3");
    EXPECT_EQ(pcfNextBlockName(L"L-09"), L"L-10");
    // Text behind the hyphen that does not begin with a number counts as 0 and is replaced: B
    // gives way to 1.
    EXPECT_EQ(pcfNextBlockName(L"A-B"), L"A-1");
    // Counted on as decimal text, beyond any integer width.
    EXPECT_EQ(pcfNextBlockName(L"X-9223372036854775807"), L"X-9223372036854775808");
    // The carry runs through all twenty nines and makes the number one digit longer.
    EXPECT_EQ(pcfNextBlockName(L"X-99999999999999999999"), L"X-100000000000000000000");
    // The number is read past leading spaces and a plus sign and ends at the first other
    // character, so 7 is found and 8 written; the rest of the old ending is dropped.
    EXPECT_EQ(pcfNextBlockName(L"X- +7a"), L"X-8");
    // Three separate runs: one block each in mode 1, only the first in mode 0.
    std::vector<AcDbObjectId> parts;
    // The runs lie 2000 apart along Y and nothing joins them, so a walk from one cannot reach the
    // next.
    for (int run = 0; run < 3; ++run) {
        const AcDbObjectId a = pipe(50, {0, 2000.0 * run, 0}, {1000, 2000.0 * run, 0});
        const AcDbObjectId b2 = pipe(50, {1000, 2000.0 * run, 0}, {2000, 2000.0 * run, 0});
        join(a, 1, b2, 0);
        parts.push_back(a);
        parts.push_back(b2);
    }
    PcfFile file = writeRun(parts[0], parts, 1, L"LEITUNG");
    ASSERT_EQ(file.blocks.size(), 3u);
    EXPECT_EQ(file.blocks[1].name, L"LEITUNG-2");
    EXPECT_EQ(file.blocks[2].name, L"LEITUNG-3");
    for (const PcfBlock& block : file.blocks) EXPECT_EQ(block.records.size(), 2u);
    file = writeRun(parts[0], parts, 0, L"LEITUNG");
    EXPECT_EQ(file.blocks.size(), 1u);
    // A start part that is no pipe part: the header and an empty block.
    file = writeRun(AcDbObjectId(), parts, 0, L"LEER");
    ASSERT_EQ(file.blocks.size(), 1u);
    EXPECT_TRUE(file.blocks[0].records.empty());
}

TEST_F(PcfWriterTest, ALongRunIsWalkedWithoutRecursion)
{
    // 5,000 pipes in a line, walked by the writer's own stack (the benchmark runs 100,000); the order is the
    // run's own.
    const int count = 5000;
    std::vector<AcDbObjectId> parts;
    for (int i = 0; i < count; ++i) parts.push_back(pipe(50, {100.0 * i, 0, 0}, {100.0 * (i + 1), 0, 0}));
    // One join fewer than there are pipes, 4999 for 5000; the last pipe has no successor.
    for (int i = 0; i + 1 < count; ++i) join(parts[i], 1, parts[i + 1], 0);
    const PcfFile file = writeRun(parts[0], parts, 0, L"LANG");
    // The count shows that no pipe was lost or doubled, and it guards the access to the last
    // record below.
    ASSERT_EQ(file.blocks.at(0).records.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(file.blocks[0].records[1].value(L"COMPONENT-IDENTIFIER"), handleOf(parts[1]));
    EXPECT_EQ(file.blocks[0].records[count - 1].value(L"COMPONENT-IDENTIFIER"), handleOf(parts[count - 1]));
}

}  // namespace
