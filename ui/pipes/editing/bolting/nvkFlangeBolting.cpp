/*
 * Puts screws into the flange joints of selected parts and takes them out again. For each flange
 * port boltFlangesOn follows the connections to the mating flange, lets boltFlangePair lay a ring
 * of screws and stores their ids on the port under SRDATA. That list marks the joint as done when
 * its other side comes up, and it is what the removal works from. createBoltAssembly builds each
 * screw from block drawings and shares finished blocks between equal screws. The screw catalogue
 * must be chosen and the screw material set before the first screw is made. Joints without fitting
 * screws or with unequal hole counts go to the report list.
 */
#include "nvkFlangeBolting.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwchar>
#include <set>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbExtents.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGeScale3d.h"
#include "GeometryConstants.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "nvkCatalogueLookup.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbNetComponent.h"
#include "nvkDbUebergang.h"
#include "nvkDrawingUtil.h"
#include "nvkFrameworkManager.h"
#include "nvkJointLists.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipeWelds.h"
#include "NvkReportDict.h"
#include "nvkReportNavigator.h"
#include "nvkScrewCatalogue.h"
#include "nvkTubeplanModule.h"
#include "SolidbaseUiWrapper.h"
#include "sformat.h"

namespace {

// Key of the screw list on a port. Bolting, the test for finished joints and the removal must all
// use the same key, or screws would be laid twice or left behind.
const wchar_t* const kScrewData = L"SRDATA";
const wchar_t* const kReportTitle = L"Flansche verschrauben";
const wchar_t* const kStandardFlangeSet = L"Piping_STEEL_HEATING";
constexpr int kFlangeType = 0;            // connection type of a flange face
constexpr int kScrewGroupType = 3;        // part group type of a screw
constexpr int kScrewPartClass = 1510;     // part class of a screw
// What a sound flange row can hold: the largest standard flanges have fewer holes and thinner
// discs, and screws end well below M200. A row beyond is damaged and is bolted like one with
// data missing.
constexpr int kMaxHoles = 256;
constexpr int kMaxScrewSize = 200;
constexpr double kMaxFlangeValue = 1e5;  // millimetres: bolt circle, thicknesses, clamp

// The screw material of the running bolting.
AcDbObjectId g_screwMaterial;
// Material and colour are read when a screw drawing is first loaded as a block, so a change has no
// effect on blocks the drawing already has.
AcCmColor g_screwColor;

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// Screw files of the catalogue may leave out ".dwg".
std::wstring withExtension(const std::wstring& file)
{
    // A dot counts as the start of an extension only behind the last slash. In "v1.2\sm16" the dot
    // belongs to the folder, so ".dwg" is added, while "Schaft.dwg" stays as it is.
    const std::size_t slash = file.find_last_of(L"/\\");
    const std::size_t dot = file.rfind(L'.');
    return dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ? file + L".dwg" : file;
}

// The format must take a wide string, two ints and a double in this order. With key K, size 16,
// total 112 and no extra length, "%ls_Screw_M%d_%d_%.0f" gives "K_Screw_M16_112_0".
std::wstring formatted(const wchar_t* format, const std::wstring& key, int size, int total, double extra)
{
    return sformat(format, key.c_str(), size, total, extra);
}

// Height of a reference along Z (0 when it has no extents).
double heightOf(const AcDbBlockReference* reference)
{
    AcDbExtents extents;
    // Null is allowed because a block that could not be inserted is passed on here before
    // createBoltAssembly looks for missing parts.
    if (!reference || reference->getGeomExtents(extents) != Acad::eOk) return 0.0;
    return extents.maxPoint().z - extents.minPoint().z;
}

AcGePlane planeAtZ(double z) { return AcGePlane(AcGePoint3d(0, 0, z), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis); }

// Only for references that are in no drawing yet. Null entries do no harm, since deleting null
// does nothing.
void deleteAll(std::vector<AcDbBlockReference*>& references)
{
    for (AcDbBlockReference* reference : references) delete reference;
    references.clear();
}

// The block of that name made from the references (which it then owns), or the existing block
// of that name (the references are dropped). Null when neither.
AcDbObjectId assemblyBlock(AcDbDatabase* db, const std::wstring& name, std::vector<AcDbBlockReference*>& references)
{
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) {
        deleteAll(references);
        return AcDbObjectId();
    }
    AcDbObjectId id;
    // The name carries series, size and lengths, so a block found under it is the same screw and
    // is used again. The new references are then superfluous.
    if (table->getAt(name.c_str(), id) == Acad::eOk && !id.isErased()) {
        table->close();
        deleteAll(references);
        return id;
    }
    auto* record = new AcDbBlockTableRecord();
    record->setName(name.c_str());
    if (table->add(id, record) != Acad::eOk) {
        table->close();
        // As long as the table has not accepted the record it still belongs to this function and
        // has to be deleted here.
        delete record;
        deleteAll(references);
        return AcDbObjectId();
    }
    table->close();
    for (AcDbBlockReference* reference : references) {
        // Colour 0 means ByBlock, and entities on layer 0 in a block follow the layer of the
        // insert. This way the finished screw shows the colour and layer set on the component.
        reference->setColorIndex(0);
        reference->setLayer(L"0");
        // An appended reference belongs to the drawing and is only closed; one that was refused
        // still belongs to this function and is deleted.
        if (record->appendAcDbEntity(reference) == Acad::eOk) {
            reference->close();
        } else {
            delete reference;
        }
    }
    references.clear();
    record->close();
    return id;
}

