/*
 * Holds catalogue tables of pipe bends and their rows, filled from catalogue nodes and kept in the
 * drawing. The table sets its number of key levels, DN alone or DN and angle, lets the base class
 * read the nodes and sorts at the end. A row takes its values from a leaf in one pass or, for
 * fixed bends, in two: fillFromLeaf for the DN sizes, then fillFromLeafLevel2 for the angle.
 * Radius and diameter may stay at kUnset, and the getters then measure them from the markers in
 * the row's block. The DWG reader and writer of each class share one field order and must change
 * together.
 */
#include "nvkDbBogenDataDict.h"

#include <cmath>
#include <cwchar>
#include <filesystem>

#include "AcDbBlockTableRecord.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbObjectPointer.h"
#include "AcGeTol.h"
#include "CLeaf.h"
#include "GeometryConstants.h"
#include "HostLog.h"
#include "SaneCoordinates.h"
#include "SolidbaseDxf.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipesModule.h"

NVK_PIPE_DEFINE_MEMBERS(nvkDbBogenDataDict)
NVK_PIPE_DEFINE_MEMBERS(nvkDbBogenDataDictRecord)

namespace {

// The tolerance is absolute, so a catalogue value that was parsed from text and is zero but for
// rounding still counts as "not given".
bool nearZero(double value) { return std::fabs(value) <= 1e-10; }

// Parsing stops at the first character that does not belong to the number: "12.5 mm" gives 12.5,
// and text without a leading number gives 0.
double textToDouble(const std::wstring& text) { return std::wcstod(text.c_str(), nullptr); }

// Base 10 is fixed so that a leading zero is not taken as octal: "010" gives 10.
int textToInt(const std::wstring& text) { return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)); }

// Fills socket depth and diameter from the table's socket list for the port. A depth already given
// by the catalogue wins, and its diameter is then left alone too, so the pair does not mix two
// sources. A null table or a port without a list changes nothing.
void socketLookup(const nvkDbPipeBaseDataDict* table, int port, double dn, double& depth, double& diameter)
{
    if (!table || !nearZero(depth)) return;
    if (const nvkSocketTable* sockets = table->muffenTabelle(port)) sockets->findByDn(dn, diameter, depth);
}

}  // namespace

// --- Table ---

nvkDbBogenDataDict::nvkDbBogenDataDict()
{
    setLeveldataCount(1);
    setLevelFormat(1, nvkPipesDnLevelFormat());
    // The angle format is set even though the table starts with one level, because setFromNodes
    // may raise the count to two. The format drops trailing zeros, so a key of 45 shows as 45 with
    // the degree sign.
    setLevelFormat(2, L"%.20g\u00b0");
    m_verbindungstyp[kPortA] = -1;
    m_verbindungstyp[kPortE] = -1;
}

// The level count is set before the base class reads the nodes, and sorting comes last, when the
// rows exist and the count is final. The result is the one the base class returned. A kind name
// not listed here keeps the current level count.
int nvkDbBogenDataDict::setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                                     const std::wstring& catalogueFolder)
{
    assertWriteEnabled();
    if (kindName == L"variable Boegen" || kindName == L"Boegen rawData") {
        setLeveldataCount(1);
    } else if (kindName == L"feste Boegen") {
        setLeveldataCount(2);
    }
    const int result = nvkDbPipeBaseDataDict::setFromNodes(root, data, defaults, kindName, catalogueFolder);
    // Raw data tells only through its rows whether the angle is variable, so the count of 1 set
    // above is provisional. The first row decides for the whole table: with an angle key of 0 it
    // stays at one level, with a key of 90 it becomes two.
    if (kindName == L"Boegen rawData" && numRecords() > 0) {
        AcDbObjectPointer<nvkDbBogenDataDictRecord> first(recordIdAt(0), AcDb::kForRead);
        if (first) setLeveldataCount(first->isAngleVariable() ? 1 : 2);
    }
    sortRecords(1, 1, 1, 1);
    return result;
}

nvkPartsDataDictRecord* nvkDbBogenDataDict::createRecord() { return new nvkDbBogenDataDictRecord(); }

Acad::ErrorStatus nvkDbBogenDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    // The version follows the base class data, as dwgOutFields writes it. This level stores
    // nothing else of its own.
    if ((es = pipecatalogue::readVersion(filer, kCurrentVersion, m_version)) != Acad::eOk) return es;
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbBogenDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbBogenDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    // The check comes before the base class call, so a refused DXF file leaves the table's fields
    // untouched. Other DXF filers go on through the base class to this level.
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfInLevel(filer, L"nvkDbBogenDataDict", kCurrentVersion);
}

Acad::ErrorStatus nvkDbBogenDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfOutLevel(filer, L"nvkDbBogenDataDict", kCurrentVersion);
}

