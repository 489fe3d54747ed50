// The run of the pipe update: reading and checking the tree, the selection prompt, and the two
// passes (pass 1 replaces tees, bends and their symbols and clears the adapters in front of the
// pipes pass 2 rebuilds; pass 2 rebuilds every pipe, line and polyline between two items).
#include "nvkPipeUpdate.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cwctype>
#include <memory>
#include <set>

#include "AcDb3dPolyline.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyline.h"
#include "AcEdSelectionSet.h"
#include "CModuleResourceSwitch.h"
#include "CLeaf.h"
#include "GeometryConstants.h"
#include "HostLog.h"
#include "AcEdInput.h"
#include "CNode.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "PipesRohrnetzMaterialDlg.h"
#include "TreeItems.h"
#include "nvkDbBogen.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkDrawingUtil.h"
#include "nvkIsoDictRec.h"
#include "nvkIsoManager.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPlaceholderGuard.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "nvkUebergangSearch.h"
#include "resbuf.h"
#include "sformat.h"

namespace {

// Handles compare without case and leading zeros.
std::wstring handleKey(const std::wstring& handle)
{
    std::wstring key;
    for (wchar_t c : handle) key += static_cast<wchar_t>(std::towupper(c));
    const std::size_t digits = key.find_first_not_of(L'0');
    return digits == std::wstring::npos ? std::wstring(L"0") : key.substr(digits);
}

// One item of the tree as read for the current pass.
struct Item {
    CNode* node = nullptr;
    AcDbObjectId id;
    std::vector<double> dns;
    std::vector<AcDbObjectId> connected;
    std::vector<double> thicknesses;
    std::vector<AcGePoint3d> points;
    std::wstring isoName;
    double isoLambda = 0.0;
    AcDbObjectId isoRecord;
};

// What one run keeps besides the context.
struct Run {
    PipeUpdateContext& context;
    AcDbDatabase* db;
    // The items' handles as they resolved before anything changed (a part replaced by this run
    // is still found under its old handle).
    std::map<std::wstring, AcDbObjectId> handles;
    std::map<AcDbObjectId, CNode*> itemNodes;
    std::map<AcDbObjectId, AcDbObjectId> replacements;
    std::vector<AcDbObjectId> selection;  // empty: every item
    bool selectionGiven = false;

    void select(AcDbObjectId id)
    {
        if (!selectionGiven || id.isNull()) return;
        if (std::find(selection.begin(), selection.end(), id) == selection.end()) selection.push_back(id);
    }
    bool filtered(AcDbObjectId id) const
    {
        return selectionGiven && std::find(selection.begin(), selection.end(), id) == selection.end();
    }
    AcDbObjectId resolve(const std::wstring& handle) const
    {
        if (handle.empty()) return AcDbObjectId();
        auto known = handles.find(handleKey(handle));
        if (known != handles.end()) return known->second;
        return arxIdFromHandleText(db, handle.c_str());
    }
    AcDbObjectId current(AcDbObjectId id) const
    {
        auto found = replacements.find(id);
        return found == replacements.end() ? id : found->second;
    }
};

std::wstring firstValue(CNode* node, const wchar_t* key)
{
    CLeaf* leaf = node ? node->FindLeaf(key) : nullptr;
    std::wstring value;
    if (leaf) leaf->GetFirstValue(value, L':');
    return value;
}

double firstNumber(CNode* node, const wchar_t* key)
{
    CLeaf* leaf = node ? node->FindLeaf(key) : nullptr;
    double value = 0.0;
    if (leaf) leaf->GetFirstValue(value, L':');
    return value;
}

// The insulation record of an insulation name: keyed by its first three characters, made with
// its conductivity and long name when the drawing has none.
AcDbObjectId insulationRecord(const std::wstring& name, double lambda)
{
    if (name.empty()) return AcDbObjectId();
    const std::wstring key = name.substr(0, 3);
    AcDbObjectId record = nvkIsoManager::findIsoDictRec(key);
    if (!record.isNull()) return record;
    record = nvkIsoManager::createNewIsoDictRec(key);
    AcDbObjectPointer<nvkIsoDictRec> rec(record, AcDb::kForWrite);
    if (rec.openStatus() == Acad::eOk) {
        rec->setLambda(lambda);
        rec->setLangBezeichnung(name);
    }
    return record;
}

// The insulation of one connection node (name, conductivity, thickness in mm); false when the
// node names none.
bool nodeInsulation(CNode* connection, std::wstring& name, double& lambda, double& thickness)
{
    name = firstValue(connection, L"ISO_NAME");
    if (name.empty()) return false;
    lambda = firstNumber(connection, L"ISO_LAMBDA_W/MK");
    thickness = firstNumber(connection, L"ISO_THICKNESS_M") * 1000.0;
    return true;
}

bool nodePoint(CNode* connection, AcGePoint3d& point)
{
    CLeaf* leaf = connection->FindLeaf(L"POS");
    if (!leaf) return false;
    double x = 0, y = 0, z = 0;
    leaf->GetFirstValue(x, L':');
    leaf->GetNextValue(y);
    leaf->GetNextValue(z);
    point.set(x, y, z);
    return true;
}

Item readItem(const Run& run, CNode* node, AcDbObjectId id)
{
    Item item;
    item.node = node;
    item.id = id;
    for (int i = 0; i < node->NrOfChildren(); ++i) {
        CNode* connection = node->GetChildAt(i);
        item.dns.push_back(firstNumber(connection, L"DN"));
        item.connected.push_back(run.resolve(firstValue(connection, L"CON_ID")));
        std::wstring name;
        double lambda = 0.0, thickness = 0.0;
        if (nodeInsulation(connection, name, lambda, thickness)) {
            item.thicknesses.push_back(thickness);
            item.isoName = name;
            item.isoLambda = lambda;
        }
        AcGePoint3d point;
        if (nodePoint(connection, point)) item.points.push_back(point);
    }
    item.isoRecord = insulationRecord(item.isoName, item.isoLambda);
    return item;
}

// Disconnects every port of the part from its partner, then erases it, so that no remaining
// part keeps a link to an erased one.
void eraseDisconnected(AcDbObjectId id)
{
    int ports = 0;
    {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (part.openStatus() == Acad::eOk) ports = part->anschlussAnzahl();
    }
    for (int i = 0; i < ports; ++i) nvkDbConnectedObject::disconnectAnschluss(id, i);
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
    if (entity.openStatus() == Acad::eOk) entity->erase();
}

// Joins every free port of the parts to a free port of another of them lying on it.
void joinParts(const AcDbObjectIdArray& ids)
{
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForWrite);
        if (part.openStatus() == Acad::eOk) part->establishConnectionsFor(ids);
    }
}

