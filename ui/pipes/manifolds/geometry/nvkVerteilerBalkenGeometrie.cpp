#include "nvkVerteilerBalkenGeometrie.h"

#include <cfloat>
#include <cmath>
#include <cwchar>
#include <filesystem>
#include <memory>

#include "AcDb3dSolid.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyline.h"
#include "AcDbRegion.h"
#include "AcGeMatrix3d.h"
#include "AcGeScale3d.h"
#include "nvkDbConnectedObject.h"
#include "BlockDefEinfuegen.h"
#include "SolidbaseUiWrapper.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkPartsSet.h"
#include "nvkVerteilerPartsSets.h"
#include "nvkDbRohr.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkManifoldLimits.h"
#include "nvkDbUebergang.h"
#include "nvkBaseLayerPartManager.h"
#include "nvkPartCreation.h"
#include "nvkTubeplanModule.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerSinusKurve.h"
#include "nvkVerteilerStutzen.h"
#include "sformat.h"

const wchar_t* const kBalkenFehlerText =
    L"Die Erstellung des Verteilerbalkens ist fehlgeschlagen.\nBitte prüfen Sie Ihre Angaben.";

namespace {

constexpr double kEqual = 1e-10;
constexpr double kRadPerDeg = M_PI / 180.0;

bool isSinusBeam(const std::wstring& word) { return word == L"KV_SINUS1" || word == L"KV_SINUS_BOGEN"; }

// The nozzles' places along the beam: the start distance, then each distance after a nozzle.
std::vector<double> nozzlePositions(nvkVerteilerAufbau& setUp)
{
    std::vector<double> xs;
    double x = setUp.getAbstandLinks();
    for (int i = 0; i < setUp.getAnzahlStutzen(); ++i) {
        if (i > 0) x += setUp.getStutzenAbstand(i - 1);
        xs.push_back(x);
    }
    return xs;
}

// Height where an element begins: the top or bottom of its first arc, the middle for an arc
// that turns, else its own height.
double startHeight(const nvkVerteilerSinusCurveEntity& e, double profile)
{
    if (std::fabs(e.k - 90) <= kEqual) return e.y + e.r;
    if (std::fabs(e.k + 90) <= kEqual) return e.y - e.r;
    if (std::fabs(std::fabs(e.k) - 270) <= kEqual) return profile / 2;
    return e.y;
}

struct Vertex {
    double x, y, bulge;
};

// The partition as one open outline of vertices with bulges.
std::vector<Vertex> outlineOf(const nvkVerteilerSinusCurve& curve, double profile)
{
    std::vector<Vertex> vertices;
    for (std::size_t j = 0; j < curve.size(); ++j) {
        const nvkVerteilerSinusCurveEntity& e = *curve[j];
        if (std::fabs(e.k) <= kEqual) {
            if (j == 0) {
                vertices.push_back({0.0, e.y, 0.0});
                // A later element starts where this one ends; a lone piece must end itself.
                if (curve.size() == 1) vertices.push_back({e.x, e.y, 0.0});
            } else {
                vertices.push_back({e.xs, e.y, 0.0});
                vertices.push_back({e.x, e.y, 0.0});
            }
            continue;
        }
        const bool turning = std::fabs(std::fabs(e.k) - 270) <= kEqual;
        double u = e.x, v = e.y;
        if (std::fabs(e.k - 90) <= kEqual) v = e.y + e.r;
        else if (std::fabs(e.k + 90) <= kEqual) v = e.y - e.r;
        else if (turning) {
            u = e.x - std::sin(std::fabs(e.a) * kRadPerDeg) * e.r;
            v = profile / 2;
        }
        const double chord = 2 * e.r * std::sin(e.a * kRadPerDeg / 2);
        const double sagitta = e.r - std::sqrt(std::max(0.0, 4 * e.r * e.r - chord * chord)) / 2;
        double bulge = std::fabs(chord) <= kEqual ? 0.0 : 2 * sagitta / chord;
        if (turning) bulge = -bulge;
        vertices.push_back({u, v, bulge});
    }
    return vertices;
}

// The outline closed along the given height back to its start; consecutive equal vertices are
// left out, so the region sees no segment of zero length.
AcDbPolyline* closedOutline(std::vector<Vertex> vertices, double closingHeight, double lastX, double firstX,
                            double y0)
{
    vertices.push_back({lastX, closingHeight, 0.0});
    vertices.push_back({std::min(firstX, 0.0), closingHeight, 0.0});
    vertices.push_back({0.0, y0, 0.0});
    auto* line = new AcDbPolyline();
    unsigned int index = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        if (index > 0) {
            AcGePoint2d previous;
            line->getPointAt(index - 1, previous);
            if (std::fabs(previous.x - v.x) <= kEqual && std::fabs(previous.y - v.y) <= kEqual) {
                // The later vertex's bulge carries the next segment.
                line->setBulgeAt(index - 1, v.bulge);
                continue;
            }
        }
        line->addVertexAt(index++, AcGePoint2d(v.x, v.y), v.bulge);
    }
    // The closing vertex is the start again: the polyline closes onto it.
    AcGePoint2d first, last;
    line->getPointAt(0, first);
    line->getPointAt(index - 1, last);
    if (index > 1 && first.isEqualTo(last)) line->removeVertexAt(index - 1);
    line->setClosed(true);
    return line;
}

