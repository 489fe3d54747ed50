// Drawing of cable-tray ports and cut-outs inside the part's body view: end plates, section
// joints, port edges and the shadow symbol of open ports.
#include "nvkDbCableTrayAnschluss.h"

#include <filesystem>

#include "AcDbBlockReference.h"
#include "AcDbSymbolTables.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcGeLine3d.h"
#include "AcGeLineSeg3d.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGi.h"
#include "NvkAppDbx.h"
#include "NvkStreamAcad.h"
#include "SolidbaseUiWrapper.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkTrayBodyTraits.h"
#include "nvkVpDispCfg.h"

namespace {

// The same name serves as the block name in the drawing and, with .dwg added, as the file name in
// the data folder.
const wchar_t* const kVisibleShadow = L"sldshadowRect";
const wchar_t* const kHiddenShadow = L"sldshadowRectI";

// The module's data folder (kind 7), ending in '/'.
std::wstring moduleDataFolder()
{
    // An application that is not found gives an empty folder, which findShadowBlock takes as a
    // reason not to load anything.
    const NvkAppDbx* app = NvkAppDbx::findApp(L"Traycore");
    return app ? app->Get(7) : std::wstring();
}

AcDbObjectId blockNamed(AcDbDatabase* db, const wchar_t* name)
{
    // Stays null when there is no database, no readable block table or no block of that name, so
    // callers need to test the id only.
    AcDbObjectId id;
    AcDbBlockTable* blocks = nullptr;
    if (!db || db->getBlockTable(blocks, AcDb::kForRead) != Acad::eOk || !blocks) return id;
    blocks->getAt(name, id);
    blocks->close();
    return id;
}

// The shadow block: from the drawing, else loaded from the module's data folder. A file that
// is not there is not handed to the loader, so that it is looked for again at the next draw
// (the loader remembers files that failed).
AcDbObjectId findShadowBlock(AcDbDatabase* db, const wchar_t* name)
{
    // Looking in the drawing first means that a block already present is used as it is and no file
    // is touched.
    AcDbObjectId id = blockNamed(db, name);
    if (!id.isNull()) return id;
    const std::wstring file = moduleDataFolder() + name + L".dwg";
    std::error_code error;
    // The overload with an error code reports an unreadable path as not existing instead of
    // throwing in the middle of a drawing.
    if (moduleDataFolder().empty() || !std::filesystem::exists(std::filesystem::path(file), error)) return id;
    return SolidbaseUiWrapper::BlockDefLoad(file, name, db);
}

bool showsEdges(const NvkStreamAcad& stream)
{
    // Without a viewport configuration no edges are shown.
    return stream.getVpDispCfg() && stream.getVpDispCfg()->showEdgesMode() != 0;
}

int surfaceModeOf(const NvkStreamAcad& stream)
{
    // A missing configuration counts as mode 0, the same as a configured 0.
    return stream.getVpDispCfg() ? stream.getVpDispCfg()->oberflaecheDisplayMode() : 0;
}

bool pointOnSegment(const AcGePoint3d& point, const AcGePoint3d& from, const AcGePoint3d& to)
{
    return AcGeLineSeg3d(from, to).isOn(point);
}

}  // namespace

