// Operations of the pipe-part base that the pipe UI module and the part classes call: the
// dynamic dimensions along axis legs and length, the table search for a changed neighbour and
// the insulation lookup along a chain of parts.
#include <cmath>
#include <cwchar>

#include "AcRxClass.h"
#include "NvkAnschluss.h"
#include "NvkAnschlussBauteilData.h"
#include "connectedObjectModifyFlags.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDrawingUtil.h"
#include "nvkDynDimSeam.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"

#include "nvkPipesModule.h"

namespace {


const wchar_t* const kNoTakeOver = L"Bauteil konnte Material-/Ausführungsänderung nicht übernehmen.";
const wchar_t* const kNoTakeOverPressure =
    L"Bauteil konnte Material-/Ausführungsänderung durch Druckänderung nicht übernehmen.";

// The class is looked up by its registered name at run time, so this code needs no header of that
// class. An unregistered name or a null object answers false, and an object of a derived class
// counts as its base.
bool isKindOfName(const AcRxObject* object, const wchar_t* className)
{
    const AcRxClass* cls = acrxFindClass(className);
    return cls && object && object->isA() && object->isA()->isDerivedFrom(cls);
}

// A copy of the table values that the search compares, so no table has to stay open while it runs.
// While opened is false the other fields hold only the defaults given here.
struct TableFacts {
    bool opened = false;
    std::wstring group;
    std::wstring subType;
    std::wstring group1;
    int levels = 1;
    double maxPressure = 0.0;
};

TableFacts tableFacts(AcDbObjectId tableId)
{
    TableFacts facts;
    nvkPartsDataDict* table = nullptr;
    if (tableId.isNull() || acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk || !table) return facts;
    facts.opened = true;
    facts.group = table->getGroupName();
    facts.subType = table->subTypeString();
    facts.group1 = table->getStrGroup1();
    facts.levels = table->getLeveldataCount();
    facts.maxPressure = table->maxPressure();
    table->close();
    return facts;
}

}  // namespace

// --- Dynamic dimensions ---

bool nvkDbPipeBaseObject::axisDimension(int leg, CNvkAlignedDim*& dim, const AcGeVector3d& viewDir,
                                        const AcGeVector3d& secondVec, bool flag, bool side) const
{
    // A leg of 0 or more is measured between that port's axis point and the part's axis point. A
    // negative leg is measured from start to end, with port 0 giving direction and radius. A false
    // answer leaves dim untouched; on true the caller receives a newly allocated dimension.
    const bool lengthDim = leg < 0;
    const int portIndex = lengthDim ? 0 : leg;
    if (lengthDim) {
        if (!ausschnitteAufAchse() || anschlussAnzahl(false) < 1) return false;
    } else if (!isCatalogRecordCondition() || anschlussAnzahl(false) <= leg) {
        // Legs count from 0, so leg 2 needs at least three own ports.
        return false;
    }
    const NvkAnschluss* port = getAnschluss(portIndex);
    if (!port) return false;
    const AcGeVector3d n = port->getNormal();
    // The vector is at right angles to both the port normal and the view direction, so moving
    // along it takes the dimension line sideways off the axis as seen in that view.
    AcGeVector3d d = (-n).crossProduct(viewDir).normal();
    // The line is placed at the outside of the insulation: a thickness of 30 and a diameter of 100
    // give 80, scaled by objZeinh().
    const double offset = objZeinh() * (getIsostaerke() + port->getDurchmesser() * 0.5);
    const bool correct = CDynDimUtil::isVectorOnCorrectDimSide(d, viewDir, secondVec);
    AcGePoint3d first, second;
    // The direction ends up reversed exactly when correct and side differ. The order of a leg's
    // two points depends on correct alone, and the length dimension runs from start to end in both
    // cases.
    if (correct) {
        if (!side) d.negate();
        first = lengthDim ? startPoint() : nextAxisPointToAnschluss(portIndex);
        second = lengthDim ? endPoint() : axisPoint();
    } else {
        if (side) d.negate();
        first = lengthDim ? startPoint() : axisPoint();
        second = lengthDim ? endPoint() : nextAxisPointToAnschluss(portIndex);
    }
    // Both points move by the same vector, so the text made from the shifted points still gives
    // the true length.
    first += d * offset;
    second += d * offset;
    dim = new CNvkAlignedDim(first, second, d, flag ? 1 : 0,
                             CDynDimUtil::createMillimeterDimText(first, second, objZeinh()), 0);
    return true;
}