void copyExtendedData(const AcDbEntity* from, AcDbEntity* to)
{
    for (const std::wstring& application : from->xDataApplications()) {
        resbuf* data = from->xData(application.c_str());
        if (data) to->setXData(data);
        acutRelRb(data);
    }
}

// The walk from one port of a tee or bend through reducers and flanges: the adapters passed
// and the part where it ended (null when the port is free).
struct AdapterWalk {
    std::vector<AcDbObjectId> adapters;
    AcDbObjectId end;
};

AdapterWalk walkAdapters(AcDbObjectId start, int port)
{
    AdapterWalk walk;
    AcDbObjectId at = start;
    int atPort = port;
    std::set<AcDbObjectId> seen{start};
    for (;;) {
        AcDbObjectId next;
        int nextPort = -1;
        {
            AcDbObjectPointer<nvkDbConnectedObject> part(at, AcDb::kForRead, true);
            if (part.openStatus() != Acad::eOk) return walk;
            const NvkAnschluss* own = part->getAnschluss(atPort);
            if (!own || !own->isConnected()) return walk;
            next = own->getConBauteilId();
            nextPort = own->getConAnsNr();
        }
        if (!seen.insert(next).second) return walk;
        AcDbObjectPointer<nvkDbConnectedObject> part(next, AcDb::kForRead);
        if (part.openStatus() != Acad::eOk) return walk;
        if (!nvkDbUebergang::cast(part.object()) && !nvkDbFlansch::cast(part.object())) {
            walk.end = next;
            return walk;
        }
        walk.adapters.push_back(next);
        at = next;
        atPort = nextPort == 0 ? 1 : 0;
    }
}

// Whether pass 2 rebuilds the entity: a pipe, line or polyline item of the tree with two
// connections to items of the tree.
bool rebuiltInPass2(const Run& run, AcDbObjectId id)
{
    auto node = run.itemNodes.find(id);
    if (node == run.itemNodes.end()) return false;
    {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk) return false;
        if (!nvkDbRohr::cast(entity.object()) && !AcDbLine::cast(entity.object()) &&
            !AcDbPolyline::cast(entity.object()) && !AcDb3dPolyline::cast(entity.object()))
            return false;
    }
    if (node->second->NrOfChildren() != 2) return false;
    for (int i = 0; i < 2; ++i) {
        const AcDbObjectId other = run.resolve(firstValue(node->second->GetChildAt(i), L"CON_ID"));
        if (run.itemNodes.find(other) == run.itemNodes.end()) return false;
    }
    return true;
}

struct Look {
    AcCmColor colour;
    AcDbObjectId layer, linetype;
    AcDb::LineWeight weight = AcDb::kLnWtByLayer;
    void takeFrom(const AcDbEntity* entity)
    {
        colour = entity->color();
        layer = entity->layerId();
        linetype = entity->linetypeId();
        weight = entity->lineWeight();
    }
};

// Puts the new tee or bend in place of the old entity: insulation, extended data, the old one
// erased, the new one added and joined to what lay on the old one's ports.
void finishReplacement(Run& run, const Item& item, AcDbEntity* made)
{
    AcDbObjectIdArray neighbours;
    {
        AcDbObjectPointer<AcDbEntity> old(item.id, AcDb::kForRead);
        if (old.openStatus() != Acad::eOk) {
            delete made;
            return;
        }
        copyExtendedData(old.object(), made);
        if (auto* part = nvkDbConnectedObject::cast(old.object())) part->getConnectedEntities(neighbours);
    }
    if (!item.isoRecord.isNull()) {
        if (auto* tee = nvkDbTStueck::cast(made)) {
            tee->setChanged(true);
            tee->setIsoDictRecId(item.isoRecord);
            if (item.thicknesses.size() > 2)
                tee->setIsostaerken(item.thicknesses[0], item.thicknesses[1], item.thicknesses[2]);
        } else if (auto* bend = nvkDbBogen::cast(made)) {
            bend->setChanged(true);
            bend->setIsoDictRecId(item.isoRecord);
            if (!item.thicknesses.empty()) bend->setIsostaerke(item.thicknesses[0]);
        }
    }
    eraseDisconnected(item.id);
    const AcDbObjectId madeId = ObjektEinfuegen(made);
    if (madeId.isNull()) return;
    run.replacements[item.id] = madeId;
    neighbours.append(madeId);
    joinParts(neighbours);
}