// What a flange catalogue row says about its bolting.
struct FlangeRow {
    // 0 stands for a size the row does not give in a usable form; boltFlangePair then refuses the
    // joint.
    int size = 0;
    double boltCircle = 0.0;
    int count = 0;
    double thickness = 0.0;
};

// False means that the row could not be opened. Unusable numbers in a row do not make it fail,
// because boltFlangePair checks them once both sides are merged.
bool readFlangeRow(AcDbObjectId rowId, FlangeRow& row)
{
    nvkDbFlanschDataDictRecord* record = nullptr;
    if (rowId.isNull() || acdbOpenObject(record, rowId, AcDb::kForRead) != Acad::eOk) return false;
    const double size = record->schlusswert;
    // The range is tested before the cast, since converting a double outside the range of int is
    // undefined. Not-a-number fails both comparisons and gives 0 as well.
    row.size = size >= 1.0 && size <= kMaxScrewSize ? static_cast<int>(size) : 0;
    row.boltCircle = record->lochkreisRadius;
    row.count = record->lochAnzahl;
    // The raised face, the hub step and the disc make up what the screw clamps.
    row.thickness = record->laenge1 + record->laenge2 + record->laenge3;
    record->close();
    return true;
}

bool isZero(double value) { return std::fabs(value) <= 1e-10; }

// A flange gasket lies between two flange faces and is clamped with them: its connections
// carry the flange type, but the screws go through it from one flange to the other.
bool isGasket(const nvkDbConnectedObject* part)
{
    const nvkDbUebergang* transition = nvkDbUebergang::cast(part);
    return transition && transition->getUebergangArt() == nvkDbUebergang::kFlanschdichtung;
}

// Title and text are translated here, so callers pass the German originals. The title must stay
// the one boltFlangesOn erases by, or old reports would pile up.
void addReport(AcDbDictionary* reports, const std::wstring& text, int kind, AcDbObjectId partId,
               AcDbObjectId matingId, const AcGePoint3d& position)
{
    NvkReportDict::Report report;
    report.title = nvkTubeplanText(kReportTitle);
    report.text = nvkTubeplanText(text);
    report.kind = kind;
    report.partId = partId;
    report.otherId = matingId;
    report.position = position;
    NvkReportDict::addReport(reports, report);
}

}  // namespace

// To be called before the first screw of a run, because insertBlockFromFile applies these values
// while it loads a block.
void nvkSetScrewMaterial(AcDbObjectId materialId, const AcCmColor& color)
{
    g_screwMaterial = materialId;
    g_screwColor = color;
}

