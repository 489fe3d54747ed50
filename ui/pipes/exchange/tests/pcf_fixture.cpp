/*
 * Turns exported PCF text back into blocks, records and points that tests can compare, and builds
 * the drawings being exported. SetUp() loads the sample parts set and makes a folder for the
 * running test; the catalogue part builders look their size rows up in that set, and
 * productTypes() writes its files to that folder. Builders add a part to model space and hand back
 * its id, which join(), portAt() and handleOf() take. The writer state and the catalogue manager
 * outlive a fixture, so SetUp() and TearDown() clear what one test could leave to the next.
 */
#include "pcf_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "AcDbObjectPointer.h"
#include "CNode.h"
#include "NvkAnschluss.h"
#include "PrdFormat.h"
#include "nvkCatalogManager.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkIsoManager.h"
#include "nvkIsoDictRec.h"
#include "nvkPcfWriter.h"

namespace fs = std::filesystem;

// Tells a key written without a value from a missing key; value() answers both with an empty
// string.
bool PcfRecord::has(const std::wstring& key) const
{
    for (const auto& [k, v] : values)
        if (k == key) return true;
    return false;
}

std::wstring PcfRecord::value(const std::wstring& key) const
{
    for (const auto& [k, v] : values)
        if (k == key) return v;
    return std::wstring();
}

// Works in two passes: first the text is cut at CRLF, then each line is sorted by its prefix and
// by the section reached so far. Indented lines attach to the last record of the last block, so
// line order decides ownership.
PcfFile parsePcf(const std::wstring& text)
{
    PcfFile file;
    std::vector<std::wstring> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(L"\r\n", at);
        // Text left after the last CRLF is kept as a line but clears the flag; text ending in CRLF
        // adds no empty line.
        if (end == std::wstring::npos) {
            file.crlfEverywhere = false;
            lines.push_back(text.substr(at));
            break;
        }
        const std::wstring line = text.substr(at, end - at);
        // A lone LF or CR does not split: "A\r\nB\nC\r\n" gives the lines "A" and "B\nC" and
        // clears the flag.
        if (line.find(L'\n') != std::wstring::npos || line.find(L'\r') != std::wstring::npos) file.crlfEverywhere = false;
        lines.push_back(line);
        at = end + 2;
    }
    bool inMaterials = false;
    std::wstring pendingCode;
    for (const std::wstring& line : lines) {
        if (file.blocks.empty() && !inMaterials && line.rfind(L"PIPELINE-REFERENCE", 0) != 0) {
            file.header.push_back(line);
            continue;
        }
        if (line.rfind(L"PIPELINE-REFERENCE  ", 0) == 0) {
            // 20 is the 18 characters of the keyword plus two spaces.
            file.blocks.push_back({line.substr(20), {}});
            continue;
        }
        if (line == L"MATERIALS") {
            inMaterials = true;
            continue;
        }
        if (inMaterials) {
            // The code is held until a description line follows; a code without one adds no
            // material.
            if (line.rfind(L"ITEM-CODE ", 0) == 0) pendingCode = line.substr(10);
            else if (line.rfind(L"     DESCRIPTION     ", 0) == 0) file.materials.push_back({pendingCode, line.substr(21)});
            continue;
        }
        // Dropped because, being unindented, it would otherwise open a record and draw the
        // following tail lines to itself.
        if (line == L"ITEM-ATTRIBUTE0 MANUFACTURER") continue;
        PcfBlock& block = file.blocks.back();
        if (line.rfind(L"     ", 0) != 0) {
            block.records.push_back({line, {}, {}});
            continue;
        }
        // A tail after a record without keyword (or after a component that wrote no keyword)
        // starts a keyword-less record when the last record already has its tail.
        if (block.records.empty()) block.records.push_back({});
        const std::wstring body = line.substr(5);
        const std::size_t gap = body.find(L"     ");
        // The marker must come before the first five-space gap, so a value that merely contains
        // "-POINT " stays a value. In "END-POINT     1 2 3 50" the marker is at 3 and the gap at
        // 9, hence a point.
        const bool isPoint = body.find(L"-POINT ") != std::wstring::npos && (gap == std::wstring::npos || body.find(L"-POINT ") < gap);
        if (isPoint) {
            std::wistringstream in(body);
            PcfPoint point;
            in >> point.name >> point.x >> point.y >> point.z;
            // Set again on failure, since text that is no number would make the extraction store
            // 0, which reads as a real bore.
            if (!(in >> point.bore)) point.bore = -1;
            point.raw = body;
            block.records.back().points.push_back(point);
        } else {
            // Without a gap the whole body is the key and the value stays empty.
            const std::wstring key = body.substr(0, gap);
            const std::wstring value = gap == std::wstring::npos ? std::wstring() : body.substr(gap + 5);
            // Only a repeated ITEM-CODE splits; other repeated keys stay in one record, where
            // value() finds the first.
            if (key == L"ITEM-CODE" && block.records.back().has(L"ITEM-CODE")) block.records.push_back({});
            block.records.back().values.push_back({key, value});
        }
    }
    return file;
}