std::wstring handleText(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead, true);
    return object.openStatus() == Acad::eOk ? object->getDbHandle().text() : std::wstring();
}

// Whether the new part still meets every neighbour that stays as it is: a walk whose adapters
// stay (it ends at no pipe pass 2 rebuilds) or a neighbour that is no item of the tree. A new
// tee of another size whose branch would end inside a kept reducer would leave both ports
// open, so the old part stays instead.
bool keepsJoints(const Run& run, AcDbObjectId oldPart, const std::vector<AdapterWalk>& walks, AcDbEntity* made)
{
    const auto* fresh = nvkDbConnectedObject::cast(made);
    if (!fresh) return true;
    for (const AdapterWalk& walk : walks) {
        const AcDbObjectId neighbour = walk.adapters.empty() ? walk.end : walk.adapters.front();
        if (neighbour.isNull()) continue;
        if (!walk.end.isNull() && rebuiltInPass2(run, walk.end)) continue;
        if (walk.adapters.empty() && run.itemNodes.count(walk.end)) continue;
        AcDbObjectPointer<nvkDbConnectedObject> next(neighbour, AcDb::kForRead);
        if (next.openStatus() != Acad::eOk) continue;
        const NvkAnschluss* joint = nullptr;
        for (int i = 0; i < next->anschlussAnzahl() && !joint; ++i)
            if (next->getAnschluss(i)->getConBauteilId() == oldPart) joint = next->getAnschluss(i);
        if (!joint) continue;
        bool met = false;
        for (int i = 0; i < fresh->anschlussAnzahl(false) && !met; ++i)
            met = fresh->getAnschluss(i)->fitsLage(*joint);
        if (!met) return false;
    }
    return true;
}

void replaceFitting(Run& run, const Item& item, const AcDbObjectId& rigid)
{
    PipeUpdateContext& context = run.context;
    std::vector<int> order;
    context.portOrder(order, item.id, item.id);
    AcDbEntity* made = nullptr;
    {
        AcDbObjectPointer<nvkDbConnectedObject> part(item.id, AcDb::kForRead);
        if (part.openStatus() != Acad::eOk) return;
        // Only tees and bends clear the adapters next to them: a walk from a flange or reducer
        // item would reach through its partner adapter and take away a joint the result keeps.
        if (!nvkDbTStueck::cast(part.object()) && !nvkDbBogen::cast(part.object())) return;
        Look look;
        look.takeFrom(part.object());
        const bool sameSet = part->getPartsSetId() == rigid;
        auto dnAt = [&](int port) {
            const NvkAnschluss* p = part->getAnschluss(port);
            return p ? p->getDn() : 0.0;
        };
        // A result without a DN for a port (0: "missing") keeps the part's own size there;
        // asked as 0, the tee search would fall back to an equal tee of the largest size given.
        auto wantedDn = [&](int port) {
            const double dn = item.dns[order[port]];
            return dn > 0.0 ? dn : dnAt(port);
        };
        if (auto* tee = nvkDbTStueck::cast(part.object())) {
            if (order.size() < 3) return;
            const double a = wantedDn(0), e = wantedDn(1), t = wantedDn(2);
            const bool fits = std::fabs(dnAt(0) - a) <= kTol && std::fabs(dnAt(1) - e) <= kTol &&
                              std::fabs(dnAt(2) - t) <= kTol;
            if (!fits || !sameSet)
                made = context.createTee(a, e, t, tee->angleT(), tee->axisPoint(), tee->eingangVec(),
                                         tee->getAnschluss(0)->getXVec(), look.colour, look.layer, look.linetype,
                                         look.weight);
        } else if (auto* bend = nvkDbBogen::cast(part.object())) {
            if (order.size() < 2) return;
            const bool fits = std::fabs(dnAt(0) - wantedDn(0)) <= kTol && std::fabs(dnAt(1) - wantedDn(1)) <= kTol;
            if (!fits || !sameSet)
                made = context.createBend(wantedDn(0), bend->angle(), bend->axisPoint(), bend->eingangVec(),
                                          bend->spToBauteilCenVec(), look.colour, look.layer, look.linetype,
                                          look.weight);
        }
    }
    // The walks read the old part's links, so they go before it is replaced.
    std::vector<AdapterWalk> walks;
    {
        AcDbObjectPointer<nvkDbConnectedObject> part(item.id, AcDb::kForRead);
        const int ports = part.openStatus() == Acad::eOk ? part->anschlussAnzahl(false) : 0;
        part.close();
        for (int port = 0; port < ports; ++port) walks.push_back(walkAdapters(item.id, port));
    }
    if (made && !keepsJoints(run, item.id, walks, made)) {
        acutPrintf(L"\n%ls %ls\n",
                   nvkTubeplanText(L"Bauteil bleibt, ein neues träfe das Nachbarteil nicht:").c_str(),
                   handleText(item.id).c_str());
        delete made;
        made = nullptr;
    }
    if (made) finishReplacement(run, item, made);
    // Adapters go only where pass 2 lays new ones: in front of a pipe item it rebuilds.
    for (const AdapterWalk& walk : walks) {
        if (walk.end.isNull() || !rebuiltInPass2(run, walk.end)) continue;
        for (const AcDbObjectId& adapter : walk.adapters) eraseDisconnected(adapter);
        run.select(walk.end);
    }
}

int digitsOf(const std::wstring& name)
{
    std::wstring digits;
    for (wchar_t c : name)
        if (c >= L'0' && c <= L'9') digits += c;
    return digits.empty() ? 0 : std::stoi(digits.substr(0, 6));
}