// Follows the links from port to port until it reaches a flange face that is neither a through
// flange nor part of a gasket. With flange A, gasket G and flange B, it enters G at port 0, leaves
// at port 1 and stops at B. The output arguments are written only when true is returned.
bool findMatingFlange(AcDbObjectId partId, const NvkAnschluss& connection, AcDbObjectId& matingId,
                      NvkAnschluss& matingConnection, int& matingNumber)
{
    AcDbObjectId nextId = connection.getConBauteilId();
    int number = connection.getConAnsNr();
    // Where the walk comes from: the reached port must point back there. On a damaged drawing
    // links may point one way only or round in a circle; the walk then finds no mating flange
    // instead of running on.
    AcDbObjectId fromId = partId;
    // The starting part counts as visited, so a ring that leads back to it also ends the walk.
    std::set<AcDbObjectId> visited{partId};
    for (;;) {
        if (nextId.isNull() || nextId.isErased() || !visited.insert(nextId).second) return false;
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, nextId, AcDb::kForRead) != Acad::eOk) return false;
        const NvkAnschluss* reached = part->getAnschluss(number);
        // The port reached must name the part the walk came from. Otherwise a one-sided link could
        // bolt the flange to a part that is connected elsewhere.
        if (!reached || reached->getConBauteilId() != fromId) {
            part->close();
            return false;
        }
        if (reached->getVerbindungsTyp() == kFlangeType && !reached->data().istDurchgangsflansch() &&
            !isGasket(part)) {
            // The connection is copied before the part is closed, because reached points into the
            // opened part.
            matingId = nextId;
            matingConnection = *reached;
            matingNumber = number;
            part->close();
            return true;
        }
        // The walk passes straight through a part: in at 0 and out at 1, or the other way round.
        // At any other port, or at port 0 of a part with a single port, there is no way on and the
        // search ends.
        int leave = -1;
        if (number == 0 && part->anschlussAnzahl(false) > 1) leave = 1;
        else if (number == 1) leave = 0;
        const NvkAnschluss* onward = leave >= 0 ? part->getAnschluss(leave) : nullptr;
        const AcDbObjectId onwardId = onward ? onward->getConBauteilId() : AcDbObjectId();
        const int onwardNumber = onward ? onward->getConAnsNr() : 0;
        part->close();
        // The id and number were copied before the close; here the pointer is only compared with
        // null.
        if (!onward) return false;
        fromId = nextId;
        nextId = onwardId;
        number = onwardNumber;
    }
}