// A failed assertion here ends SetUp(), and the test body is then not run.
void PcfDrawing::SetUp()
{
    set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    ASSERT_FALSE(set.isNull());
    drawing.setCurrentPartsSet(L"RWB_STAHL_PN16");
    // Process id and test name keep parallel runs and neighbouring tests out of each other's
    // files.
    folder = fs::temp_directory_path() /
             ("tubeplan_pcf_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    pcfWriterState().productTypes.clear();
    pcfWriterState().reset(0, {});
}

void PcfDrawing::TearDown()
{
    pcfWriterState().productTypes.clear();
    // The list set by productTypes() lies in the folder deleted below, so the manager is pointed
    // away from it first.
    nvkCatalogManager::getInstance()->setCatalogListFile(std::wstring());
    std::error_code ec;
    // With an error code given, a failed removal does not throw and so does not fail the test.
    fs::remove_all(folder, ec);
}

AcDbObjectId PcfDrawing::pipe(double dn, const AcGePoint3d& from, const AcGePoint3d& to)
{
    auto* part = new nvkDbRohr();
    part->setDimensions(TestDrawing::row(drawing.table(set, L"RWB_ROHR"), dn));
    AcGeVector3d up = AcGeVector3d::kZAxis;
    // The up vector must not run along the pipe, so a vertical pipe takes X instead of Z.
    if ((to - from).isParallelTo(up)) up = AcGeVector3d::kXAxis;
    part->setGeometry(from, to, up);
    return addToModelSpace(drawing.db(), part);
}

AcDbObjectId PcfDrawing::bend(const wchar_t* table, double dn, const AcGePoint3d& start, const AcGeVector3d& dir,
                              const AcGeVector3d& turn, double angle)
{
    auto* part = new nvkDbBogen();
    const AcDbObjectId tableId = drawing.table(set, table);
    AcDbObjectId row = TestDrawing::row(tableId, dn);
    part->setDataWithStartPoint(row, start, dir, turn, angle);
    return addToModelSpace(drawing.db(), part);
}

// The row is looked up with the same size for all three connections, so only equal tees can be
// built.
AcDbObjectId PcfDrawing::tee(double dn, const AcGePoint3d& start, const AcGeVector3d& dir, const AcGeVector3d& branch)
{
    auto* part = new nvkDbTStueck();
    part->setDataWithStartPoint(TestDrawing::row(drawing.table(set, L"RWB_TSTUECK"), {dn, dn, dn}), start, dir, branch, 0.0);
    return addToModelSpace(drawing.db(), part);
}

// The sizes must match a row of the named table, in the order of its size columns.
AcDbObjectId PcfDrawing::reducer(const wchar_t* table, std::initializer_list<double> dns, const AcGePoint3d& start,
                                 const AcGeVector3d& dir)
{
    auto* part = new nvkDbUebergang();
    const AcGeVector3d normal = dir.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis;
    part->setDataWithStartPoint(TestDrawing::row(drawing.table(set, table), dns), start, dir, normal, 0.0);
    return addToModelSpace(drawing.db(), part);
}

AcDbObjectId PcfDrawing::flange(double dn, const AcGePoint3d& start, const AcGeVector3d& dir)
{
    auto* part = new nvkDbFlansch();
    const AcGeVector3d normal = dir.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis;
    part->setDataWithStartPoint(TestDrawing::row(drawing.table(set, L"RWB_FLANSCH_PN16"), dn), start, dir, normal);
    return addToModelSpace(drawing.db(), part);
}

AcDbObjectId PcfDrawing::cap(double dn, const AcGePoint3d& start, const AcGeVector3d& dir)
{
    auto* part = new nvkDbEndbauteil();
    const AcGeVector3d normal = dir.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis;
    part->setDataWithStartPoint(TestDrawing::row(drawing.table(set, L"RWB_KAPPE"), dn), start, dir, normal);
    return addToModelSpace(drawing.db(), part);
}

// Needs a unit dir that is not parallel to Z: length scales dir directly, and side comes from a
// cross product with Z. Ports 0 and 1 are the ends, 2 and 3 the branches; further extras would
// land on port 3.
AcDbObjectId PcfDrawing::component(const std::wstring& catalogue, const std::wstring& article, int partClass,
                                   const AcGePoint3d& start, const AcGeVector3d& dir, double length, int extraPorts)
{
    auto* part = new nvkDbNetComponent();
    AcArray<NvkAnschluss*> ports;
    const AcGeVector3d side = dir.crossProduct(AcGeVector3d::kZAxis).normal();
    const AcGePoint3d middle = start + dir * (length / 2.0);
    for (int i = 0; i < 2 + extraPorts; ++i) {
        auto* port = new NvkAnschluss(1, 16, 50, AcGeVector3d::kZAxis, AcGeVector3d::kZAxis.crossProduct(dir));
        AcGeVector3d out = i == 0 ? -dir : i == 1 ? dir : i == 2 ? side : -side;
        // Replaces the constructor's axes, which are the same for each port, by ones following
        // out: with dir +X the second axis is -Y at port 0 and +Y at port 1.
        port->setCoords(AcGeVector3d::kZAxis, out.crossProduct(AcGeVector3d::kZAxis).negate());
        // From the origin along +X with length 200, the ends are at x = 0 and 200, port 2 at (100,
        // -60, 0) and port 3 at (100, 60, 0).
        port->setPosition(i == 0 ? start : i == 1 ? start + dir * length : middle + out * 60.0);
        port->data().setDn(i < 2 ? 50 : 25);
        port->data().setVerbindungsTyp(i == 0 ? 0 : 1);
        ports.append(port);
    }
    part->appendNewAnschluesse(ports);
    part->setCatalogKuerzel(catalogue);
    part->setArtikelNummer(article);
    part->setKurztext(L"Armatur " + article);
    part->setBauteilKlasse(partClass);
    return addToModelSpace(drawing.db(), part);
}

// A failed connection marks the test as failed but returns only from here; the caller's next
// statements still run.
void PcfDrawing::join(AcDbObjectId a, int portA, AcDbObjectId b, int portB)
{
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, portA, b, portB), Acad::eOk);
}

