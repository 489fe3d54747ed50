/*
 * Draws a complete manifold into the working drawing, either as a new component placed by the
 * user-side insertion or in place of an existing one. The beam block is built first, with consoles
 * and nozzle branches inside it, and becomes the main block of a net component that also carries
 * the set-up as object variables. Installed parts, connecting chains and side connections are then
 * created in model space in manifold coordinates and moved by the component's transform. Finally
 * the pieces and the component are joined and put into one group, through which a later
 * replacement finds what it has to erase. A wrapper handler offers the same drawing for a set-up
 * passed as a node tree.
 */
#include "nvkVerteilerZeichnen.h"

#include <cmath>
#include <memory>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbGroup.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "CNode.h"
#include "CNvkArx.h"
#include "FrameworkHelpers.h"
#include "InsertAndMoveManager.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "SolidbaseDbData.h"
#include "WinMessageBox.h"
#include "nvkBaseLayerPartManager.h"
#include "nvkDbNetComponent.h"
#include "nvkFrameworkManager.h"
#include "nvkLayerUtil.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanSettings.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerBalkenGeometrie.h"
#include "nvkVerteilerBauteil.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerDienste.h"
#include "nvkVerteilerEinbauteil.h"
#include "nvkVerteilerStutzen.h"
#include "nvkVerteilerSeitenAnschluesse.h"
#include "nvkVerteilerStutzenAbschnitte.h"
#include "nvkDbUebergang.h"

// Object variable under which setVariables stores the set-up tree as text. Components already
// drawn keep their data under this name, so changing it would separate them from it.
const wchar_t* const kVerteilerDatenVariable = L"MANIFOLD_DATA";
const wchar_t* const kTubeplanWrapperHandlerName = L"TubeplanDrawVerteiler";