void replaceSymbol(Run& run, const Item& item)
{
    PipeUpdateContext& context = run.context;
    std::wstring name;
    Look look;
    AcGeMatrix3d transform;
    {
        AcDbObjectPointer<AcDbBlockReference> symbol(item.id, AcDb::kForRead);
        if (symbol.openStatus() != Acad::eOk) return;
        look.takeFrom(symbol.object());
        transform = symbol->blockTransform();
        AcDbObjectPointer<AcDbBlockTableRecord> block(symbol->blockTableRecord(), AcDb::kForRead);
        if (block.openStatus() != Acad::eOk) return;
        const wchar_t* blockName = nullptr;
        block->getName(blockName);
        name = blockName ? blockName : L"";
    }
    const bool isBend = name.size() >= 5 && name.rfind(L"FIT_R", 0) == 0 && name != L"FIT_R90K";
    const bool isTee = name.size() >= 5 && name.rfind(L"FIT_T", 0) == 0;
    if (!isBend && !isTee) return;
    if ((isBend && item.dns.size() != 2) || (isTee && item.dns.size() != 3)) return;
    const AcGePoint3d origin = AcGePoint3d(AcGePoint3d::kOrigin).transformBy(transform);
    AcGeVector3d z = AcGeVector3d(AcGeVector3d::kZAxis).transformBy(transform).normal();
    const AcGeVector3d negativeX = (-AcGeVector3d::kXAxis).transformBy(transform).normal();
    NORVAKVARS* vars = GetNorvakVarsPtr();
    if (vars && vars->exists(L"SYMBOL_GESPIEGELT", 4, item.id)) z = -z;
    const AcGeVector3d second = negativeX.crossProduct(z);
    const int n = digitsOf(name);
    AcDbEntity* made = nullptr;
    if (isBend) {
        const double angle = (180.0 - n) / 180.0 * kPi;
        made = context.createBend(item.dns[0], angle, origin, negativeX, second, look.colour, look.layer,
                                  look.linetype, look.weight);
    } else {
        const double angle = n != 0 ? n / 180.0 * kPi : kPi / 2.0;
        made = context.createTee(item.dns[0], item.dns[2], item.dns[1], angle, origin, negativeX, second,
                                 look.colour, look.layer, look.linetype, look.weight);
        if (!made)
            made = context.createTee(item.dns[0], item.dns[2], item.dns[1], kPi - angle, origin, negativeX, second,
                                     look.colour, look.layer, look.linetype, look.weight);
    }
    if (!made) return;
    finishReplacement(run, item, made);
    for (const AcDbObjectId& id : item.connected) run.select(id);
}

void pass1(Run& run, const Item& item)
{
    if (item.points.size() >= 2) run.context.directions[item.id] = (item.points[1] - item.points[0]).normal();
    bool isPart = false, isSymbol = false;
    {
        AcDbObjectPointer<AcDbEntity> entity(item.id, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk) return;
        isPart = nvkDbConnectedObject::cast(entity.object()) != nullptr;
        isSymbol = AcDbBlockReference::cast(entity.object()) != nullptr;
    }
    if (!isPart && !isSymbol) return;
    const AcDbObjectId rigid = *run.context.rigidPartsSet();
    if (rigid.isNull()) return;
    if (isPart) replaceFitting(run, item, rigid);
    else replaceSymbol(run, item);
}

// The connection node of an item that leads back to the entity; -1 when there is none.
int nodeBackTo(const Run& run, CNode* itemNode, AcDbObjectId target)
{
    for (int i = 0; i < itemNode->NrOfChildren(); ++i)
        if (run.resolve(firstValue(itemNode->GetChildAt(i), L"CON_ID")) == target) return i;
    return -1;
}

double nodeDn(CNode* node) { return firstNumber(node, L"DN"); }

bool flexibleFromPolyline(Run& run, AcDbObjectId polylineId, double dn, nvkChainParts& chain)
{
    AcGePoint3dArray path;
    {
        AcDbObjectPointer<AcDb3dPolyline> polyline(polylineId, AcDb::kForRead);
        if (polyline.openStatus() != Acad::eOk || polyline->numVerts() < 2) return false;
        // A vertex on the one before it is a segment of no length: it gives an end no direction.
        for (int i = 0; i < polyline->numVerts(); ++i) {
            AcGePoint3d vertex;
            polyline->getVertexAt(i, vertex);
            if (path.isEmpty() || !vertex.isEqualTo(path.last())) path.append(vertex);
        }
    }
    if (path.length() < 2) return false;
    AcDbObjectId row;
    for (const AcDbObjectId& tableId : run.context.flexPipeTables()) {
        AcDbObjectPointer<nvkDbPipeBaseDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk || !table->isSchlauchSystem()) continue;
        AcDbObjectIdArray rows;
        if (table->getRecordIds(rows, 1, dn) > 0) row = rows[0];
    }
    if (row.isNull()) return false;
    auto* hose = new nvkDbFlexRohr();
    hose->setBauteilBezug(3);
    const int last = path.length() - 1;
    hose->setDimensions(row);
    hose->setGeometry(path, path[0] - path[1], path[last] - path[last - 1]);
    chain.append(hose);
    return true;
}

// What kind of object pass 2 rebuilds: lines and straight pipes from the rigid set, 3D and 2D
// polylines from the flexible one.
struct RebuiltKind {
    bool isLine = false, isPipe = false, is3d = false, is2d = false;
    bool rigid() const { return isLine || isPipe; }
};