// A part that cannot be opened or a missing port gives the origin, which looks like a port placed
// there.
AcGePoint3d PcfDrawing::portAt(AcDbObjectId id, int port)
{
    AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
    const NvkAnschluss* p = part.openStatus() == Acad::eOk ? part->getAnschluss(port) : nullptr;
    return p ? p->getPosition() : AcGePoint3d();
}

AcDbObjectId PcfDrawing::insulation(const std::wstring& name)
{
    return nvkIsoManager::createNewIsoDictRec(name, drawing.db());
}

// Each row needs at least three entries, and none may contain ":", which separates the values in
// the index.
void PcfDrawing::productTypes(const std::vector<std::vector<std::wstring>>& rows)
{
    CNode list(L"Kataloge");
    CNode* entry = list.AddChild(L"PCF");
    entry->AddLeaf(L"MODUL", L"3D_PIPING");
    entry->AddLeaf(L"GRUPPEN", L"PRD_3D:SCAN");
    entry->AddLeaf(L"AIF", L"PCF.aif");
    ASSERT_TRUE(basekit::writePrdFile((folder / "Kataloge.prd").wstring(), list, nullptr));
    CNode index(L"1");
    // {"TK", "V1", "VALVE"} becomes the leaf TK_V1 with "VALVE:TK:Test:V1:Text:6:16:50", the order
    // of the first eight values of a measured fitting index.
    for (const auto& row : rows) index.AddLeaf(row[0] + L"_" + row[1], row[2] + L":" + row[0] + L":Test:" + row[1] + L":Text:6:16:50");
    ASSERT_TRUE(index.WriteToFile((folder / "PCF.aif").wstring(), false, false, true, 0, L':'));
    nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Kataloge.prd").wstring());
    // Product types held from an earlier list must go once the new list is set.
    pcfWriterState().productTypes.clear();
}

// Gives an empty string when the object cannot be opened.
std::wstring PcfDrawing::handleOf(AcDbObjectId id) const
{
    AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
    return object.openStatus() == Acad::eOk ? object->getDbHandle().text() : std::wstring();
}