// Draws one port on the current stream: the filled cover if it has one, the joint line for a
// positive inset, the edges if they are switched on, and finally the shadow symbol. The body view
// calls it once per port with inset 0 and again with port 0 for every section joint.
Acad::ErrorStatus nvkDbCableTrayAnschluss::drawBody(NvkStreamAcad* stream, NvkDispRepTData& data, const double& inset)
{
    auto* part = stream ? nvkDbConnectedObject::cast(stream->entity()) : nullptr;
    if (!part) return Acad::eNotApplicable;
    // The qualified name calls the base version directly, past any override in a derived class.
    const bool free = NvkAnschluss::isFree();
    const double u = part->objZeinh();
    AcGePoint3dArray outline;
    if (hasDeckel()) {
        // A port with a cover sets the plate at a fixed 20 * u and disregards the caller's inset,
        // which is why the body view removes the cover before it draws joints.
        getAnschlussOutlinePoints(part, outline, 20.0 * u);
    } else {
        getAnschlussOutlinePoints(part, outline, inset);
    }
    AcGiSubEntityTraits& traits = stream->subEntityTraits();
    traits.setLineType(part->linetypeId());
    traits.setLineWeight(part->lineWeight());
    traits.setTrueColor(part->color().entityColor());
    nvkTraySetFaceTraits(*stream, *part);
    const int count = outline.length();
    if (hasDeckel() && count >= 3) {
        // A face list starts with the number of corners, followed by their indices: four corners
        // give 4, 0, 1, 2, 3. Fewer than three corners make no face.
        std::vector<Adesk::Int32> faces = {count};
        for (int i = 0; i < count; ++i) faces.push_back(i);
        std::vector<std::uint8_t> visible(static_cast<std::size_t>(count), 1);
        AcGiEdgeData edges;
        edges.setVisibility(visible.data());
        stream->shell(static_cast<Adesk::UInt32>(count), outline.asArrayPtr(),
                      static_cast<Adesk::UInt32>(faces.size()), faces.data(), &edges);
    }
    // Parts other than trays get -1 as open side, which matches no corner index, so all their
    // edges are drawn. For trays a stored 5 becomes 1 and a stored -1 becomes 3.
    const auto* tray = nvkDbCableTray::cast(part);
    // The side numbers count modulo 4: a stored value outside 0..3 must not index beyond the
    // four corners.
    const int openSide = tray ? ((tray->getIndexOpenSide() % 4) + 4) % 4 : -1;
    if (inset > 0.0 && tray && count == 4) {
        AcGePoint3d joint[4];
        // Starts at the corner after the open side and goes once round without closing: with open
        // side 1 the order is 2, 3, 0, 1, which leaves out the side from corner 1 to corner 2.
        for (int i = 0; i < 4; ++i) joint[i] = outline[(openSide + 1 + i) % 4];
        stream->polyline(4, joint);
    }
    if (showsEdges(*stream) && count >= 2) {
        if (AcDbDatabase* db = stream->database()) traits.setMaterial(db->globalMaterial());
        traits.setTrueColor(nvkTrayResolvedEdgeColour(*stream, *part).entityColor());
        traits.setLineWeight(stream->edgeLineWeight());
        for (int i = 0; i < count; ++i) {
            // Side i runs from corner i to the next one, so skipping i leaves the open side of a
            // four-cornered tray without an edge.
            if (count == 4 && i == openSide) continue;
            const AcGePoint3d line[2] = {outline[i], outline[(i + 1) % count]};
            stream->polyline(2, line);
        }
    }
    if (!hasDeckel() && shadows()) return drawShadow(stream, data, part, free, false);
    return Acad::eOk;
}

