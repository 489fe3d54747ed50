/*
 * Holds catalogue tables of pipe end pieces, namely dished ends, flat ends and blind flanges, with
 * their rows. The table derives the kind from the catalogue's kind name and stores it in the
 * drawing; a row does not store the kind and asks its owner table when a length depends on it.
 * fillFromLeaf reads the columns common to the three kinds, then those of one kind, and derives
 * radii and angles from them. As with the bends, the DWG readers and writers must keep the same
 * field order.
 */
#include "nvkDbEndbauteilDataDict.h"

#include <algorithm>
#include <cmath>

#include "AcDbBlockTableRecord.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbObjectPointer.h"
#include "CLeaf.h"
#include "GeometryConstants.h"
#include "SolidbaseDxf.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipesModule.h"

NVK_PIPE_DEFINE_MEMBERS(nvkDbEndbauteilDataDict)
NVK_PIPE_DEFINE_MEMBERS(nvkDbEndbauteilDataDictRecord)

// --- Table ---

nvkDbEndbauteilDataDict::nvkDbEndbauteilDataDict()
{
    // End pieces are keyed by DN alone, so the table keeps one level for every kind.
    setLeveldataCount(1);
    setLevelFormat(1, nvkPipesDnLevelFormat());
    m_verbindungstyp[kPortA] = -1;
    m_verbindungstyp[kPortE] = -1;
}

int nvkDbEndbauteilDataDict::setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                                          const std::wstring& catalogueFolder)
{
    assertWriteEnabled();
    // The kind is set before the base class reads the nodes, so it is in place while the rows are
    // made. An unlisted kind name leaves it as it was.
    if (kindName == L"Boden rawData V1") {
        endteilArt = kBoden;
    } else if (kindName == L"Blindflansch rawData V1") {
        endteilArt = kBlindflansch;
    } else if (kindName == L"Flachboden rawData V1") {
        endteilArt = kFlachboden;
    }
    const int result = nvkDbPipeBaseDataDict::setFromNodes(root, data, defaults, kindName, catalogueFolder);
    sortRecords(1, 1, 1, 1);
    return result;
}

nvkPartsDataDictRecord* nvkDbEndbauteilDataDict::createRecord() { return new nvkDbEndbauteilDataDictRecord(); }

// Dished and flat ends share one group, so the group name does not tell them apart; endteilArt
// does. A kind outside the three gives an empty name.
std::wstring nvkDbEndbauteilDataDict::getGroupName() const
{
    switch (endteilArt) {
    case kBoden:
    case kFlachboden:
        return L"Boeden";
    case kBlindflansch:
        return L"Blindflansche";
    default:
        return std::wstring();
    }
}

Acad::ErrorStatus nvkDbEndbauteilDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = pipecatalogue::readVersion(filer, kCurrentVersion, m_version)) != Acad::eOk) return es;
    // The kind follows the version, as written by dwgOutFields. The rows depend on it through
    // getLaengeMitAusmitte.
    filer->readInt32(&endteilArt);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbEndbauteilDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeInt32(endteilArt);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbEndbauteilDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfInLevel(filer, L"nvkDbEndbauteilDataDict", kCurrentVersion);
}

Acad::ErrorStatus nvkDbEndbauteilDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfOutLevel(filer, L"nvkDbEndbauteilDataDict", kCurrentVersion);
}

// --- Row ---

nvkDbEndbauteilDataDictRecord::nvkDbEndbauteilDataDictRecord() : dn(m_dimValues[0]) {}

// The list is shared by the rows of this class and separate from the one the bend rows use.
pipecatalogue::FailedBlockFiles& nvkDbEndbauteilDataDictRecord::failedBlockFiles()
{
    static pipecatalogue::FailedBlockFiles files;
    return files;
}