// Lays all screws of one joint or none. On kBoltFailed nothing is added to screws, and screws
// already placed for this joint are erased again. Flange data is merged from both sides, checked
// against the limits above and only then used for geometry.
nvkBoltResult boltFlangePair(nvkDbConnectedObject* part, int a, AcDbObjectId matingId, int b,
                             std::vector<AcDbObjectId>& screws)
{
    const NvkAnschluss* ownPtr = part ? part->getAnschluss(a) : nullptr;
    if (!ownPtr) return kBoltFailed;
    const NvkAnschluss own = *ownPtr;
    // Catalogue values are in millimetres and positions in drawing units: multiplying by f leads
    // to the drawing and dividing leads back. A factor that is not positive counts as 1, which
    // also avoids dividing by zero.
    const double f = part->objZeinh() > 0.0 ? part->objZeinh() : 1.0;

    nvkDbConnectedObject* mating = nullptr;
    if (acdbOpenObject(mating, matingId, AcDb::kForRead) != Acad::eOk) return kBoltFailed;
    const NvkAnschluss* matingPtr = mating->getAnschluss(b);
    const bool matingIsFlange = nvkDbFlansch::cast(mating) != nullptr;
    const AcDbObjectId matingRow = mating->getPartRecId();
    NvkAnschluss other;
    if (matingPtr) other = *matingPtr;
    // What is needed from the mating part has been copied, so it is closed before any screws are
    // made. After this matingPtr serves only as a null test.
    mating->close();
    if (!matingPtr) return kBoltFailed;

    // 1. Flange data from the flanges' rows, or the standard table when neither is a flange.
    FlangeRow rowA, rowB, used;
    // The counts stored on the connections are just the starting values. A side that is a flange
    // takes the count of its catalogue row instead.
    int countA = own.data().getScrewCount();
    int countB = other.data().getScrewCount();
    double thicknessA = 0.0, thicknessB = 0.0;
    const bool partIsFlange = nvkDbFlansch::cast(part) != nullptr;
    if (partIsFlange) {
        if (!readFlangeRow(part->getPartRecId(), rowA)) return kBoltFailed;
        used = rowA;
        countA = rowA.count;
        thicknessA = rowA.thickness;
    }
    if (matingIsFlange) {
        if (!readFlangeRow(matingRow, rowB)) return kBoltFailed;
        // When both sides are flanges, the mating row decides screw size and bolt circle, while
        // count and thickness are kept apart for each side.
        used.size = rowB.size;
        used.boltCircle = rowB.boltCircle;
        countB = rowB.count;
        thicknessB = rowB.thickness;
    }
    // Two ports of flange type on parts that are not flanges, for example fittings with flanged
    // ends, have no row of their own. The standard set supplies size, bolt circle and thickness
    // for the connection's pressure and size, and a count only where the connection has none.
    if (!partIsFlange && !matingIsFlange) {
        const AcDbObjectId setId = findOrLoadPartsSet(kStandardFlangeSet);
        if (setId.isNull()) return kBoltFailed;
        FlangeRow standard;
        if (!readFlangeRow(findPartsDataRecord(setId, L"Flansche", true, own.getPn(), own.getDn(), DBL_MAX), standard))
            return kBoltFailed;
        used = standard;
        if (countA < 1) countA = standard.count;
        if (countB < 1) countB = standard.count;
        thicknessA = thicknessB = standard.thickness;
    }

    // 2. A connection's own flange thickness wins; a missing one takes the other side's.
    if (!isZero(own.data().getFlanschDicke())) thicknessA = own.data().getFlanschDicke();
    if (!isZero(other.data().getFlanschDicke())) thicknessB = other.data().getFlanschDicke();
    // A is filled from B first and then B from A. With 0 and 20 both become 20; if both are 0 they
    // stay 0 and the next check ends the bolting.
    if (isZero(thicknessA)) thicknessA = thicknessB;
    if (isZero(thicknessB)) thicknessB = thicknessA;
    if (isZero(thicknessA) || isZero(thicknessB)) return kBoltFailed;

    // 3. Different counts: the smaller one fits both flanges.
    int n = std::max(countA, countB);
    nvkBoltResult result = kBolted;
    // Counts of 8 and 12 give 8 screws and the result that they differ. With 0 and 8 one side is
    // merely unknown, so the larger value 8 is used and nothing is reported.
    if (countA != countB && countA >= 1 && countB >= 1) {
        n = std::min(countA, countB);
        result = kBoltedCountsDiffer;
    }
    // Neither flange knows its holes: no screws rather than a division by zero. Numbers no
    // flange has (a damaged row or connection) lay no screws either.
    if (n < 1 || n > kMaxHoles) return kBoltFailed;
    // Written so that not-a-number fails too: it is neither greater than 0 nor within the limit.
    const auto sound = [](double value) { return value > 0.0 && value <= kMaxFlangeValue; };
    if (used.size < 1 || used.size > kMaxScrewSize || !sound(used.boltCircle) || !sound(thicknessA) ||
        !sound(thicknessB))
        return kBoltFailed;

    // 4. and 5. One assembly per hole, the first half a step off the connection's Y axis.
    const double clamp = own.getPosition().distanceTo(other.getPosition()) / f + thicknessA + thicknessB;
    // The clamp is the gap between the two faces plus both flange thicknesses. Faces 3 mm apart
    // with discs of 20 mm each give 43 mm; a gasket counts through the gap.
    if (!sound(clamp)) return kBoltFailed;
    const AcGeVector3d normal = own.getNormal().normal();
    AcGeVector3d v = own.getYVec().normal();
    // With 8 holes the first screw sits at 22.5 degrees and the next ones follow in steps of 45,
    // so no screw lies on the Y axis itself.
    v.rotateBy(kPi / n, normal);
    std::vector<AcDbObjectId> made;
    for (int i = 0; i < n; ++i) {
        // Goes out from the centre by the bolt circle radius and back from the face by the
        // flange's own thickness. The assembly therefore starts at the rear of this flange and
        // runs along the normal through to the mating one.
        const AcGePoint3d position = own.getPosition() + v * (used.boltCircle * f) - normal * (thicknessA * f);
        nvkDbNetComponent* screw = nullptr;
        AcDbObjectId id;
        if (createBoltAssembly(used.size, clamp, 0.0, position, normal, matingId, screw)) id = ObjektEinfuegen(screw);
        if (id.isNull()) {
            // A half-bolted pair would leave screws no list knows of.
            AcDbObjectIdArray partial;
            for (const AcDbObjectId& m : made) partial.append(m);
            nvkEraseListed(partial);
            return kBoltFailed;
        }
        made.push_back(id);
        v.rotateBy(2.0 * kPi / n, normal);
    }
    // Handed over only when the whole ring stands, so the caller never sees part of a joint.
    screws.insert(screws.end(), made.begin(), made.end());
    return result;
}