// The outline as an extruded solid; the outline itself (or its region) when that fails.
AcDbEntity* extrudedChamber(AcDbPolyline* outline, double depth, int colour, bool& solid)
{
    solid = false;
    AcDbVoidPtrArray curves, regions;
    curves.append(outline);
    if (AcDbRegion::createFromCurves(curves, regions) != Acad::eOk || regions.isEmpty()) return outline;
    auto* region = static_cast<AcDbRegion*>(regions[0]);
    for (int i = 1; i < regions.length(); ++i) delete static_cast<AcDbRegion*>(regions[i]);
    delete outline;
    auto* body = new AcDb3dSolid();
    if (body->extrude(region, depth, 0.0) != Acad::eOk) {
        delete body;
        return region;
    }
    delete region;
    body->setLayer(L"0");
    body->setColorIndex(static_cast<Adesk::UInt16>(colour));
    solid = true;
    return body;
}

double volumeOf(const AcDb3dSolid& solid)
{
    double volume = 0.0;
    return solid.getVolume(volume) == Acad::eOk ? volume : 0.0;
}

// A reading copy of a solid for a Boolean that must not change the original.
AcDb3dSolid* copyOf(const AcDb3dSolid& solid)
{
    auto* copy = new AcDb3dSolid();
    copy->setShape(solid.shape());
    return copy;
}

AcDbObjectId layerZeroOf(AcDbDatabase* database) { return database ? database->layerZero() : AcDbObjectId(); }

// Appends the entity to the open block; the entity is closed or, when it cannot be appended,
// deleted.
bool appendTo(AcDbBlockTableRecord& block, AcDbEntity* entity, AcDbObjectId* id = nullptr)
{
    AcDbObjectId added;
    if (block.appendAcDbEntity(added, entity) != Acad::eOk) {
        delete entity;
        return false;
    }
    entity->close();
    if (id) *id = added;
    return true;
}

// The pipe beams' parts take the colour of the first nozzle's medium, ByBlock when there is
// no nozzle or its medium is not one of the drawing's.
AcCmColor pipeBeamColour(nvkVerteilerAufbau& setUp)
{
    AcCmColor colour;
    colour.setColorIndex(0);
    const nvkVerteilerStutzen* first = setUp.getAnzahlStutzen() > 0 ? setUp.getStutzen(0, false) : nullptr;
    const nvkGewerkRecord* medium = first ? nvkMedienManager::instance()->getAtDictkuerzel(first->medium) : nullptr;
    if (medium) colour = medium->color();
    return colour;
}

// The length of one end cap of a pipe beam, 0 without a cap row.
double endCapLength(nvkVerteilerAufbau& setUp, const AcDbObjectId& capRow)
{
    AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> row(capRow, AcDb::kForRead);
    return row.openStatus() == Acad::eOk ? row->laenge : 0.0;
}

