/*
 * Gives several pipe parts common bodies for reading a record's class version, for questions about
 * ports and catalogue rows, and for the insulation grip. The version readers take the next value
 * from the filer, so they have to be called directly after the base fields. Queries that need
 * another database object open it for read, copy what they need and close it before answering; if
 * it does not open, they answer zero or false. The grip callback works on the host's UCS and snap
 * settings instead.
 */
#include "nvkPipeShared.h"

#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbExtents.h"
#include "AcDbDxfFiler.h"
#include "SolidbaseDxf.h"
#include "FilingVersion.h"
#include "CGripUtil.h"
#include "NvkAnschluss.h"
#include "nvkBezug.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohrDataDict.h"
#include "nvkPipesModule.h"
#include "resbuf.h"

// --- Record reading ---

Acad::ErrorStatus nvkPipeReadClassVersion(AcDbDwgFiler* filer, Acad::ErrorStatus baseStatus,
                                          const nvkDbPipeBaseObject& part, Adesk::Int32 currentVersion,
                                          Adesk::Int32& version)
{
    if (baseStatus == Acad::eMakeMeProxy) {
        version = part.storedVersion();
        return Acad::eOk;
    }
    if (baseStatus != Acad::eOk) return baseStatus;
    return readFilingVersion(filer, currentVersion, version);
}

Acad::ErrorStatus nvkPipeReadOwnClassVersion(AcDbDwgFiler* filer, Acad::ErrorStatus baseStatus,
                                             const nvkDbPipeBaseObject& part, Adesk::Int32 currentVersion,
                                             Adesk::Int32& version)
{
    // Only a good base status is handled here; the others get the same treatment as in the
    // stricter reader. With a current version of 5, a stored 6 answers eNewerVersion, while 0 or
    // -1 answers eOk and is left in version for the caller to judge.
    if (baseStatus != Acad::eOk) return nvkPipeReadClassVersion(filer, baseStatus, part, currentVersion, version);
    version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    return version > currentVersion ? Acad::eNewerVersion : Acad::eOk;
}