// Returns a new reference that is in no drawing yet and belongs to the caller, or null when there
// is no drawing or the block cannot be loaded. The block is named after the file, so the file is
// loaded only if the drawing has no block of that name.
AcDbBlockReference* insertBlockFromFile(const std::wstring& path, const AcGePlane& plane, const AcGeScale3d& scale)
{
    AcDbDatabase* db = workingDb();
    if (!db) return nullptr;
    const std::wstring file = withExtension(path);
    const std::wstring name = nvkFileStem(file);
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return nullptr;
    AcDbObjectId blockId;
    const bool known = table->getAt(name.c_str(), blockId) == Acad::eOk && !blockId.isErased();
    table->close();
    if (!known) {
        blockId = SolidbaseUiWrapper::BlockDefLoad(file, name, db);
        if (blockId.isNull()) return nullptr;
        // Only freshly loaded blocks get the material. A block already known keeps its own.
        nvkApplyBlockMaterial(blockId, g_screwMaterial, g_screwColor);
    }
    auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
    // The scale is set first and acts along the block's own axes; the transformation then moves
    // the scaled block onto the plane.
    reference->setScaleFactors(scale);
    AcGePoint3d origin;
    AcGeVector3d x, y;
    plane.getCoordSystem(origin, x, y);
    reference->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                       AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, origin, x, y,
                                                       x.crossProduct(y)));
    return reference;
}