bool nvkDbPipeBaseObject::getFirstAxisDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir,
                                                const AcGeVector3d& secondVec, bool flag, bool side) const
{
    return axisDimension(0, dim, viewDir, secondVec, flag, side);
}

bool nvkDbPipeBaseObject::getSecondAxisDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir,
                                                 const AcGeVector3d& secondVec, bool flag, bool side) const
{
    return axisDimension(1, dim, viewDir, secondVec, flag, side);
}

bool nvkDbPipeBaseObject::getThirdAxisDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir,
                                                const AcGeVector3d& secondVec, bool flag, bool side) const
{
    return axisDimension(2, dim, viewDir, secondVec, flag, side);
}

bool nvkDbPipeBaseObject::getLengthDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir,
                                             const AcGeVector3d& secondVec, bool flag, bool side) const
{
    return axisDimension(-1, dim, viewDir, secondVec, flag, side);
}

// --- Table for a changed neighbour ---

int nvkDbPipeBaseObject::findDataDictForChange(const connectedObjectModifyFlags& flags, const nvkDbBaseObject* other,
                                               const NvkAnschlussBauteilData& otherPortData, std::wstring& message,
                                               double& pressure, double& nominalPressure, AcDbObjectId& tableId) const
{
    // The present state is ownTable with pressure c, the wanted state T with pressure P. The steps
    // build on each other: first the pressures, then a candidate for T, then the check of T
    // against P. A non-empty message is what marks a refusal and decides the answer at the end.
    const NvkAnschluss* port0 = getAnschluss(0);
    const double pn0 = port0 ? port0->getPn() : 0.0;
    const double ownDruck = getSystemDruckAt(0);
    const bool flangeLike = isFlanschArtig();
    const bool isFlange = isKindOfName(this, L"nvkDbFlansch");
    const bool isGasketReducer = flangeLike && !isFlange;

    double c;
    if (flangeLike) {
        // A flange-like part goes by the higher of port PN and system pressure, so PN 16 at a
        // system pressure of 10 gives c = 16. Other parts go by the system pressure alone and
        // report a nominal pressure of 0.
        c = std::fmax(pn0, ownDruck);
        nominalPressure = c;
    } else {
        c = ownDruck;
        nominalPressure = 0.0;
    }
    double P = c;
    pressure = ownDruck;

    // P selects the table, while pressure takes the neighbour's system pressure. For a neighbour
    // with PN 25 at 16, a flanged joint gives P = 25, nominalPressure = 25 and pressure = 16;
    // another joint gives P = 16 and nominalPressure = 0.
    if (flags.druck) {
        const int type = otherPortData.getVerbindungsTyp();
        const bool flanged = (type == kVerbindungFlansch && isGasketReducer) ||
                             (type == kVerbindungRundFlanschDichtung && isFlange) ||
                             (type == kVerbindungFlansch && isFlange);
        if (flanged) {
            P = std::fmax(otherPortData.getPn(), otherPortData.getSystemDruck());
            nominalPressure = P;
        } else {
            P = otherPortData.getSystemDruck();
            nominalPressure = 0.0;
        }
        pressure = otherPortData.getSystemDruck();
    }

    const AcDbObjectId ownTable = getPartDictId();
    AcDbObjectId T = ownTable;
    const AcDbObjectId otherTable = other ? other->getPartDictId() : AcDbObjectId();
    const AcDbObjectId otherSet = other ? other->getPartsSetId() : AcDbObjectId();
    // The test runs one way only: the neighbour's class must be this part's class or one derived
    // from it before its table is considered.
    const bool derived = other && other->isA() && isA() && other->isA()->isDerivedFrom(isA());

    // The cheap tests come first, so tables are opened only for a different table that could fit.
    // Both must open, because two unopened tables would compare equal with their empty group
    // names.
    auto sameGroupTable = [&]() -> bool {
        if (!flags.dataDict || otherTable.isNull() || otherTable == ownTable || !derived) return false;
        const TableFacts own = tableFacts(ownTable);
        const TableFacts theirs = tableFacts(otherTable);
        return own.opened && theirs.opened && own.group == theirs.group;
    };

    if (flags.partsSet && other && otherSet != getPartsSetId()) {
        // The neighbour's own table when it is of this part's group; else (a table of another
        // group too) the new set's table for this part, so the part never keeps the old set's
        // table while answering that it took the change over.
        if (sameGroupTable()) {
            T = otherTable;
        } else {
            const TableFacts own = tableFacts(ownTable);
            const int levels = own.opened ? own.levels : 1;
            AcDbObjectIdArray ids;
            nvkPartsSet* set = nullptr;
            // Clearing T first means that a set that does not open, or that has no match, leaves
            // it null, which is refused further down.
            T = AcDbObjectId();
            if (acdbOpenObject(set, otherSet, AcDb::kForRead) == Acad::eOk && set) {
                // Each pass asks for less: group, pressure, sub type and level count, then the
                // same without the level count, then group and pressure alone. The list is emptied
                // between passes so that ids[0] cannot come from a rejected one.
                if (set->getDataDicts(own.group, P, ids, own.subType, levels) <= 0 || ids.isEmpty()) {
                    ids.setLogicalLength(0);
                    if (set->getDataDicts(own.group, P, ids, own.subType) <= 0 || ids.isEmpty()) {
                        ids.setLogicalLength(0);
                        set->getDataDicts(own.group, P, ids);
                    }
                }
                set->close();
            }
            if (!ids.isEmpty()) T = ids[0];
        }
    } else if (flags.dataDict) {
        if (sameGroupTable()) T = otherTable;
    }

    message.clear();
    // This also refuses a part that has no table of its own and was offered none.
    if (T.isNull()) {
        message = nvkPipesTranslate(flags.druck ? kNoTakeOverPressure : kNoTakeOver);
    } else if (T != ownTable || P != c) {
        // Only a changed table or pressure is checked; an unchanged pair is accepted as it stands.
        const TableFacts facts = tableFacts(T);
        if (facts.opened) {
            // The search by pressure stays in the set that owns T, which can be the neighbour's
            // set rather than this part's.
            const AcDbObjectId setOfT = ownerIdFrom(T);
            auto findForPressure = [&](bool firstOfGroup) -> AcDbObjectId {
                nvkPartsSet* set = nullptr;
                AcDbObjectId found;
                if (acdbOpenObject(set, setOfT, AcDb::kForRead) != Acad::eOk || !set) return found;
                // A table with the same group1 is preferred. Only with firstOfGroup set does the
                // first table of the group for that pressure do instead.
                found = set->getDataDictId(facts.group, P, facts.group1);
                if (found.isNull() && firstOfGroup) {
                    AcDbObjectIdArray ids;
                    set->getDataDicts(facts.group, P, ids);
                    if (!ids.isEmpty()) found = ids[0];
                }
                set->close();
                return found;
            };
            // The tolerance lets a P through that is above the maximum only by rounding, such as
            // 16.00000000001 against 16.
            const bool withinMax = P <= facts.maxPressure || std::fabs(P - facts.maxPressure) <= 1e-10;
            if (withinMax) {
                // T already covers P, so finding nothing here is no failure and T stays. There is
                // no search when the port's PN is above the own system pressure, for example PN 16
                // at 10.
                if (P != c && ownDruck >= pn0) {
                    const AcDbObjectId found = findForPressure(false);
                    if (!found.isNull()) T = found;
                }
            } else if (P == c) {
                // Only the table changed here, and it does not reach the pressure the part already
                // has, so no other is sought.
                message = nvkPipesTranslate(kNoTakeOver);
            } else {
                // T cannot stay when P is beyond its maximum, as with P = 25 against 16, so any
                // table of the group for that pressure is accepted before the change is refused.
                const AcDbObjectId found = findForPressure(true);
                if (!found.isNull()) {
                    T = found;
                } else {
                    message = nvkPipesTranslate(kNoTakeOverPressure);
                }
            }
        }
    }

    if (message.empty()) {
        tableId = T;
        return 1;
    }
    // A refusal resets all three outputs to the part's own values, so none of the neighbour's
    // values goes out along with the message.
    tableId = ownTable;
    pressure = ownDruck;
    nominalPressure = pn0;
    return 0;
}