// The end-cap row of the beam's size. A row of a damaged or foreign parts set whose length or
// diameter no cap has counts as none: its length would carry the pipe's ends off the beam (or
// to NaN), so the beam is then its pipe alone.
AcDbObjectId endCapRow(nvkVerteilerAufbau& setUp)
{
    const AcDbObjectId id =
        setUp.getGeometrie().getDictRecord(setUp, L"Boeden", setUp.getBalken()->type->nominalSize, 0.0);
    AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> row(id, AcDb::kForRead);
    if (row.openStatus() != Acad::eOk) return id;
    const double most = manifoldLimits::kPartMeasure.highest;
    const bool sound = row->laenge >= 0.0 && row->laenge <= most && row->durchmesser > 0.0 && row->durchmesser <= most;
    return sound ? id : AcDbObjectId();
}

// The pipe beam of "RV_SET" and "RV_SET_2": two end caps and the pipe between them on the axis.
bool buildRohrBalken(nvkVerteilerAufbau& setUp, AcDbBlockTableRecord& block, AcDbDatabase* database)
{
    nvkVerteilerBalken& beam = *setUp.getBalken();
    const nvkVerteilerBalkenDaten& type = *beam.type;
    const AcDbObjectId pipeRow = setUp.getGeometrie().getDictRecord(setUp, L"Rohre", type.nominalSize, 0.0);
    const AcDbObjectId capRow = endCapRow(setUp);
    const double length = setUp.getGesamtLaenge();
    const double z = type.height / 2 + beam.consoleHeight;
    AcGePoint3d start(0, 0, z), end(length, 0, z);
    const AcCmColor colour = pipeBeamColour(setUp);
    const AcDbObjectId layer = layerZeroOf(database);
    const AcDbObjectId linetype = database->continuousLinetype();
    const AcGeVector3d up = AcGeVector3d::kZAxis;
    AcDbObjectIdArray ids;
    const double capLength = endCapLength(setUp, capRow);
    if (!capRow.isNull()) {
        for (int side = 0; side < 2; ++side) {
            auto* cap = new nvkDbEndbauteil();
            const AcGePoint3d at = side == 0 ? start : end;
            const AcGeVector3d direction = side == 0 ? -AcGeVector3d::kXAxis : AcGeVector3d::kXAxis;
            if (!initNewEndbauteil(cap, 1.0, colour, layer, linetype, -3, beam.nozzlePn, capRow, 0, L"", 0.0,
                                   AcDbObjectId(), 0, at, direction, up)) {
                delete cap;
                continue;
            }
            AcDbObjectId id;
            if (!appendTo(block, cap, &id)) continue;
            ids.append(id);
            if (side == 0) start += AcGeVector3d::kXAxis * capLength;
            else end -= AcGeVector3d::kXAxis * capLength;
        }
    }
    if (!pipeRow.isNull()) {
        auto* pipe = new nvkDbRohr();
        if (initNewRohr(pipe, 1.0, colour, layer, linetype, -3, beam.nozzlePn, 0, pipeRow, 0, L"", 0.0,
                        AcDbObjectId(), start, end, up)) {
            AcDbObjectId id;
            if (appendTo(block, pipe, &id)) ids.append(id);
        } else {
            delete pipe;
        }
    }
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForWrite);
        if (part.openStatus() == Acad::eOk) part->establishConnectionsFor(ids);
    }
    return true;
}