// --- Row ---

nvkDbBogenDataDictRecord::nvkDbBogenDataDictRecord() : dn(m_dimValues[0]), winkelKey(m_dimValues[1]) {}

// One list serves all rows of this class. It is created on the first call and lives until the
// program ends, so what openRowBlock records for one row is there for the next.
pipecatalogue::FailedBlockFiles& nvkDbBogenDataDictRecord::failedBlockFiles()
{
    static pipecatalogue::FailedBlockFiles files;
    return files;
}

// The leaf readers get no column number, so the order of the calls is the column order of the
// catalogue, and the first read of a leaf passes true. Moving, adding or dropping a read shifts
// every value after it. An unknown kind name reads nothing and still returns 1.
int nvkDbBogenDataDictRecord::fillFromLeaf(CLeaf* leaf, const std::wstring& kindName,
                                           const std::wstring& catalogueFolder, nvkPartsDataDict* tableBase)
{
    assertWriteEnabled();
    // The cast gives null for a table of another class; socketLookup accepts that and then leaves
    // the sockets as read.
    const nvkDbPipeBaseDataDict* table = nvkDbPipeBaseDataDict::cast(tableBase);
    std::wstring text;
    if (kindName == L"Boegen rawData") {
        readLeafText(leaf, m_artikelNr, true);
        std::wstring block;
        readLeafText(leaf, block);
        if (!block.empty()) blockDatei = pipecatalogue::joinBlockFile(catalogueFolder, block, false);
        double minDeg = 0.0, maxDeg = 0.0;
        for (double* value : {&dn, &durchmesser, &wandstaerke, &m_gewicht, &winkelKey, &minDeg, &maxDeg}) {
            readLeafDouble(leaf, *value);
        }
        minWinkel = minDeg / 180.0 * kPi;
        maxWinkel = maxDeg / 180.0 * kPi;
        readLeafDouble(leaf, bogenRadius);
        int segments = 0;
        readLeafInt(leaf, segments);
        zusatzZahl = segments;
        // The catalogue gives degrees and the row keeps radians, so 90 becomes about 1.5708. A
        // maximum of zero means no limit was given, and the bend may then turn up to 180 degrees.
        if (nearZero(maxWinkel)) maxWinkel = kPi;
        for (double* value : {&anschlusswertA1, &geradeLaengeA, &anschlusswertA2, &muffenTiefeA, &muffenDurchmesserA,
                              &anschlusswertE1, &geradeLaengeE, &anschlusswertE2, &muffenTiefeE,
                              &muffenDurchmesserE}) {
            readLeafDouble(leaf, *value);
        }
        // In raw data an angle key of 0 marks a bend of variable angle; a key such as 45 marks a
        // fixed one.
        winkelVariabel = nearZero(winkelKey) ? 1 : 0;
        // The lookup needs dn and the depths from the leaf, so it has to follow both groups of
        // reads: it replaces a depth only if that is still zero.
        socketLookup(table, nvkDbPipeBaseDataDict::kPortA, dn, muffenTiefeA, muffenDurchmesserA);
        socketLookup(table, nvkDbPipeBaseDataDict::kPortE, dn, muffenTiefeE, muffenDurchmesserE);
        std::wstring portA, portE;
        readLeafText(leaf, portA, false, true);
        readLeafText(leaf, portE, false, true);
        setAnsDesc(0, portA);
        setAnsDesc(1, portE);
    } else if (kindName == L"variable Boegen") {
        winkelVariabel = 1;
        readLeafText(leaf, m_artikelNr, true);
        for (double* value : {&dn, &durchmesser, &bogenRadius, &wandstaerke, &m_gewicht}) {
            // The text is converted only if the read succeeds, so a missing column leaves the
            // field at its earlier value instead of setting it to 0.
            if (readLeafText(leaf, text)) *value = textToDouble(text);
        }
        // An empty column keeps the present minimum. A given one is held at 1 degree or more:
        // "0.2" becomes 1 degree, about 0.01745 radians, and so does text that is no number.
        if (readLeafText(leaf, text, false, true) && !text.empty()) {
            double degrees = textToDouble(text);
            if (degrees < 1.0) degrees = 1.0;
            minWinkel = degrees / 180.0 * kPi;
        }
        if (readLeafText(leaf, text, false, true) && !text.empty()) maxWinkel = textToDouble(text) / 180.0 * kPi;
        if (readLeafText(leaf, text, false, true) && !text.empty()) zusatzZahl = textToInt(text);
    } else if (kindName == L"feste Boegen") {
        // For fixed bends this leaf gives just the sizes shared by all angles of a DN. Article
        // number, angle, weight and radius come from fillFromLeafLevel2.
        winkelVariabel = 0;
        bool first = true;
        for (double* value : {&dn, &durchmesser, &wandstaerke}) {
            if (readLeafText(leaf, text, first)) *value = textToDouble(text);
            first = false;
        }
    }
    holdSegmentCount();
    return 1;
}