// Places the shadow symbol on a port that is seen nearly end on. It first settles which of the two
// blocks to show and where, corrected for clipped views, and then draws that block scaled to the
// port.
Acad::ErrorStatus nvkDbCableTrayAnschluss::drawShadow(NvkStreamAcad* stream, NvkDispRepTData&,
                                                      nvkDbConnectedObject* part, bool portIsFree, bool forCutOut)
{
    if (!stream || !part) return Acad::eOk;
    const AcGeVector3d normal = getNormal();
    const double d = normal.dotProduct(stream->viewDirection().normal());
    const bool facing = d > 0.9;
    const auto* tray = nvkDbCableTray::cast(part);
    const bool channel = tray && tray->isKanal();
    // Only views within about 18 degrees of the port's axis pass, as the cosine must be beyond
    // 0.95 either way. From here on, not facing therefore means seen from the opposite side.
    // Channels go on even with an occupied port, other parts only with a free one.
    if (hasDeckel() || (!channel && !portIsFree) || (d >= -0.95 && d <= 0.95)) return Acad::eOk;
    AcGePoint3d insertion = getPosition();
    bool visible = facing && portIsFree;
    bool draw = true;
    // A clipped view cuts the part: the symbol sits just inside the cut.
    AcGiViewportDraw* viewportDraw = stream->viewportDraw();
    bool clipFront = false, clipBack = false;
    double front = 0.0, back = 0.0;
    // Without a viewport both flags stay false, so the pointer is known to be set inside the block
    // below.
    if (viewportDraw) viewportDraw->viewport().getFrontAndBackClipValues(clipFront, clipBack, front, back);
    if (clipFront && clipBack) {
        AcGePoint3d camera, target;
        viewportDraw->viewport().getCameraLocation(camera);
        viewportDraw->viewport().getCameraTarget(target);
        const AcGeVector3d dir = (target - camera).normal();
        // Clip distances count from the target towards the camera: a front value of 100 puts the
        // plane 100 units before the target, a back value of -200 puts it 200 units behind.
        const AcGePlane frontPlane(target - dir * front, dir);
        const AcGePlane backPlane(target - dir * back, -dir);
        const AcGeLine3d axis(getPosition(), normal);
        AcGePoint3d f, b;
        // If the port's axis misses a plane, or both hits coincide, the choice made for the
        // unclipped view stands.
        if (!dir.isZeroLength() && frontPlane.intersectWith(axis, f) && backPlane.intersectWith(axis, b) &&
            !f.isEqualTo(b)) {
            const AcGeVector3d s = (b - f).normal();
            if (channel && forCutOut) {
                if (portIsFree) {
                    visible = facing;
                } else {
                    draw = false;
                }
            } else if (channel) {
                const AcGePoint3d start = tray->startPoint(), end = tray->endPoint();
                // Tells which ends of the channel lie between the two clip planes.
                const bool startOn = pointOnSegment(start, f, b), endOn = pointOnSegment(end, f, b);
                if (startOn && endOn) {
                    if (facing) {
                        visible = portIsFree;
                    } else {
                        draw = false;
                    }
                } else if (startOn || endOn) {
                    const AcGePoint3d other = startOn ? end : start;
                    // The end outside decides which plane cuts the channel. With f at 0, b at 100
                    // and the other end at -50, the front plane cuts and the visible symbol goes
                    // to 1; with the other end at 150 the back plane cuts and the hidden symbol
                    // goes to 99.
                    if ((f - other).dotProduct(s) > 0.0) {
                        visible = true;
                        insertion = f + s;
                    } else {
                        visible = false;
                        insertion = b - s;
                    }
                } else if (pointOnSegment(f, start, end)) {
                    visible = true;
                    insertion = f + s;
                } else {
                    draw = false;
                }
            } else {
                const int ports = part->anschlussAnzahl(false);
                const int index = portIndex();
                // Of two ports in line with each other only the one facing the viewer keeps its
                // symbol, so that a pair does not draw two on top of each other. Ports outside the
                // pair are not affected.
                const auto aligned = [&](int first, int second) {
                    if (index != first && index != second) return;
                    const int otherIndex = index == first ? second : first;
                    const NvkAnschluss* other = part->getAnschluss(otherIndex);
                    if (!other || !other->isFluchtendTo(*this, true)) return;
                    if (facing) {
                        visible = portIsFree;
                    } else {
                        draw = false;
                    }
                };
                if (ports > 1) aligned(0, 1);
                if (ports > 3) aligned(2, 3);
            }
        }
    }
    if (!draw) return Acad::eOk;
    // A reference to the member, so an id found below is kept for later draws. A null id is
    // searched for again next time.
    AcDbObjectId& cached = visible ? m_shadowBlockId : m_hiddenShadowBlockId;
    if (cached.isNull()) {
        AcDbDatabase* db = part->database() ? part->database() : stream->database();
        cached = findShadowBlock(db, visible ? kVisibleShadow : kHiddenShadow);
    }
    AcDbBlockTableRecord* block = nullptr;
    if (cached.isNull() || acdbOpenObject(block, cached, AcDb::kForRead) != Acad::eOk || !block) return Acad::eOk;
    const double u = part->objZeinh();
    // The block is stretched to the port's width and height, so one unit in the block becomes the
    // full size of the port.
    const AcGeScale3d scale(getBreite() * u, getHoehe() * u, 1.0);
    // Seen from behind, X and Z are both reversed. Two reversals amount to a half turn about Y, so
    // the symbol is turned and not mirrored.
    const double sign = facing ? 1.0 : -1.0;
    AcGeMatrix3d align;
    align.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis * sign, AcGeVector3d::kYAxis,
                             AcGeVector3d::kZAxis * sign, insertion, getXVec(), getYVec(), normal);
    // An explode is to yield a block reference, so one is built for it. It is never added to a
    // database and therefore has to be deleted here.
    if (stream->regenType() == kAcGiForExplode) {
        auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, cached);
        reference->transformBy(align);
        // Scale and position are set after the transform, so that these values hold whatever the
        // alignment produced.
        reference->setScaleFactors(scale);
        reference->setPosition(insertion);
        reference->setLayer(part->layerId());
        if (AcGiGeometry* raw = stream->rawGeometry()) raw->draw(reference);
        delete reference;
    } else if (AcGiGeometry* geometry = stream->geometry()) {
        // The scaling stands on the right and acts first, in the block's own axes, before the
        // block is aligned to the port.
        geometry->pushModelTransform(align * AcGeMatrix3d().setToScaling(scale));
        geometry->draw(block);
        geometry->popModelTransform();
    }
    stream->subEntityTraits().setFillType(kAcGiFillNever);
    block->close();
    return Acad::eOk;
}