// The beam of "RV_SET_PURAVENT": a pipe of the beam's size with a 90° bend rising at each end
// for the end nozzles, and a reducer between pipe and bend where the beam is the larger. The
// parts are made before the block, so a missing row leaves nothing behind; they are not joined.
bool buildPuraventTeile(nvkVerteilerAufbau& setUp, std::vector<std::unique_ptr<AcDbEntity>>& parts)
{
    const int count = setUp.getAnzahlStutzen();
    if (count < 2) return false;
    nvkVerteilerBalken& beam = *setUp.getBalken();
    const nvkVerteilerBalkenDaten& type = *beam.type;
    const nvkVerteilerGeometrie& geometry = setUp.getGeometrie();
    const double length = setUp.getGesamtLaenge();
    const double z = type.height / 2 + beam.consoleHeight;
    const double ends[2] = {setUp.getStutzen(0, false)->dn, setUp.getStutzen(count - 1, false)->dn};
    const AcCmColor colour = pipeBeamColour(setUp);
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    const AcDbObjectId layer = layerZeroOf(database);
    const AcDbObjectId linetype = database ? database->continuousLinetype() : AcDbObjectId();
    AcGePoint3d pipeEnds[2];
    for (int side = 0; side < 2; ++side) {
        const AcDbObjectId bendRow = geometry.getDictRecord(setUp, L"Boegen", ends[side], 90.0);
        {
            AcDbObjectPointer<nvkDbBogenDataDictRecord> row(bendRow, AcDb::kForRead);
            if (row.openStatus() != Acad::eOk || !manifoldLimits::isBendRadius(row->getBogenRadius())) return false;
        }
        const AcGeVector3d outwards = side == 0 ? -AcGeVector3d::kXAxis : AcGeVector3d::kXAxis;
        auto bend = std::make_unique<nvkDbBogen>();
        initNewBogen(bend.get(), 1.0, colour, layer, linetype, -3, beam.nozzlePn, 0, bendRow, 0, L"", 0.0,
                     AcDbObjectId(), 1, AcGePoint3d(side == 0 ? 0.0 : length, 0, z), outwards, AcGeVector3d::kZAxis,
                     M_PI / 2);
        pipeEnds[side] = bend->startPoint();
        parts.push_back(std::move(bend));
        if (type.nominalSize > ends[side] + kEqual) {
            const AcDbObjectId reducerRow = geometry.getDictRecord(setUp, L"Reduzierungen", type.nominalSize, ends[side]);
            if (reducerRow.isNull()) return false;
            auto reducer = std::make_unique<nvkDbUebergang>();
            initNewUebergang(reducer.get(), 1.0, colour, layer, linetype, -3, beam.nozzlePn, reducerRow, 0, L"", 0.0,
                             AcDbObjectId(), 0, pipeEnds[side], outwards, AcGeVector3d::kZAxis);
            pipeEnds[side] = reducer->startPoint();
            parts.push_back(std::move(reducer));
        }
    }
    // A beam shorter than its two end pieces has no room for them: they would overlap and the
    // pipe between them would run backwards.
    if (pipeEnds[1].x < pipeEnds[0].x - kEqual) return false;
    const AcDbObjectId pipeRow = geometry.getDictRecord(setUp, L"Rohre", type.nominalSize, DBL_MAX);
    if (!pipeRow.isNull()) {
        auto pipe = std::make_unique<nvkDbRohr>();
        if (initNewRohr(pipe.get(), 1.0, colour, layer, linetype, -3, beam.nozzlePn, 0, pipeRow, 0, L"", 0.0,
                        AcDbObjectId(), pipeEnds[0], pipeEnds[1], AcGeVector3d::kZAxis))
            parts.push_back(std::move(pipe));
    }
    for (auto& part : parts) {
        auto* connected = nvkDbConnectedObject::cast(part.get());
        for (int port = 0; connected && port < connected->anschlussAnzahl(false); ++port)
            connected->getAnschluss(port)->setPermanentlyOccupied(true);
    }
    return true;
}

}  // namespace