// Second pass for fixed bends; other kinds return 0 before the row is touched. The columns differ
// in order from raw data: here both socket depths come before both socket diameters.
int nvkDbBogenDataDictRecord::fillFromLeafLevel2(CLeaf* leaf, const std::wstring& kindName,
                                                 const std::wstring& catalogueFolder)
{
    if (kindName != L"feste Boegen") return 0;
    assertWriteEnabled();
    std::wstring text;
    readLeafText(leaf, m_artikelNr, true);
    if (readLeafText(leaf, text)) winkelKey = textToDouble(text);
    // A fixed bend has one angle, so both limits take it: a key of 45 gives about 0.7854 radians
    // for each.
    minWinkel = maxWinkel = winkelKey / 180.0 * kPi;
    if (readLeafText(leaf, text)) m_gewicht = textToDouble(text);
    for (double* value : {&bogenRadius, &anschlusswertA1, &geradeLaengeA, &anschlusswertE1, &geradeLaengeE,
                          &muffenTiefeA, &muffenTiefeE, &muffenDurchmesserA, &muffenDurchmesserE}) {
        // Empty columns are skipped so that the field keeps its value; converting the empty text
        // would set it to 0.
        if (readLeafText(leaf, text, false, true) && !text.empty()) *value = textToDouble(text);
    }
    if (readLeafText(leaf, text, false, true) && !text.empty()) zusatzZahl = textToInt(text);
    std::wstring block;
    if (readLeafText(leaf, block, false, true) && !block.empty()) {
        blockDatei = pipecatalogue::joinBlockFile(catalogueFolder, block, true);
        // With an error code, exists reports a path it cannot query as false instead of throwing,
        // so that case ends in the same message as a missing file.
        std::error_code ignored;
        if (blockDatei.empty() || !std::filesystem::exists(std::filesystem::path(blockDatei), ignored)) {
            const std::wstring shown = blockDatei.empty() ? catalogueFolder + block : blockDatei;
            acutPrintError(L"File not found: %ls", shown.c_str());
            // The path is cleared so that the row does not keep a file that was not found. The row
            // itself stays valid and the call still returns 1.
            blockDatei.clear();
        }
    }
    holdSegmentCount();
    return 1;
}

void nvkDbBogenDataDictRecord::holdSegmentCount()
{
    // The view draws at most kMaxSegments segments and the reader takes no larger count back
    // from a drawing: the row keeps what is drawn.
    if (zusatzZahl > kMaxSegments) zusatzZahl = kMaxSegments;
}

// The block comes back open in the given mode or as null, so a caller has to test it and close it,
// as calcFromBlockDef does.
AcDbBlockTableRecord* nvkDbBogenDataDictRecord::getBlockDef(AcDb::OpenMode mode)
{
    return pipecatalogue::openRowBlock(*this, blockDefId, blockDatei, mode, failedBlockFiles(), database());
}

// Takes the bend radius as the distance from the start marker to the line where the planes of both
// markers meet. Example: a start at the origin facing x and an end at (100, 100, 0) facing y give
// the planes x = 0 and y = 100; they meet in the line through (0, 100, 0) along z, so the radius
// is 100. The radius is overwritten, the diameter only if unset. False means that nothing was
// changed.
bool nvkDbBogenDataDictRecord::calcFromBlockDef()
{
    AcDbBlockTableRecord* block = getBlockDef(AcDb::kForRead);
    if (!block) return false;
    pipecatalogue::BlockMarkers markers;
    const bool found = pipecatalogue::measureBlockMarkers(block, markers);
    // The measured values are in markers by now, so the block is closed before the first return
    // that depends on them.
    block->close();
    if (!found) return false;
    if (durchmesser == kUnset) durchmesser = markers.startDiameter;
    // Plane i: n_i . x = d_i. Their line of intersection has direction n1 x n2.
    const AcGeVector3d n1 = markers.startDir;
    const AcGeVector3d n2 = markers.endDir;
    const AcGeVector3d dir = n1.crossProduct(n2);
    const double tol = AcGeContext::gTol.equalVector();
    // The length of the cross product is the sine of the angle times both lengths; scaling the
    // tolerance by them makes this a test of the angle alone. Parallel markers have no line of
    // intersection, so the diameter stands in for the radius.
    if (n1.length() <= tol || n2.length() <= tol || dir.length() <= tol * n1.length() * n2.length()) {
        bogenRadius = durchmesser;
        return true;
    }
    const double d1 = n1.dotProduct(markers.startPos.asVector());
    const double d2 = n2.dotProduct(markers.endPos.asVector());
    const double dirLen2 = dir.dotProduct(dir);
    // This is the point common to both planes that lies nearest the origin. The test above keeps
    // dirLen2 from being zero.
    const AcGeVector3d onLine = (n2 * d1 - n1 * d2).crossProduct(dir) / dirLen2;
    const AcGeVector3d toStart = markers.startPos.asVector() - onLine;
    const double radius = toStart.crossProduct(dir).length() / std::sqrt(dirLen2);
    // Planes that meet beyond any drawing belong to markers that face the same way but for a
    // rounding difference: the bend is straight, as with parallel markers, and the row keeps a
    // radius its reader takes back from the drawing.
    bogenRadius = isSaneCoordinate(radius) ? radius : durchmesser;
    return true;
}