namespace {

// The six auxiliary ports: both ends and the middle of the beam's axis and of its rear face.
AcArray<NvkAnschluss*> auxiliaryPorts(double length, double width, const AcGeMatrix3d& placement)
{
    AcArray<NvkAnschluss*> ports;
    for (const AcGePoint3d& at : {AcGePoint3d(0, 0, 0), AcGePoint3d(length / 2, 0, 0), AcGePoint3d(length, 0, 0),
                                  AcGePoint3d(0, width / 2, 0), AcGePoint3d(length / 2, width / 2, 0),
                                  AcGePoint3d(length, width / 2, 0)}) {
        auto* port = new NvkAnschluss(-1, 0.0, 0.0, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
        port->setPosition(at);
        port->doTransformBy(placement);
        ports.append(port);
    }
    return ports;
}

// The members of the manifold's own (anonymous) group but the component, erased with the group.
void eraseCompanions(AcDbObjectId componentId)
{
    // The group is looked up through the component, so a component without a group loses nothing
    // here. Members that cannot be opened for writing stay in the drawing.
    const AcDbObjectId groupId = arxFirstGroupOfEntity(componentId, true);
    if (groupId.isNull()) return;
    for (const AcDbObjectId& id : arxGroupMembers(groupId)) {
        if (id == componentId) continue;
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
        if (entity.openStatus() == Acad::eOk) entity->erase();
    }
    // The group goes last, because its member list is what the loop above works from.
    AcDbObjectPointer<AcDbGroup> group(groupId, AcDb::kForWrite);
    if (group.openStatus() == Acad::eOk) group->erase();
}

// Needs the id of a component already in the drawing, since the variables are attached to that
// object. Each one is made before it is set. Without the variable store nothing is written.
void setVariables(AcDbObjectId componentId, nvkVerteilerAufbau& setUp)
{
    NORVAKVARS* vars = nvkTubeplanVars();
    if (!vars) return;
    std::unique_ptr<CNode> tree(setUp.toNode());
    // A beam without a type counts as kind 0 when the insertion name is chosen.
    const int kind = setUp.hasBalkenTyp() ? setUp.getBalken()->type->kind : 0;
    const std::wstring insertName = kind <= nvkVerteilerBalkenDaten::kDoubleScaleBlock ? L"MAP:one chamber manifold"
                                                                                        : L"MAP:two chamber manifold";
    const std::pair<const wchar_t*, std::wstring> values[] = {{kVerteilerDatenVariable, tree->WriteToString(L':')},
                                                              {L"TEC_INSNAME_HZ", insertName},
                                                              {L"TEC_INSNAME_TW", L"VV_R01"}};
    for (const auto& [name, value] : values) {
        vars->make(name, std::wstring(), VST_OBJECT, componentId);
        vars->set(name, value, VST_OBJECT, componentId);
    }
}

// Appends the entity (moved by place, with the properties) to the space and collects its id;
// an entity that cannot be appended is deleted.
void appendPlaced(AcDbEntity* entity, const AcGeMatrix3d& place, const nvkEntPropsContainer& props,
                  AcDbBlockTableRecord& space, AcDbObjectIdArray& ids)
{
    AcDbDatabase* database = space.database();
    entity->transformBy(place);
    // Database defaults come before the properties; the other way round they would overwrite the
    // layer and colour just given.
    entity->setDatabaseDefaults(database);
    applyVerteilerProps(*entity, props, database);
    AcDbObjectId id;
    if (space.appendAcDbEntity(id, entity) != Acad::eOk) {
        delete entity;
        return;
    }
    // Closed at once, because the caller later opens the collected ids for writing to move and
    // join the pieces.
    entity->close();
    ids.append(id);
}

// What stands on every nozzle: the gasket at its first catalogue part, the installed catalogue
// parts stacked from the connection height by the level heights (turned with the nozzle and
// the part) and the fitting chains between consecutive parts, in manifold coordinates.
void placeInstalledParts(nvkVerteilerAufbau& setUp, std::vector<std::unique_ptr<nvkDbUebergang>>& gaskets,
                         AcDbBlockTableRecord& space, AcDbObjectIdArray& ids)
{
    const nvkVerteilerGeometrie& geometry = setUp.getGeometrie();
    const double z0 = geometry.getAnschlussHoehe(setUp);
    // x, y and z follow the nozzle in manifold coordinates. The spacing is added before a nozzle
    // is looked at, so nozzles without installed parts still move the next one to its proper
    // place.
    double x = setUp.getAbstandLinks();
    for (int i = 0; i < setUp.getAnzahlStutzen(); ++i) {
        if (i > 0) x += setUp.getStutzenAbstand(i - 1);
        nvkVerteilerStutzen* nozzle = setUp.getStutzen(i, true);
        double y = 0.0, turn = 0.0;
        geometry.getStutzenLage(setUp, i, y, turn);
        const nvkEntPropsContainer props = rohrePropsFor(nozzle->medium);
        double z = z0;
        int previous = -1;
        double rise = 0.0;
        for (int level = 0; level < setUp.getAnzahlEbenen(); ++level) {
            // Levels without a catalogue part still add their height. With level heights 100, 120
            // and 90 and parts on the first and third, the parts stand at z0 + 100 and z0 + 310,
            // and the chain between them is built for a rise of 210.
            rise += setUp.getSpindelHoehe(level);
            nvkVerteilerEinbauteil* part = setUp.getEinbauteil(i, level);
            if (!part || !part->type || part->type->kind != nvkVerteilerBauteil::kCatalogue) continue;
            if (previous < 0) {
                // The gasket was placed when the nozzle branch was built, hence the identity
                // matrix. The size check covers a gasket list left short because the branches were
                // not built.
                if (i < static_cast<int>(gaskets.size()) && gaskets[i])
                    appendPlaced(gaskets[i].release(), AcGeMatrix3d::kIdentity, props, space, ids);
            } else {
                nvkVerteilerEinbauteil& lower = *setUp.getEinbauteil(i, previous);
                AcArray<AcDbEntity*> chain;
                nvkVerteilerPassStutzen scratch;
                nvkVerteilerPassStutzen* record = setUp.getPassStutzen(i, level);
                // As drawn, the chain closes the whole gap between the two parts.
                geometry.buildPassStueckBauteile(record ? *record : scratch, chain, setUp, *nozzle, lower, *part, rise,
                                                 1);
                // At this point z is still the height of the lower part; it is raised to the
                // current part only after the chain is placed.
                const AcGeMatrix3d place =
                    AcGeMatrix3d::translation(AcGeVector3d(x, y, z - lower.installLength() / 2));
                for (AcDbEntity* piece : chain) appendPlaced(piece, place, props, space, ids);
            }
            // Clearing rise makes the next part's distance count from this one.
            z += rise;
            rise = 0.0;
            previous = level;
            std::vector<nvkDbNetComponent*> components;
            createBauteilMitAnbauteilen(*part, components);
            // Read from right to left: the part is set upright, turned about the vertical by the
            // nozzle's angle plus its own (stored in degrees), and then moved. With z = 500 and an
            // install length of 80 it is placed at 460.
            const AcGeMatrix3d place =
                AcGeMatrix3d::translation(AcGeVector3d(x, y, z - part->installLength() / 2)) *
                AcGeMatrix3d::rotation(turn + part->rotation * M_PI / 180.0, AcGeVector3d::kZAxis) *
                verteilerBauteilAufrecht();
            for (nvkDbNetComponent* component : components) appendPlaced(component, place, props, space, ids);
        }
    }
}

}  // namespace

// With a null replace a new component is inserted, otherwise the given one is rebuilt where it
// stands. Returns the component's id, or a null id when there is no working database or beam, the
// block cannot be built, the component to replace does not open, or the insertion yields nothing.
AcDbObjectId createVerteilerInDrawing(nvkVerteilerAufbau& setUp, AcDbObjectId replace, int uniform)
{
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!database || !setUp.getBalken()) return AcDbObjectId();
    CLayerPartSwitch heating(FrameworkHelpers::kTrade, L"H");