bool buildKammerKoerper(nvkVerteilerAufbau& setUp, int uniform, AcDbEntity*& upper, AcDbEntity*& lower)
{
    upper = lower = nullptr;
    nvkVerteilerBalken* beam = setUp.getBalken();
    if (!beam || !setUp.hasBalkenTyp() || !isSinusBeam(beam->type->constructionWord)) return false;
    const nvkVerteilerBalkenDaten& type = *beam->type;
    const bool paired = type.constructionWord == L"KV_SINUS_BOGEN";
    const double width = type.width, height = type.height;
    const double profile = paired ? height : width;
    const double depth = paired ? width : height;
    nvkVerteilerSinusCurve curve;
    if ((uniform ? buildSinusKurve(setUp, curve) : buildSinusBogenKurve(setUp, curve)) == 0 || curve.empty())
        return false;
    const std::vector<Vertex> outline = outlineOf(curve, profile);
    const double y0 = startHeight(*curve.front(), profile);
    const double lastX = curve.back()->x, firstX = curve.front()->x;
    bool upperSolid = false, lowerSolid = false;
    upper = extrudedChamber(closedOutline(outline, profile, lastX, firstX, y0), depth, 5, upperSolid);
    lower = extrudedChamber(closedOutline(outline, 0.0, lastX, firstX, y0), depth, 1, lowerSolid);
    AcGeMatrix3d place;
    if (paired) {
        // Chambers one above the other: the profile rises from the console height, the depth
        // runs across the beam.
        place.setCoordSystem(AcGePoint3d(0, width / 2, beam->consoleHeight), AcGeVector3d::kXAxis,
                             AcGeVector3d::kZAxis, -AcGeVector3d::kYAxis);
    } else {
        place.setToTranslation(AcGeVector3d(0, -width / 2, beam->consoleHeight));
    }
    upper->transformBy(place);
    lower->transformBy(place);
    if (upperSolid && lowerSolid && uniform) {
        const double length = setUp.getGesamtLaenge();
        for (AcDbEntity* chamber : {upper, lower}) {
            AcDb3dSolid cutter;
            cutter.createBox(10000, 10000, 10000);
            cutter.transformBy(AcGeMatrix3d::translation(AcGeVector3d(length + 5000, 0, 0)));
            static_cast<AcDb3dSolid*>(chamber)->booleanOper(AcDb::kBoolSubtract, &cutter);
        }
    }
    return upperSolid && lowerSolid;
}

int reportBalkenQuerschnitt(const std::vector<double>& fractions, std::wstring& report)
{
    std::wstring lines;
    bool usable = true;
    for (std::size_t i = 0; i < fractions.size(); ++i) {
        if (fractions[i] < 0.9) usable = false;
        std::wstring line = sformat(L"\nStutzen Nr %d: Querschnitt im Balken: %.1f%%", static_cast<int>(i + 1),
                      fractions[i] * 100);
        lines += line;
    }
    report = (usable ? L"Der Balken kann verwendet werden. Hier die Ergebnisse der Prüfung:\n\n"
                     : L"Der Balken kann N I C H T verwendet werden!!! Hier die Ergebnisse der Prüfung:\n\n") +
             lines;
    return usable ? 1 : 0;
}

int checkBalkenQuerschnitt(nvkVerteilerAufbau& setUp, std::wstring& report, int uniform)
{
    report.clear();
    AcDbEntity* upperEntity = nullptr;
    AcDbEntity* lowerEntity = nullptr;
    const bool built = buildKammerKoerper(setUp, uniform, upperEntity, lowerEntity);
    std::unique_ptr<AcDbEntity> upperOwned(upperEntity), lowerOwned(lowerEntity);
    auto* upper = AcDb3dSolid::cast(upperEntity);
    auto* lower = AcDb3dSolid::cast(lowerEntity);
    if (!built || !upper || !lower) {
        report = kBalkenFehlerText;
        return 0;
    }
    const nvkVerteilerBalkenDaten& type = *setUp.getBalken()->type;
    const double centre = type.height / 2 + setUp.getBalken()->consoleHeight;
    const std::vector<double> xs = nozzlePositions(setUp);
    std::vector<double> fractions;
    for (int i = 0; i < setUp.getAnzahlStutzen(); ++i) {
        const nvkVerteilerStutzen* nozzle = setUp.getStutzen(i, false);
        if (!nozzle) continue;
        AcDb3dSolid cylinder;
        cylinder.createFrustum(1.0, nozzle->dn / 2, nozzle->dn / 2, nozzle->dn / 2);
        AcGeMatrix3d place = AcGeMatrix3d::translation(AcGeVector3d(xs[i], 0, centre));
        // Nozzles of paired beams leave to the front and the rear: their axis runs across.
        if (type.isPaired()) place = place * AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kXAxis);
        cylinder.transformBy(place);
        const double whole = volumeOf(cylinder);
        std::unique_ptr<AcDb3dSolid> chamber(copyOf(nozzle->returnFlag ? *upper : *lower));
        std::unique_ptr<AcDb3dSolid> cut(copyOf(cylinder));
        double fraction = 0.0;
        if (whole > 0.0 && chamber->booleanOper(AcDb::kBoolIntersect, cut.get()) == Acad::eOk)
            fraction = volumeOf(*chamber) / whole;
        fractions.push_back(fraction);
    }
    return reportBalkenQuerschnitt(fractions, report);
}