// --- Insulation at a port ---

int nvkDbPipeBaseObject::findIsoDataAmAnschluss(AcDbObjectId partId, int portIndex, double& thickness,
                                                AcDbObjectId& isoRecId, std::wstring& description)
{
    // Each lookup starts with an empty set, since parts passed by an earlier one must not end this
    // one.
    std::set<AcDbObjectId> visited;
    return findIsoDataVisited(partId, portIndex, thickness, isoRecId, description, visited);
}

int nvkDbPipeBaseObject::findIsoDataAmAnschluss(const nvkDbConnectedObject* heldPart, int portIndex,
                                                double& thickness, AcDbObjectId& isoRecId, std::wstring& description)
{
    // The caller already holds this part open, so it is asked directly and neither opened nor
    // closed here. Its id is put into the visited set before the walk goes on, so a ring leading
    // back to it ends there.
    description.clear();
    isoRecId = AcDbObjectId();
    if (!heldPart) return 0;
    AcDbObjectId partnerId;
    int partnerPort = -1;
    const int found = isoDataOrPartner(heldPart, portIndex, thickness, isoRecId, description, partnerId, partnerPort);
    if (found >= 0) return found;
    std::set<AcDbObjectId> visited{heldPart->objectId()};
    return findIsoDataVisited(partnerId, partnerPort, thickness, isoRecId, description, visited);
}