// As with the bends, the order of the reads is the column order. The columns up to muffenTiefe are
// common; the kind name then selects the rest. An unknown kind keeps the common values and still
// returns 1.
int nvkDbEndbauteilDataDictRecord::fillFromLeaf(CLeaf* leaf, const std::wstring& kindName,
                                                const std::wstring& catalogueFolder, nvkPartsDataDict*)
{
    assertWriteEnabled();
    readLeafText(leaf, m_artikelNr, true);
    std::wstring block;
    readLeafText(leaf, block);
    blockDatei = pipecatalogue::joinBlockFile(catalogueFolder, block, false);
    readLeafDouble(leaf, dn);
    readLeafDouble(leaf, durchmesser);
    // Derived from the diameter and not written to the drawing, so dwgInFields has to compute it
    // again.
    aussenRadius = durchmesser / 2.0;
    for (double* value : {&wandstaerke, &m_gewicht, &anschlusswert1, &muffenTiefe}) readLeafDouble(leaf, *value);
    if (kindName == L"Boden rawData V1") {
        for (double* value : {&laenge, &zylinderLaenge, &krempenRadius, &woelbRadius}) readLeafDouble(leaf, *value);
        std::wstring port;
        readLeafText(leaf, port, false, true);
        setAnsDesc(0, port);
        // Splits the right angle of the dished profile between knuckle and crown. Example: outer
        // radius 50, wall 2, knuckle 10, crown 100, length 30 and cylinder 5 give c = 100 - 2 - 25
        // = 73 and a = atan(38 / 73), about 27.5 degrees, which leaves 62.5 for the knuckle.
        const double c = woelbRadius - wandstaerke - (laenge - zylinderLaenge);
        // A c of zero would be a division by zero below, so the knuckle gets the full 90 degrees
        // and the crown none. In both branches the two angles add up to 90 degrees.
        if (std::fabs(c) <= 1e-10) {
            krempenWinkel = kPi / 2.0;
            woelbWinkel = 0.0;
        } else {
            const double a = std::atan((aussenRadius - (wandstaerke + krempenRadius)) / c);
            krempenWinkel = kPi / 2.0 - a;
            woelbWinkel = a;
        }
    } else if (kindName == L"Blindflansch rawData V1") {
        // The catalogue gives these two as diameters and the row keeps radii: 220 is stored as
        // 110. The hole and hole circle values further down are stored as read, without halving.
        double diameter1 = 0.0, diameter2 = 0.0;
        readLeafDouble(leaf, diameter1);
        radius1 = diameter1 / 2.0;
        readLeafDouble(leaf, laenge1);
        readLeafDouble(leaf, diameter2);
        radius2 = diameter2 / 2.0;
        readLeafDouble(leaf, laenge2);
        int holes = 0;
        readLeafInt(leaf, holes);
        lochAnzahl = holes;
        for (double* value : {&lochRadius, &lochkreisRadius, &schlusswert}) readLeafDouble(leaf, *value);
        // A blind flange has no column for its total length, so it is the sum of both steps: 18
        // and 3 give 21. Code that reads laenge then works for each kind.
        laenge = laenge1 + laenge2;
    } else if (kindName == L"Flachboden rawData V1") {
        readLeafDouble(leaf, laenge);
    }
    return 1;
}

// Gives the length of the end piece at a distance from its axis. Only a dished end varies: with
// crown radius 100, length 30, outer radius 80 and distance 60 the root is 80, so the length is 30
// - (100 - 80) = 10. From the outer radius outwards it is 0; the other kinds return the full
// length.
double nvkDbEndbauteilDataDictRecord::getLaengeMitAusmitte(const double& abstand) const
{
    assertReadEnabled();
    int art = -1;
    {
        // The inner block closes the table as soon as the kind is known. If the table cannot be
        // opened, the kind is unknown and the full length is returned.
        AcDbObjectPointer<nvkDbEndbauteilDataDict> table(ownerId(), AcDb::kForRead);
        if (!table) return laenge;
        art = table->getEndteilArt();
    }
    if (art != nvkDbEndbauteilDataDict::kBoden) return laenge;
    if (abstand >= aussenRadius) return 0.0;
    // A crown smaller than the distance would take the root of a negative number. The row's
    // reader and its fill keep every size within the drawing's range, so the square is a number.
    const double root = std::sqrt(std::max(0.0, woelbRadius * woelbRadius - abstand * abstand));
    // The bracket is the drop of the crown sphere from its top at this distance; on the axis it is
    // 0 and the full length remains.
    return laenge - (woelbRadius - root);
}