AcDbObjectId buildBalkenBlock(nvkVerteilerAufbau& setUp, int uniform)
{
    nvkVerteilerBalken* beam = setUp.getBalken();
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!beam || !beam->type || !database) return AcDbObjectId();
    const nvkVerteilerBalkenDaten& type = *beam->type;
    const std::wstring& word = type.constructionWord;
    // The parts of the beam are made before its definition, so a failure leaves none behind.
    AcDbEntity* upper = nullptr;
    AcDbEntity* lower = nullptr;
    AcDbObjectId loaded;
    std::vector<std::unique_ptr<AcDbEntity>> puravent;
    if (word == L"RV_SET_PURAVENT") {
        if (!buildPuraventTeile(setUp, puravent)) return AcDbObjectId();
    } else if (isSinusBeam(word)) {
        if (!buildKammerKoerper(setUp, uniform, upper, lower)) {
            delete upper;
            delete lower;
            return AcDbObjectId();
        }
    } else if (word == L"KV_SCALEBLOCK" || word == L"EV_SCALEBLOCK" || word == L"EV_DOUBLE_SCALEBLOCK") {
        // The drawing is stretched to the beam: without a length, width or height it would be
        // flattened to nothing.
        if (!(setUp.getGesamtLaenge() > kEqual && type.width > kEqual && type.height > kEqual)) return AcDbObjectId();
        const std::wstring name = std::filesystem::path(type.blockDrawing).stem().wstring();
        loaded = SolidbaseUiWrapper::BlockDefLoad(type.blockDrawing, name.empty() ? L"*U" : name, database);
        if (loaded.isNull()) return AcDbObjectId();
    } else if (word == L"RV_SET" || word == L"RV_SET_2") {
        AcDbObjectPointer<nvkPartsSet> set(findOrLoadPartsSet(type.partsSet), AcDb::kForRead);
        if (set.openStatus() != Acad::eOk || set->getDataDictId(type.dictionaries[0]).isNull() ||
            set->getDataDictId(type.dictionaries[1]).isNull())
            return AcDbObjectId();
        // A beam shorter than its two end caps has no room for them: the caps would overlap
        // and the pipe between them would run backwards.
        if (setUp.getGesamtLaenge() < 2 * endCapLength(setUp, endCapRow(setUp)) - kEqual) return AcDbObjectId();
    }
    const AcDbObjectId blockId = BlockDefEinfuegen(L"*U", database);
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForWrite);
    if (block.openStatus() != Acad::eOk) {
        delete upper;
        delete lower;
        return AcDbObjectId();
    }
    if (upper) {
        appendTo(*block.object(), upper);
        appendTo(*block.object(), lower);
    } else if (!loaded.isNull()) {
        auto* reference = new AcDbBlockReference(AcGePoint3d(0, 0, beam->consoleHeight), loaded);
        reference->setScaleFactors(AcGeScale3d(setUp.getGesamtLaenge(), type.width, type.height));
        appendTo(*block.object(), reference);
    } else if (word == L"RV_SET" || word == L"RV_SET_2") {
        buildRohrBalken(setUp, *block.object(), database);
    } else {
        for (auto& part : puravent) appendTo(*block.object(), part.release());
    }
    return blockId;
}