Acad::ErrorStatus nvkPipeDxfInOwnHeader(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 currentVersion,
                                        Adesk::Int32& version)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    if (!filer->atSubclassData(className)) return Acad::eInvalidDxfCode;
    // Set before the read, so a list without the version group counts as current.
    version = currentVersion;
    resbuf item{};
    if (filer->readItem(&item) != Acad::eOk) return filer->filerStatus();
    if (item.restype == AcDb::kDxfInt32) {
        version = item.resval.rlong;
        if (version > currentVersion) return Acad::eNewerVersion;
    } else {
        // The item read ahead belongs to the fields that follow, and without pushing it back the
        // next reader would miss it.
        filer->pushBackItem();
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkPipeDwgInFieldsLegacy(nvkDbPipeBaseObject&, AcDbDwgFiler* filer, Adesk::Int32)
{
    return filer->filerStatus();
}

// --- Port queries ---

int nvkPipePortCount(const nvkDbPipeBaseObject& part, bool withCutOuts)
{
    return withCutOuts ? 2 + part.ausschnittAnzahl() : 2;
}

NvkAnschluss* nvkPipePortAt(const nvkDbPipeBaseObject& part, NvkAnschluss& port0, NvkAnschluss& port1, int index)
{
    // The count includes the cut-outs: with two of them the indexes 0 to 3 are valid, and 3 gives
    // cut-out 1.
    if (index < 0 || index >= nvkPipePortCount(part, true)) return nullptr;
    if (index == 0) return &port0;
    if (index == 1) return &port1;
    return const_cast<NvkAnschluss*>(part.getAusschnitt(index - 2));
}

bool nvkPipeEndJoinsCutOut(const NvkAnschluss& port)
{
    if (!port.isConnected()) return false;
    nvkDbConnectedObject* other = nullptr;
    if (acdbOpenObject(other, port.getConBauteilId(), AcDb::kForRead) != Acad::eOk || !other) return false;
    // Own ports are numbered from 0, so on a partner with two of them port 1 is an own port and
    // port 2 the first cut-out.
    const bool onCutOut = port.getConAnsNr() >= other->anschlussAnzahl(false);
    other->close();
    return onCutOut;
}

namespace {

// Opens the pipe row for read; null when it does not open or is another kind of row.
nvkDbRohrDataDictRecord* openPipeRow(AcDbObjectId rowId)
{
    if (rowId.isNull()) return nullptr;
    nvkDbRohrDataDictRecord* row = nullptr;
    if (acdbOpenObject(row, rowId, AcDb::kForRead) != Acad::eOk) return nullptr;
    // The row is handed over open, and the caller has to close it.
    return row;
}

}  // namespace

double nvkPipeMuffenTiefeAt(AcDbObjectId rowId, bool switched, int portIndex)
{
    if (portIndex != 0 && portIndex != 1) return 0.0;
    nvkDbRohrDataDictRecord* row = openPipeRow(rowId);
    if (!row) return 0.0;
    // The comparison works as an exclusive or: port 0 unswitched and port 1 switched read the A
    // end, the other two cases the E end.
    const bool aEnd = (portIndex == 0) != switched;
    const double depth = aEnd ? row->muffenTiefeA : row->muffenTiefeE;
    row->close();
    return depth;
}

double nvkPipeRowFixedLength(AcDbObjectId rowId)
{
    nvkDbRohrDataDictRecord* row = openPipeRow(rowId);
    if (!row) return 0.0;
    const double length = row->zusatzwert2;
    row->close();
    // A row that leaves it unset holds the largest double: no fixed length, not one beyond
    // every drawing.
    return length > 0.0 && length < nvkPartsDataDictRecord::kUnset ? length : 0.0;
}

int nvkPipeRowHasFixedLength(AcDbObjectId rowId) { return nvkPipeRowFixedLength(rowId) > 0.0 ? 1 : 0; }

int nvkPipeBezugTypeAt(int storedType, int portIndex)
{
    if (portIndex == 0) return storedType;
    if (portIndex == 1) return nvkBezug::spiegelbild(storedType);
    return kBezugAchse;
}

void nvkAddSectionExtents(AcDbExtents& extents, const AcGePoint3d& centre, const AcGeVector3d& axis, double radius)
{
    // A zero axis stays a zero vector, which makes all three half widths equal to the radius, so
    // the box holds the circle in whatever plane it lies.
    const AcGeVector3d a = axis.isZeroLength() ? AcGeVector3d() : axis.normal();
    const double r = std::fabs(radius);
    // Along each coordinate the circle reaches r times the sine of the angle between the axis and
    // that coordinate.
    auto across = [r](double along) { return r * std::sqrt(std::fmax(0.0, 1.0 - along * along)); };
    // An axis along Z with radius 50 gives (50, 50, 0). The lower bound of zero inside the root
    // matters when rounding makes a component of the unit axis slightly larger than 1, which would
    // otherwise give a value that is not a number.
    const AcGeVector3d half(across(a.x), across(a.y), across(a.z));
    extents.addPoint(centre + half);
    extents.addPoint(centre - half);
}

double nvkPipeDurchmesser(const NvkAnschluss& port0) { return port0.getDurchmesser(); }

// --- Insulation-thickness grip ---

const wchar_t* nvkInsulationGripToolTip(AcDbGripData*)
{
    // The host keeps the pointer while it shows the tip; the text lives as long as the module.
    static std::wstring text;
    text = nvkPipesTranslate(L"Isolierungstärke ändern");
    return text.c_str();
}

AcDbGripOperations::ReturnValue onInsulationGripHot(AcDbGripData* grip, const AcDbObjectId&, int)
{
    // Without these host functions no setting is touched, and the answer is still eOk.
    if (!CGripUtil::arxFuncsAvailable()) return AcDbGripOperations::eOk;
    const CGripUtil* record = grip ? CGripUtil::fromAppData(grip->appData()) : nullptr;
    // A grip without a record leaves the UCS as it is, but the icon and object snap are still
    // switched off.
    if (record) CGripUtil::setUcs(record->basePoint, record->glyphDirection, record->viewDirection);
    CGripUtil::setUcsIconVisibility(false);
    CGripUtil::setOsnapMode(0);
    return AcDbGripOperations::eOk;
}