// The fallback of 1.0 is returned but not stored, so the radius stays unset and a later call tries
// the block again. The second test is needed because a measurement can succeed and still copy an
// unset diameter into the radius.
double nvkDbBogenDataDictRecord::getBogenRadius()
{
    assertReadEnabled();
    if (bogenRadius == kUnset && !calcFromBlockDef()) return 1.0;
    return bogenRadius == kUnset ? 1.0 : bogenRadius;
}

double nvkDbBogenDataDictRecord::getDurchmesser()
{
    assertReadEnabled();
    // An unset radius also starts the measurement, which fills both values at once. If it fails, a
    // diameter the row already has is still returned.
    if ((durchmesser == kUnset || bogenRadius == kUnset) && !calcFromBlockDef() && durchmesser == kUnset) return 1.0;
    return durchmesser == kUnset ? 1.0 : durchmesser;
}

int nvkDbBogenDataDictRecord::isAngleVariable()
{
    assertReadEnabled();
    // The measurement does not touch winkelVariabel, so the answer is the same whether it succeeds
    // or not.
    if (bogenRadius == kUnset) calcFromBlockDef();
    return winkelVariabel;
}

Acad::ErrorStatus nvkDbBogenDataDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = pipecatalogue::readVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    // The views read these sizes on every draw: a damaged one marks the row damaged rather than
    // drawing the bend at infinity.
    for (double* value : {&durchmesser, &bogenRadius, &anschlusswertA1, &geradeLaengeA, &anschlusswertE1,
                          &geradeLaengeE, &anschlusswertA2, &anschlusswertE2, &muffenTiefeA, &muffenTiefeE,
                          &muffenDurchmesserA, &muffenDurchmesserE}) {
        if ((es = pipecatalogue::readRowNumber(filer, *value)) != Acad::eOk) return es;
    }
    // The status is tested before the range, so that a failed read is reported as such and not
    // judged by whatever count the row held.
    if (filer->readInt32(&zusatzZahl) != Acad::eOk) return filer->filerStatus();
    // The segments of a segmented bend are drawn one by one: a count no bend has is damage.
    if (zusatzZahl > kMaxSegments) {
        // The status is set on the filer as well as returned, so code that asks the filer later
        // also learns of the damage.
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    filer->readInt32(&winkelVariabel);
    for (double* value : {&minWinkel, &maxWinkel, &wandstaerke}) {
        if ((es = pipecatalogue::readRowNumber(filer, *value)) != Acad::eOk) return es;
    }
    filer->readString(blockDatei);
    AcDbHardPointerId id;
    // The id is taken over only after a successful read; otherwise the row keeps the one it had.
    if (filer->readHardPointerId(&id) == Acad::eOk) blockDefId = id;
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbBogenDataDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The current version is written, not the one read, because the fields below follow the
    // current layout whatever version the row came from. They carry no tags, so their position
    // alone identifies them to dwgInFields.
    filer->writeInt32(kCurrentVersion);
    for (double value : {durchmesser, bogenRadius, anschlusswertA1, geradeLaengeA, anschlusswertE1, geradeLaengeE,
                         anschlusswertA2, anschlusswertE2, muffenTiefeA, muffenTiefeE, muffenDurchmesserA,
                         muffenDurchmesserE}) {
        filer->writeDouble(value);
    }
    filer->writeInt32(zusatzZahl);
    filer->writeInt32(winkelVariabel);
    filer->writeDouble(minWinkel);
    filer->writeDouble(maxWinkel);
    filer->writeDouble(wandstaerke);
    filer->writeString(blockDatei);
    filer->writeHardPointerId(blockDefId);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbBogenDataDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    // As in the table, a DXF file is turned away before the base class reads a value.
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfInLevel(filer, L"nvkDbBogenDataDictRecord", kCurrentVersion);
}

Acad::ErrorStatus nvkDbBogenDataDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfOutLevel(filer, L"nvkDbBogenDataDictRecord", kCurrentVersion);
}