int nvkDbPipeBaseObject::findIsoDataVisited(AcDbObjectId partId, int portIndex, double& thickness,
                                            AcDbObjectId& isoRecId, std::wstring& description,
                                            std::set<AcDbObjectId>& visited)
{
    description.clear();
    isoRecId = AcDbObjectId();
    // A closed ring of parts without insulation would pass the lookup round for ever.
    if (!visited.insert(partId).second) return 0;
    nvkDbConnectedObject* part = nullptr;
    if (partId.isNull() || acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk || !part) return 0;
    AcDbObjectId partnerId;
    int partnerPort = -1;
    const int found = isoDataOrPartner(part, portIndex, thickness, isoRecId, description, partnerId, partnerPort);
    // Closing before the next step means the walk holds only one of its parts open at a time,
    // however long the chain is.
    part->close();
    if (found >= 0) return found;
    return findIsoDataVisited(partnerId, partnerPort, thickness, isoRecId, description, visited);
}

int nvkDbPipeBaseObject::isoDataOrPartner(const nvkDbConnectedObject* part, int portIndex, double& thickness,
                                          AcDbObjectId& isoRecId, std::wstring& description,
                                          AcDbObjectId& partnerId, int& partnerPort)
{
    // Answers 1 when the part itself has insulation data, 0 when the chain ends here, and -1 when
    // partnerId and partnerPort name the next part to ask. Parts that are not pipe parts are only
    // passed through.
    if (const nvkDbPipeBaseObject* pipe = nvkDbPipeBaseObject::cast(part)) {
        if (pipe->getIsoData(portIndex, isoRecId, thickness, description)) return 1;
    }
    if (part->anschlussAnzahl(false) < 2) return 0;
    // Ports 0 and 1 are taken as opposite ends. A lookup that enters at port 2 or above has no
    // opposite port, so it ends at this part.
    const int across = portIndex == 0 ? 1 : (portIndex == 1 ? 0 : -1);
    if (across >= 0) {
        if (const NvkAnschluss* port = part->getAnschluss(across)) {
            partnerId = port->getConBauteilId();
            partnerPort = port->getConAnsNr();
        }
    }
    if (partnerId.isNull() || partnerPort < 0) return 0;
    return -1;
}