// False for any other kind of object (or one that does not open): it is skipped.
bool rebuiltKindOf(AcDbObjectId id, RebuiltKind& kind)
{
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
    if (entity.openStatus() != Acad::eOk) return false;
    kind.isLine = AcDbLine::cast(entity.object()) != nullptr;
    kind.isPipe = nvkDbRohr::cast(entity.object()) != nullptr;
    kind.is3d = AcDb3dPolyline::cast(entity.object()) != nullptr;
    kind.is2d = AcDbPolyline::cast(entity.object()) != nullptr;
    return kind.isLine || kind.isPipe || kind.is3d || kind.is2d;
}

// The two items an item runs between, as their tree nodes name it, and the insulation the first
// of them gives it.
struct RebuiltEnds {
    CNode* firstNode = nullptr;
    CNode* secondNode = nullptr;
    int firstAt = -1, secondAt = -1;  // the connection's place in its item
    double thickness = 0.0;
    AcDbObjectId isoRecord;
};

// False when either connected item is missing or does not name this item back.
bool rebuiltEndsOf(Run& run, const Item& item, RebuiltEnds& ends)
{
    auto first = run.itemNodes.find(item.connected[0]);
    auto second = run.itemNodes.find(item.connected[1]);
    if (first == run.itemNodes.end() || second == run.itemNodes.end()) return false;
    ends.firstAt = nodeBackTo(run, first->second, item.id);
    ends.secondAt = nodeBackTo(run, second->second, item.id);
    if (ends.firstAt < 0 || ends.secondAt < 0) return false;
    ends.firstNode = first->second->GetChildAt(ends.firstAt);
    ends.secondNode = second->second->GetChildAt(ends.secondAt);
    std::wstring isoName;
    double lambda = 0.0;
    const bool insulated = nodeInsulation(ends.firstNode, isoName, lambda, ends.thickness);
    ends.isoRecord = insulated ? insulationRecord(isoName, lambda) : AcDbObjectId();
    return true;
}

enum class ChainBuilt { kSkip, kBuilt, kNotBuilt };

// The chain from the first end to the second: between the two parts when both open, from the
// one that opens to the other's connection point, a hose along a 3D polyline, or between the two
// connection points. `start` and `end` are where the chain runs. kSkip when an end has no point
// to run to.
ChainBuilt buildRebuiltChain(Run& run, const Item& item, const RebuiltKind& kind, AcDbObjectId set,
                             const RebuiltEnds& ends, AcDbObjectId firstPartId, AcDbObjectId secondPartId,
                             nvkChainParts& chain, AcGePoint3d& start, AcGePoint3d& end)
{
    PipeUpdateContext& context = run.context;
    std::vector<int> firstOrder, secondOrder;
    context.portOrder(firstOrder, item.connected[0], firstPartId);
    context.portOrder(secondOrder, item.connected[1], secondPartId);
    AcDbObjectPointer<nvkDbConnectedObject> firstPart(firstPartId, AcDb::kForRead);
    AcDbObjectPointer<nvkDbConnectedObject> secondPart(secondPartId, AcDb::kForRead);
    const bool firstOpen = firstPart.openStatus() == Acad::eOk && ends.firstAt < static_cast<int>(firstOrder.size());
    const bool secondOpen =
        secondPart.openStatus() == Acad::eOk && ends.secondAt < static_cast<int>(secondOrder.size());
    const int firstPort = firstOpen ? firstOrder[ends.firstAt] : -1;
    const int secondPort = secondOpen ? secondOrder[ends.secondAt] : -1;

    CString message;
    int freeNumber = 0;
    AcDbObjectId set1 = set, set2 = set;
    AcGePoint3d firstPoint, secondPoint;
    const bool hasFirstPoint = nodePoint(ends.firstNode, firstPoint);
    const bool hasSecondPoint = nodePoint(ends.secondNode, secondPoint);
    bool built = false;
    if (firstOpen && secondOpen) {
        start = firstPart->getAnschluss(firstPort)->getPosition();
        end = secondPart->getAnschluss(secondPort)->getPosition();
        built = findUebergaengeBetweenParts(chain, nullptr, freeNumber, message, context.unitFactor, firstPart.object(),
                                            firstPort, secondPart.object(), secondPort, set1, set2, 2, 2, 0) != 0;
    } else if (firstOpen) {
        if (!hasSecondPoint) return ChainBuilt::kSkip;
        NvkAnschluss target = *firstPart->getAnschluss(firstPort);
        target.setPosition(secondPoint);
        target.setCoords(-target.getXVec(), target.getYVec());
        target.data().setDn(nodeDn(ends.secondNode));
        start = firstPart->getAnschluss(firstPort)->getPosition();
        end = secondPoint;
        built = findUebergaengeToPart(chain, nullptr, freeNumber, message, context.unitFactor, firstPart.object(),
                                      firstPort, target, set1, set2, 2, 2, 0) != 0;
    } else if (secondOpen) {
        if (!hasFirstPoint) return ChainBuilt::kSkip;
        NvkAnschluss source = *secondPart->getAnschluss(secondPort);
        source.setPosition(firstPoint);
        source.setCoords(-source.getXVec(), source.getYVec());
        source.data().setDn(nodeDn(ends.firstNode));
        start = firstPoint;
        end = secondPart->getAnschluss(secondPort)->getPosition();
        built = findUebergaengeFromAnschluss(chain, nullptr, freeNumber, message, context.unitFactor, source,
                                             secondPart.object(), secondPort, set1, set2, 2, 2, 0) != 0;
    } else if (kind.is3d) {
        if (context.flexibleSetChosen) built = flexibleFromPolyline(run, item.id, nodeDn(ends.firstNode), chain);
    } else {
        if (!hasFirstPoint || !hasSecondPoint || firstPoint.isEqualTo(secondPoint)) return ChainBuilt::kSkip;
        start = firstPoint;
        end = secondPoint;
        const AcGeVector3d d = (secondPoint - firstPoint).normal();
        const AcGeVector3d p = d.perpVector();
        NvkAnschluss source(context.bendConnType(1), *context.systemPressure(), nodeDn(ends.firstNode), p,
                            d.crossProduct(p));
        source.setPosition(firstPoint);
        NvkAnschluss target(context.bendConnType(0), *context.systemPressure(), nodeDn(ends.secondNode), -p,
                            d.crossProduct(p));
        target.setPosition(secondPoint);
        built = findUebergaengeFromPoint(chain, nullptr, freeNumber, message, context.unitFactor, source, target,
                                         set1, set2, 2, 2, 0) != 0;
    }
    return built ? ChainBuilt::kBuilt : ChainBuilt::kNotBuilt;
}