    const AcDbObjectId blockId = buildBalkenBlock(setUp, uniform);
    if (blockId.isNull()) {
        MessageBoxW(nullptr, nvkTubeplanText(kBalkenFehlerText).c_str(), nvkTubeplanText(L"Verteiler").c_str(),
                    MB_OK | MB_ICONWARNING);
        return AcDbObjectId();
    }
    std::vector<std::unique_ptr<nvkDbUebergang>> gaskets;
    {
        // The scope closes the block again before the component is given its id below. If the
        // block does not open, gaskets stays empty and the parts are drawn without them.
        AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForWrite);
        if (block.openStatus() == Acad::eOk) {
            zeichneKonsolen(*block.object(), setUp);
            buildStutzenAbschnitte(setUp, *block.object(), gaskets);
        }
    }
    const double length = setUp.getGesamtLaenge();
    const double width = setUp.hasBalkenTyp() ? setUp.getBalken()->type->width : 0.0;
    std::wstring infoText;
    setUp.getInfoText(infoText);

    AcDbObjectId componentId;
    if (!replace.isNull()) {
        AcDbObjectPointer<nvkDbNetComponent> component(replace, AcDb::kForWrite);
        if (component.openStatus() != Acad::eOk) return AcDbObjectId();
        // Only now that the new beam stands and the component opens do the old companions go.
        eraseCompanions(replace);
        // The old ports belong to the former beam length and width, so they are removed before the
        // new ones are added. The new ones take the component's present transform, because the
        // component is not moved again.
        component->removeAllAnschluesse();
        component->setMainData(blockId, AcDbObjectId(), AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
        component->appendNewAnschluesse(auxiliaryPorts(length, width, component->getTransform()), 0);
        component->setBauteilGruppenTyp(3);
        component->setBauteilKlasse(100);
        component->setKurztext(infoText);
        componentId = replace;
    } else {
        auto* component = new nvkDbNetComponent();
        component->setDatabaseDefaults(database);
        component->setMainData(blockId, AcDbObjectId(), AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
        applyVerteilerProps(*component, nvkFrameworkManager::instance()->getEntityPropsFor(L"GGERAET", L"$OHNE$"), database);
        // The new component has not been placed yet, so its ports are laid out without a
        // transform.
        component->appendNewAnschluesse(auxiliaryPorts(length, width, AcGeMatrix3d::kIdentity), 0);
        component->setBauteilGruppenTyp(3);
        component->setBauteilKlasse(100);
        component->setKurztext(infoText);
        NORVAKVARS* vars = nvkTubeplanVars();
        {
            // The inner scope limits this layer setting to the insertion itself; it ends before
            // the pieces are drawn.
            const nvkMediumLayerOff mediumLayerOff(vars);
            componentId = InsertAndMoveManager::startInsert(component, L"GGERAET", 1, 7, 1);
        }
        // Without an inserted component there is nothing to attach data or parts to, so nothing is
        // drawn in model space.
        if (componentId.isNull()) return AcDbObjectId();
    }
    setVariables(componentId, setUp);

    AcGeMatrix3d placement;
    {
        AcDbObjectPointer<nvkDbNetComponent> component(componentId, AcDb::kForRead);
        if (component.openStatus() != Acad::eOk) return componentId;
        // Read back from the drawing because a new component gets its position only during the
        // insertion. This also works the same way for a replaced one.
        placement = component->getTransform();
    }
    AcDbObjectIdArray ids;
    {
        AcDbObjectPointer<AcDbBlockTableRecord> space(database->modelSpaceId(), AcDb::kForWrite);
        if (space.openStatus() != Acad::eOk) return AcDbObjectId();
        // The order matters: the side connections look up the riser pipes in ids, so the chains
        // must be listed first. Both steps work in manifold coordinates and therefore come before
        // the move by placement.
        placeInstalledParts(setUp, gaskets, *space.object(), ids);
        buildSeitenAnschluesse(setUp, *space.object(), ids);
    }
    // A manifold without pieces in model space consists of the component alone and gets no group.
    if (ids.isEmpty()) return componentId;
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
        if (entity.openStatus() == Acad::eOk) entity->transformBy(placement);
    }
    // The component joins the list only after the move, since it already stands at its place and
    // would otherwise be moved twice. From here on it takes part in the joining and in the group.
    ids.append(componentId);
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForWrite);
        if (part.openStatus() == Acad::eOk) part->establishConnectionsFor(ids);
    }
    if (SolidbaseDbData* data = SolidbaseDbData::instance(database)) data->removeAllModifiedObjectIds();
    // The name "*" asks for an anonymous group. It ties the pieces to the component, and
    // eraseCompanions depends on it when this manifold is replaced.
    arxCreateGroup(database, ids, L"*");
    return componentId;
}