// Null is possible, and an open block has to be closed by the caller.
AcDbBlockTableRecord* nvkDbEndbauteilDataDictRecord::getBlockDef(AcDb::OpenMode mode)
{
    return pipecatalogue::openRowBlock(*this, blockDefId, blockDatei, mode, failedBlockFiles(), database());
}

Acad::ErrorStatus nvkDbEndbauteilDataDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = pipecatalogue::readVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    // Every number is a length, radius or angle the views read on each draw: a damaged one
    // marks the row damaged rather than drawing at infinity. No value of this row starts unset,
    // so the unset mark is damage here too.
    for (double* value : {&durchmesser, &wandstaerke, &laenge, &zylinderLaenge, &krempenRadius, &woelbRadius,
                          &krempenWinkel, &woelbWinkel, &radius1, &laenge1, &radius2, &laenge2}) {
        if ((es = pipecatalogue::readRowNumber(filer, *value, false)) != Acad::eOk) return es;
    }
    // The outer radius is not in the drawing. It has to be set after durchmesser is read, or
    // getLaengeMitAusmitte would compare against a stale limit.
    aussenRadius = durchmesser / 2.0;
    filer->readInt32(&lochAnzahl);
    for (double* value : {&lochRadius, &lochkreisRadius, &schlusswert}) {
        if ((es = pipecatalogue::readRowNumber(filer, *value, false)) != Acad::eOk) return es;
    }
    filer->readString(blockDatei);
    AcDbHardPointerId id;
    if (filer->readHardPointerId(&id) == Acad::eOk) blockDefId = id;
    // Rows of version 1 end with the block id. Reading these two values for them would run past
    // the row's own data, so they keep the values they have. A further field belongs after these,
    // behind a higher version.
    if (version >= 2) {
        for (double* value : {&muffenTiefe, &anschlusswert1}) {
            if ((es = pipecatalogue::readRowNumber(filer, *value, false)) != Acad::eOk) return es;
        }
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbEndbauteilDataDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The number written here decides whether dwgInFields looks for the last two values, so it
    // must match the fields that follow.
    filer->writeInt32(kCurrentVersion);
    for (double value : {durchmesser, wandstaerke, laenge, zylinderLaenge, krempenRadius, woelbRadius,
                         krempenWinkel, woelbWinkel, radius1, laenge1, radius2, laenge2}) {
        filer->writeDouble(value);
    }
    filer->writeInt32(lochAnzahl);
    filer->writeDouble(lochRadius);
    filer->writeDouble(lochkreisRadius);
    filer->writeDouble(schlusswert);
    filer->writeString(blockDatei);
    filer->writeHardPointerId(blockDefId);
    // These two stand after the block id, apart from the other sizes, so that the part before them
    // has the same layout in each version.
    filer->writeDouble(muffenTiefe);
    filer->writeDouble(anschlusswert1);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbEndbauteilDataDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    // Refused before the base class call, so the row is unchanged when a DXF file is turned away.
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfInLevel(filer, L"nvkDbEndbauteilDataDictRecord", kCurrentVersion);
}

Acad::ErrorStatus nvkDbEndbauteilDataDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // Writing a DXF file is declined before any output, so no partial row is left in it.
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfOutLevel(filer, L"nvkDbEndbauteilDataDictRecord", kCurrentVersion);
}