// Every new part takes the old object's look, extended data and the ends' insulation. False
// (the parts deleted) when the old object no longer opens.
bool carryOverToChain(AcDbObjectId oldId, nvkChainParts& chain, const RebuiltEnds& ends)
{
    AcDbObjectPointer<AcDbEntity> old(oldId, AcDb::kForRead);
    if (old.openStatus() != Acad::eOk) {
        for (AcDbEntity* piece : chain) delete piece;
        return false;
    }
    for (AcDbEntity* piece : chain) {
        piece->setPropertiesFrom(old.object());
        if (!ends.isoRecord.isNull()) {
            if (auto* base = nvkDbBaseObject::cast(piece)) {
                base->setChanged(true);
                base->setIsoDictRecId(ends.isoRecord);
            }
            if (auto* pipe = nvkDbRohr::cast(piece))
                pipe->setIsostaerke(ends.thickness);
            else if (auto* reducer = nvkDbUebergang::cast(piece))
                reducer->setIsostaerken(ends.thickness, ends.thickness);
        }
        copyExtendedData(old.object(), piece);
    }
    return true;
}

// A built chain takes the old object's place; without one a line or pipe is laid between the two
// ends instead. The ids to join are added; false when the old line or pipe cannot be laid
// (nothing is joined then).
bool replaceRebuilt(AcDbObjectId oldId, const RebuiltKind& kind, bool built, nvkChainParts& chain,
                    const AcGePoint3d& start, const AcGePoint3d& end, AcDbObjectIdArray& joined)
{
    if (built) {
        eraseDisconnected(oldId);
        for (AcDbEntity* piece : chain) {
            const AcDbObjectId id = ObjektEinfuegen(piece);
            if (!id.isNull()) joined.append(id);
        }
        return true;
    }
    if (!kind.rigid()) return true;
    AcDbObjectPointer<AcDbEntity> old(oldId, AcDb::kForWrite);
    if (old.openStatus() != Acad::eOk || start.isEqualTo(end)) return false;
    if (auto* line = AcDbLine::cast(old.object())) {
        line->setStartPoint(start);
        line->setEndPoint(end);
    } else if (auto* pipe = nvkDbRohr::cast(old.object())) {
        pipe->setGeometry(start, end, (end - start).perpVector().normal());
    }
    return true;
}

void pass2(Run& run, const Item& item)
{
    PipeUpdateContext& context = run.context;
    RebuiltKind kind;
    if (!rebuiltKindOf(item.id, kind)) return;
    // Lines and pipes are taken up with a rigid parts set, polylines with a flexible one; the chain
    // that replaces either is of rigid parts (only a hose along a 3D polyline comes from the
    // flexible set's own tables).
    const AcDbObjectId needed = kind.rigid() ? *context.rigidPartsSet() : *context.flexPartsSet();
    if (needed.isNull() || item.connected.size() != 2) return;
    const AcDbObjectId set = kind.rigid() ? needed : *context.rigidPartsSet();
    RebuiltEnds ends;
    if (!rebuiltEndsOf(run, item, ends)) return;

    const AcDbObjectId firstPartId = run.current(item.connected[0]);
    const AcDbObjectId secondPartId = run.current(item.connected[1]);
    nvkChainParts chain;
    AcGePoint3d start, end;
    const ChainBuilt outcome =
        buildRebuiltChain(run, item, kind, set, ends, firstPartId, secondPartId, chain, start, end);
    if (outcome == ChainBuilt::kSkip) return;
    const bool built = outcome == ChainBuilt::kBuilt;
    if (!built) {
        for (AcDbEntity* piece : chain) delete piece;
        chain.removeAll();
    }
    if (!carryOverToChain(item.id, chain, ends)) return;

    AcDbObjectIdArray joined;
    if (!replaceRebuilt(item.id, kind, built, chain, start, end, joined)) return;
    if (!built && kind.rigid()) joined.append(item.id);
    if (!firstPartId.isNull()) joined.append(firstPartId);
    if (!secondPartId.isNull()) joined.append(secondPartId);
    joinParts(joined);
}