// Builds a simple and a detailed block of the screw and returns a component holding both. The
// component is new, in no drawing yet and belongs to the caller, who inserts it. On false
// component is null. A blank clamp or size is not caught here; boltFlangePair has checked them
// before.
bool createBoltAssembly(int size, double clampLength, double extraLength, const AcGePoint3d& position,
                        const AcGeVector3d& direction, AcDbObjectId matingId, nvkDbNetComponent*& component)
{
    component = nullptr;
    AcDbDatabase* db = workingDb();
    if (!db || direction.isZeroLength()) return false;
    const nvkScrewCatalogue& catalogue = nvkCurrentScrewCatalogue();
    double washer = 0.0, nut = 0.0, length = 0.0;
    std::wstring article, description;
    AcDbObjectId blocks[2];
    // Pass 0 must come first: it measures washer and nut on the simple blocks and finds the screw,
    // and pass 1 uses these values for the detailed blocks.
    for (int pass = 0; pass < 2; ++pass) {
        const std::wstring prefix = pass == 0 ? L"Screws\\Simple\\Simple" : L"Screws\\";
        const std::wstring number = std::to_wstring(size);
        std::vector<AcDbBlockReference*> references;
        auto insert = [&](const std::wstring& file, double z, const AcGeScale3d& scale) {
            AcDbBlockReference* reference = insertBlockFromFile(nvkJointBlockFile(file), planeAtZ(z), scale);
            // Null results are kept in the list as well, so that one search after the last insert
            // finds any missing drawing.
            references.push_back(reference);
            return reference;
        };
        AcDbBlockReference* first = insert(prefix + L"sm" + number, 0.0, AcGeScale3d(1.0));
        if (pass == 0) washer = heightOf(first);
        insert(prefix + L"km" + number, washer, AcGeScale3d(1.0));
        // The origin lies on the rear of the first flange and the screw runs towards negative Z.
        // With a washer of 3 and a clamp of 40 the second washer and the nut are placed at -43.
        insert(prefix + L"sm" + number, -(washer + clampLength), AcGeScale3d(1.0));
        AcDbBlockReference* nutReference = insert(prefix + L"mm" + number, -(washer + clampLength), AcGeScale3d(1.0));
        if (pass == 0) {
            nut = heightOf(nutReference);
            // The length covers two washers, the clamped parts and the nut. With 3, 40, 3 and 13
            // that is 59, plus any extra length.
            length = washer + clampLength + washer + nut + extraLength;
            // If the catalogue has no fitting screw, the loop ends with both block ids still null,
            // and the check behind the loop returns false.
            if (!catalogue.findScrewLength(size, length, article, description)) {
                deleteAll(references);
                break;
            }
        }
        // The shaft drawing is stretched to the screw size across and to the length along Z. The
        // negative factor makes it run down from the top of the first washer.
        insert(pass == 0 ? L"Screws\\Simple\\SimpleSchaft.dwg" : L"Screws\\Schaft.dwg", washer,
               AcGeScale3d(size, size, -length));
        if (std::find(references.begin(), references.end(), nullptr) != references.end()) {
            // A block drawing is missing: no screw rather than one with parts left out.
            deleteAll(references);
            return false;
        }
        const int total = static_cast<int>(nut + clampLength + length + extraLength);
        const std::wstring name = formatted(pass == 0 ? L"%ls_ScrewSimple_M%d_%d_%.0f" : L"%ls_Screw_M%d_%d_%.0f",
                                            catalogue.seriesKey, size, total, extraLength);
        // From here the references belong to assemblyBlock, whether it builds a new block or finds
        // one, so they must not be deleted here.
        blocks[pass] = assemblyBlock(db, name, references);
    }
    if (blocks[1].isNull()) return false;

    std::wstring medium;
    if (!matingId.isNull()) {
        // The medium is part of the layer name of the mating part and selects the layer and
        // colours for the screw. Without a mating part, or when it does not open, the medium stays
        // empty.
        AcDbEntity* mating = nullptr;
        if (acdbOpenObject(mating, matingId, AcDb::kForRead) == Acad::eOk) {
            std::wstring storey, plant, trade, planType, part;
            wchar_t* layer = mating->layer();
            nvkFrameworkManager::instance()->deComposeLayername(layer ? layer : L"", storey, plant, trade, planType,
                                                               part, medium);
            // layer() returns a copy that the caller has to free.
            delete[] layer;
            mating->close();
        }
    }
    const nvkEntPropsContainer props = nvkFrameworkManager::instance()->getEntityPropsFor(L"SCHRAUB", medium);
    // The layer has to exist in the drawing before the screw can be put on it.
    nvkEnsureLayer(db, props.layer);

    auto* screw = new nvkDbNetComponent();
    screw->setDatabaseDefaults(db);
    screw->setMainData(blocks[1], blocks[0], AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
    screw->setColor(props.color);
    screw->setLayer(props.layer.c_str());
    screw->setLinetype(props.linetype.c_str());
    screw->setLineWeight(static_cast<AcDb::LineWeight>(props.lineWeight));
    const AcGeVector3d d = direction.normal();
    // Any vector across the screw will do as X axis. With Y as p x d and Z as -d the system is
    // right-handed, and the block's negative Z, where the nut sits, points along direction to the
    // mating flange.
    const AcGeVector3d p = d.perpVector();
    screw->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                   AcGeVector3d::kZAxis, position, p, p.crossProduct(d), -d));
    screw->setBauteilGruppenTyp(kScrewGroupType);
    screw->setBauteilKlasse(kScrewPartClass);
    screw->setKurztext(description);
    // Maker, short code and article number are set only when the catalogue names them, so empty
    // texts do not replace what the component holds.
    if (!catalogue.manufacturer.empty()) screw->setHerstellerName(catalogue.manufacturer);
    if (!catalogue.kdx.empty()) screw->setKDXKuerzel(catalogue.kdx);
    if (!article.empty()) screw->setArtikelNummer(article);
    component = screw;
    return true;
}