// Prepares colour, material and line weight for a free cut-out and leaves the drawing to
// drawShadow. The index and the inset are unnamed and have no effect here.
Acad::ErrorStatus nvkDbCableTrayAusschnitt::drawBody(NvkStreamAcad* stream, NvkDispRepTData& data, const int&,
                                                     const double&)
{
    auto* part = stream ? nvkDbCableTray::cast(stream->entity()) : nullptr;
    if (!part) return Acad::eNotApplicable;
    if (!isFree()) return Acad::eOk;
    AcGePoint3dArray outline;
    getAnschlussOutlinePoints(part, outline, 0.0);
    AcGiSubEntityTraits& traits = stream->subEntityTraits();
    traits.setLineType(part->linetypeId());
    traits.setLineWeight(static_cast<AcDb::LineWeight>(cutOutLineweight()));
    traits.setTrueColor(part->color().entityColor());
    // While a hide or shade command is drawing, the material is left as it is.
    const bool hidingDraw = stream->regenType() == kAcGiHideOrShadeCommand;
    if (surfaceModeOf(*stream) == 0) {
        traits.setTrueColor(cutOutColor().entityColor());
        if (!hidingDraw) traits.setMaterial(AcDbObjectId());
    } else if (surfaceModeOf(*stream) == 1) {
        if (!cutOutAltColor().isNone()) traits.setTrueColor(cutOutAltColor().entityColor());
        if (!part->getAltMatId().isNull() && !hidingDraw) traits.setMaterial(cutOutMaterialId());
    }
    // Must follow the surface modes, because the edge colour and weight replace whatever they have
    // set.
    if (showsEdges(*stream)) {
        traits.setTrueColor(stream->edgeColor().entityColor());
        traits.setLineWeight(stream->edgeLineWeight());
    }
    // The port counts as free because occupied cut-outs have already left above.
    if (shadows()) return drawShadow(stream, data, part, true, true);
    return Acad::eOk;
}