// Whether every neighbour the item names more than once names the item back as often: a pipe
// whose two ends both lead to the one connection of a tee would be rebuilt from that
// connection to itself, which lays nothing, and the pipe would be lost.
bool namesNeighboursOnce(const Run& run, AcDbObjectId id, CNode* node)
{
    std::map<AcDbObjectId, int> named;
    for (int k = 0; k < node->NrOfChildren(); ++k) {
        const AcDbObjectId other = run.resolve(firstValue(node->GetChildAt(k), L"CON_ID"));
        if (!other.isNull()) ++named[other];
    }
    for (const auto& [other, times] : named) {
        if (times < 2) continue;
        auto back = run.itemNodes.find(other);
        if (back == run.itemNodes.end()) continue;
        int backTimes = 0;
        for (int k = 0; k < back->second->NrOfChildren(); ++k)
            backTimes += run.resolve(firstValue(back->second->GetChildAt(k), L"CON_ID")) == id;
        if (backTimes < times) return false;
    }
    return true;
}

// Checks the whole tree against the drawing before anything changes: every item's handle
// resolves, every tee and bend has as many DNs as ports, and no item names one connection of
// a neighbour for two of its own.
bool checkTree(Run& run, CNode* root)
{
    for (int i = 0; i < root->NrOfChildren(); ++i) {
        CNode* node = root->GetChildAt(i);
        const std::wstring handle = firstValue(node, L"ID");
        const AcDbObjectId id = handle.empty() ? AcDbObjectId() : arxIdFromHandleText(run.db, handle.c_str());
        if (id.isNull()) return false;
        run.handles[handleKey(handle)] = id;
        run.itemNodes[id] = node;
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk) continue;
        const int connections = node->NrOfChildren();
        if (nvkDbTStueck::cast(entity.object()) && connections != 3) return false;
        if (nvkDbBogen::cast(entity.object()) && connections != 2) return false;
    }
    for (const auto& [id, node] : run.itemNodes)
        if (!namesNeighboursOnce(run, id, node)) return false;
    return true;
}

// Whether the leaf's first value is a number within the limit (factor: the leaf's unit to the
// limit's); an empty or missing leaf passes when allowed.
bool leafWithinLimit(CNode* connection, const wchar_t* key, nvkLimit limit, double factor, bool zeroAllowed,
                     std::wstring& text)
{
    text = firstValue(connection, key);
    if (!basekit::isNumberText(text)) return zeroAllowed && text.find_first_not_of(L" \t") == std::wstring::npos;
    const double value = basekit::parseDouble(text) * factor;
    if (zeroAllowed && value == 0.0) return true;
    return nvkWithinLimit(limit, value);
}

// Whether the insulation's conductivity (W/(m K)) is a number no material exceeds; empty or 0
// is one not given. It goes into the drawing's insulation record, which later runs reuse.
bool conductivityWithinLimit(CNode* connection, std::wstring& text)
{
    constexpr double kMaxConductivity = 1000.0;
    text = firstValue(connection, L"ISO_LAMBDA_W/MK");
    if (!basekit::isNumberText(text)) return text.find_first_not_of(L" \t") == std::wstring::npos;
    const double value = basekit::parseDouble(text);
    return std::isfinite(value) && value >= 0.0 && value <= kMaxConductivity;
}

// Whether a connection's position (POS, "x:y:z") holds three numbers within the coordinate
// limit: "1e300:0:0" would move a line out of the drawing and "nan:0:0" lay a pipe over its
// neighbour. A connection without a position passes (nothing is moved there).
bool positionWithinLimit(CNode* connection, std::wstring& text)
{
    const CLeaf* leaf = connection->FindLeaf(L"POS");
    if (!leaf) return true;
    text = leaf->GetValue();
    for (int n = 1; n <= 3; ++n) {
        const std::wstring part = leaf->GetStrLeafValue(n, L':');
        if (!basekit::isNumberText(part)) return false;
        if (!nvkWithinLimit(nvkLimit::kCoordinate, basekit::parseDouble(part))) return false;
    }
    return true;
}

// Checks every DN (a positive size; 0 or none means missing), every insulation thickness and
// conductivity and every position of the tree before anything changes; a bad value is named with its item's handle and leaf.
bool checkValues(const Run& run, CNode* root)
{
    for (int i = 0; i < root->NrOfChildren(); ++i) {
        CNode* node = root->GetChildAt(i);
        for (int k = 0; k < node->NrOfChildren(); ++k) {
            CNode* connection = node->GetChildAt(k);
            std::wstring text;
            const wchar_t* bad = nullptr;
            if (!leafWithinLimit(connection, L"DN", nvkLimit::kDn, 1.0, true, text)) bad = L"DN";
            else if (!firstValue(connection, L"ISO_NAME").empty() &&
                     !leafWithinLimit(connection, L"ISO_THICKNESS_M", nvkLimit::kThickness, 1000.0, true, text))
                bad = L"ISO_THICKNESS_M";
            else if (!firstValue(connection, L"ISO_NAME").empty() && !conductivityWithinLimit(connection, text))
                bad = L"ISO_LAMBDA_W/MK";
            else if (!positionWithinLimit(connection, text))
                bad = L"POS";
            if (!bad) continue;
            const AcDbObjectId id = run.resolve(firstValue(node, L"ID"));
            acutPrintError(L"\n%ls %ls, %ls=%ls; %ls\n", nvkTubeplanText(L"Ungültiger Wert in den Ergebnisdaten:").c_str(),
                           handleText(id).c_str(), bad, text.c_str(), nvkTubeplanText(L"nichts geändert.").c_str());
            return false;
        }
    }
    return true;
}