// Bolts all joints of the selection anew: old lists are cleared, each flange port is handled in
// turn and the outcome is shown in the report navigator.
void boltFlangesOn(const std::vector<AcDbObjectId>& selection)
{
    AcDbDictionary* reports = nullptr;
    const AcDbObjectId reportsId = NvkReportDict::getInstanceId();
    // Without a report list the bolting still goes on. The counters below do not depend on it, so
    // the closing message still tells how many joints had trouble.
    if (reportsId.isNull() || acdbOpenObject(reports, reportsId, AcDb::kForWrite) != Acad::eOk) reports = nullptr;
    // Reports of an earlier run under this title are removed first, so that the list matches the
    // counts of this run.
    NvkReportDict::eraseReports(reports, nvkTubeplanText(kReportTitle));

    AcDbObjectId material;
    AcCmColor color;
    getMaterialColorFromDwg(L"Zink", nvkJointBlockFile(L"Screws\\Materials_2k4.dwg"), material, color);
    nvkSetScrewMaterial(material, color);

    // The old lists must go before the loop. Otherwise nvkJointListed would take those joints for
    // finished and skip them.
    const std::vector<AcDbObjectId> parts = nvkClearJointLists(selection, kFlangeType, kScrewData);
    int failures = 0;
    int mismatches = 0;
    nvkForEachJointPort(parts, kFlangeType, [&](AcDbObjectId id, nvkDbConnectedObject* part, int k,
                                                const NvkAnschluss& connection) {
        // A gasket is bolted from the flanges beside it, never as a flange of its own.
        if (connection.data().istDurchgangsflansch() || isGasket(part)) return;
        AcDbObjectId matingId;
        NvkAnschluss matingConnection;
        int matingNumber = 0;
        if (!findMatingFlange(id, connection, matingId, matingConnection, matingNumber)) return;
        // When flanges A and B are both selected and A comes first, the list is stored on A. When
        // B's turn comes its mating port is already listed, so the joint does not get a second set
        // of screws.
        if (nvkJointListed(matingId, matingNumber, kScrewData)) return;
        const AcGePoint3d position = connection.getPosition();
        std::vector<AcDbObjectId> screws;
        const nvkBoltResult result = boltFlangePair(part, k, matingId, matingNumber, screws);
        // A failed joint is reported and gets no list, so it does not count as finished.
        if (result == kBoltFailed) {
            addReport(reports, L"Keine passenden Schrauben gefunden", 0, id, matingId, position);
            ++failures;
            return;
        }
        AcDbObjectIdArray list;
        for (const AcDbObjectId& screw : screws) list.append(screw);
        // The list goes to this port alone. The mating side is recognised through the check above
        // and needs no copy.
        part->setExtIdArrayData(k, kScrewData, list);
        if (result == kBoltedCountsDiffer) {
            addReport(reports, L"Flanschpaare haben voneinader abweichende Schraubenanzahlen", 1, id, matingId,
                      position);
            ++mismatches;
        }
    });
    // The list was open for writing, so it is closed before the navigator is brought up to date
    // from it.
    if (reports) reports->close();

    // Failures go before mismatches: if both occurred, the message counts only the failures, while
    // the report list holds both kinds.
    if (failures > 0) {
        UpdateAndShowReportNavigatorDlg(
            nvkFillNumbers(nvkTubeplanText(L"Für %i Flansche konnten keine passenden Schrauben gefunden werden."),
                           {failures}));
    } else if (mismatches > 0) {
        UpdateAndShowReportNavigatorDlg(nvkFillNumbers(
            nvkTubeplanText(L"%i Flanschpaare haben voneinander abweichende Schraubenanzahlen."), {mismatches}));
    } else {
        UpdateReportNavigatorDlg();
    }
}

void removeFlangeBoltingOn(const std::vector<AcDbObjectId>& selection) { nvkClearAllJointLists(selection, kScrewData); }

void boltFlanges()
{
    // Escape at the series menu ends the command: nothing is asked or added.
    if (!chooseScrewCatalogue()) return;
    std::vector<AcDbObjectId> ids;
    if (nvkSelectParts(ids)) boltFlangesOn(ids);
}

// Unlike the bolting, the removal needs no screw series, so it goes straight to the selection. If
// nvkSelectParts returns false, nothing is changed.
void removeFlangeBolting()
{
    std::vector<AcDbObjectId> ids;
    if (nvkSelectParts(ids)) removeFlangeBoltingOn(ids);
}