// Handler for a set-up that arrives as a node tree; it inserts a new component and never replaces
// one. The result is null in both cases, so the caller learns of a failure only through the
// message box.
CNode* drawVerteilerFromNode(CNode* tree)
{
    nvkVerteilerAufbau setUp;
    std::wstring refusal;
    // Only a return of 1 counts as a complete set-up. A reason given by the reader is added to the
    // message on a new line; for a null tree just the general text is shown.
    if (!tree || setUp.fromNode(tree, &refusal) != 1) {
        std::wstring message = L"Das Übernehmen des Verteileraufbaus ist fehlgeschlagen.";
        if (!refusal.empty()) message += L"\n" + refusal;
        MessageBoxW(nullptr, message.c_str(), L"Verteiler", MB_OK);
        return nullptr;
    }
    createVerteilerInDrawing(setUp, AcDbObjectId(), 0);
    return nullptr;
}

// Makes the drawing function callable by name. Removal below uses the same constant, so the two
// must stay a pair.
void nvkRegisterVerteilerWrapperHandler()
{
    CNvkArx::addWrapperHandler(kTubeplanWrapperHandlerName, &drawVerteilerFromNode);
}

void nvkUnRegisterVerteilerWrapperHandler()
{
    CNvkArx::removeWrapperHandler(kTubeplanWrapperHandlerName);
}