// The selection prompt; false on cancel.
bool askSelection(Run& run)
{
    const std::wstring adding = nvkTubeplanText(L"Objekte wählen oder [MATerialwechsel] <Alle>");
    const std::wstring removing = nvkTubeplanText(L"Objekte entfernen");
    const wchar_t* prompts[2] = {adding.c_str(), removing.c_str()};
    AcEdSSKeywordCallback previous = nullptr;
    acedSSGetKwordCallbackPtr(&previous);
    acedSSSetKwordCallbackPtr([](const wchar_t* input) -> resbuf* {
        std::wstring upper;
        for (const wchar_t* c = input; c && *c; ++c) upper += static_cast<wchar_t>(std::towupper(*c));
        if (!upper.empty() && std::wstring(L"MATERIALWECHSEL").rfind(upper, 0) == 0 && upper.size() >= 3)
            onMaterialwechselKeyword();
        return nullptr;
    });
    ads_name set;
    const int result = acedSSGet(L":$:?", prompts, nullptr, nullptr, set);
    acedSSSetKwordCallbackPtr(previous);
    if (result == RTCAN) return false;
    if (result != RTNORM) {
        run.context.rigidPartsSet();
        return true;
    }
    std::vector<AcDbObjectId> ids;
    arxSelectionSetIds(set, ids);
    acedSSFree(set);
    nvkDropPlaceholders(ids);
    run.selection = ids;
    run.selectionGiven = !ids.empty();
    return true;
}

// The choices outlive a run, and the planner may have opened another drawing since: a parts
// set of another drawing is forgotten (chosen again in this one), or its rows would go into
// this drawing's parts.
void forgetSetsOfOtherDrawings(PipeUpdateChoices& choices, AcDbDatabase* db)
{
    for (AcDbObjectId* set : {&choices.rigidSet, &choices.flexibleSet})
        if (!set->isNull() && set->database() != db) *set = AcDbObjectId();
}

}  // namespace

bool updatePipesFromTree(PipeUpdateContext& context, const CString& tree)
{
    std::unique_ptr<CNode> root(TreeItems::ReadFromString(tree.GetString()));
    if (!root) return false;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return false;
    Run run{context, db, {}, {}, {}, {}, false};
    if (!checkTree(run, root.get())) {
        acutPrintError(L"\n%ls\n", nvkTubeplanText(L"Die Ergebnisdaten passen nicht zur Zeichnung; nichts geändert.").c_str());
        return false;
    }
    if (!checkValues(run, root.get())) return false;

    PipeUpdateChoices& choices = pipeUpdateChoices();
    forgetSetsOfOtherDrawings(choices, db);
    NORVAKVARS* vars = GetNorvakVarsPtr();
    choices.rigidSet = vars ? nvkPartsSetsManager::instance()->findPartsSet(
                                  vars->getString(L"3DT_CURRENT_PARTS_SET", L"", 2))
                            : AcDbObjectId();
    const double pressure = vars ? vars->getDouble(L"3DT_CURRENT_SYS_PN", -1.0, 2) : -1.0;
    choices.pressure = pressure == kVarUnsetDouble ? -1.0 : pressure;
    bool inRange = false;
    {
        AcDbObjectPointer<nvkPartsSet> set(choices.rigidSet, AcDb::kForRead);
        if (set.openStatus() == Acad::eOk) {
            double minimum = 1.7976931348623157e308, maximum = 0.0;
            set->getMinMaxPn(L"Rohre", minimum, maximum);
            inRange = choices.pressure >= minimum && choices.pressure <= maximum;
        }
    }
    if (!inRange) {
        const AcDbObjectId rigid = choices.rigidSet.isNull() ? *context.rigidPartsSet() : choices.rigidSet;
        if (rigid.isNull() && choices.secondPressure == 0.0) return false;
    }
    if (!askSelection(run)) return false;

    for (int pass = 1; pass <= 2; ++pass) {
        for (int i = 0; i < root->NrOfChildren(); ++i) {
            CNode* node = root->GetChildAt(i);
            const AcDbObjectId id = run.resolve(firstValue(node, L"ID"));
            if (run.filtered(id)) continue;
            {
                AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
                if (entity.openStatus() != Acad::eOk) continue;
            }
            const Item item = readItem(run, node, id);
            if (pass == 1) pass1(run, item);
            else pass2(run, item);
        }
    }
    return true;
}

int onMaterialwechselKeyword()
{
    PipeUpdateChoices& choices = pipeUpdateChoices();
    forgetSetsOfOtherDrawings(choices, acdbHostApplicationServices()->workingDatabase());
    NORVAKVARS* vars = GetNorvakVarsPtr();
    double pressure = vars ? vars->getDouble(L"3DT_CURRENT_SYS_PN", -1.0, 2) : -1.0;
    if (pressure == kVarUnsetDouble) pressure = -1.0;
    CModuleResourceSwitch resources;
    PipesRohrnetzMaterialDlg dialog(nullptr);
    AcDbObjectId rigid = choices.rigidSet, flexible = choices.flexibleSet;
    double second = 6.0;
    dialog.setData(pressure, rigid, second, flexible);
    dialog.DoModal();
    choices.rigidSet = dialog.rigidSet;
    choices.flexibleSet = dialog.flexibleSet;
    choices.pressure = dialog.pressure;
    choices.secondPressure = dialog.unused;
    return 0;
}

extern "C" __attribute__((visibility("default"))) bool updatePipes(CString& tree)
{
    try {
        PipeUpdateContext context;
        return updatePipesFromTree(context, tree);
    } catch (...) {
        acutPrintError(L"\nupdatePipes: %ls\n", nvkTubeplanText(L"Die Rohrleitungen konnten nicht aktualisiert werden.").c_str());
        return false;
    }
}
