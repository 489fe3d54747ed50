// Preparation of a network component (a catalogue fitting such as a valve) for its step.
#include <cmath>

#include "AcGeMatrix3d.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbNetComponent.h"
#include "nvkFittingSelection.h"
#include "nvkPartGathering.h"
#include "nvkPipeJoining.h"

namespace {

// Moves an appended part of the drawing (an adapter of the joining) by a vector.
void moveAppended(AcDbObjectId id, const AcGeMatrix3d& move)
{
    AcDbEntity* part = nullptr;
    if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) return;
    part->transformBy(move);
    part->close();
}

}  // namespace

int prepareNetComponentForStep(nvkDbNetComponent*& component, int& joining, nvk3dBaseConstructData* data,
                               nvk3dBaseConstructData*& newData)
{
    component = nullptr;
    newData = nullptr;
    joining = 0;
    if (!data || !data->connected) return 0;
    const double z = nvkStepUnitFactor(data);
    const NvkAnschluss& at = data->connection;
    nvkGathered g = nvkBeginGathering(nvkPartKind::Transition, data);
    // A damaged pressure at the connection hands nothing on, as for every other part kind.
    const double pressure = nvkDamagedPressure(at.getSystemDruck()) ? -1.0 : at.getSystemDruck();
    nvkFittingChoice choice;
    if (!nvkSelectFittingForStep(pressure, at.getDn(), choice)) return 0;
    if (!nvkNewCatalogueNetComponent(component, z, choice.catalogue, choice.product) || !component) {
        // The planner chose a product: say why nothing comes of it.
        acutPrintf(L"\nDas Bauteil %ls des Katalogs %ls hat keine lesbare Zeichnung.\n", choice.product.c_str(),
                   choice.catalogue.c_str());
        return 0;
    }
    component->setObjZeinh(z);
    component->setColor(g.colour);
    if (!g.layer.isNull()) component->setLayer(g.layer);
    if (!g.linetype.isNull()) component->setLinetype(g.linetype);
    if (g.lineweight >= -3) component->setLineWeight(static_cast<AcDb::LineWeight>(g.lineweight));
    component->setCatalogKuerzel(choice.catalogue);
    component->setKDXKuerzel(choice.kdx);
    component->setArtikelNummer(choice.product);
    component->setHerstellerName(choice.maker);
    component->setKurztext(choice.text);
    component->setBauteilGruppenTyp(3);
    nvkCarryPressure(component, pressure);
    const int ports = component->anschlussAnzahl(false);
    const int chosen = choice.joiningPort >= 0 && choice.joiningPort < ports ? choice.joiningPort : 0;
    const NvkAnschluss* own = component->getAnschluss(chosen);
    if (!own) return 0;
    // Aligned onto the run first, so that the joining compares the component where it will sit.
    const auto alignOnto = [&](const NvkAnschluss& target) {
        const NvkAnschluss* p = component->getAnschluss(chosen);
        if (!p) return;
        component->transformBy(AcGeMatrix3d::alignCoordSys(p->getPosition(), -p->getXVec(), p->getYVec(),
                                                           -p->getNormal(), target.getPosition(), target.getXVec(),
                                                           target.getYVec(), target.getNormal()));
    };
    alignOnto(at);
    int joined = chosen;
    if (!connectToPreviousPart(joined, newData, z, data, {chosen}, component)) {
        delete newData;
        newData = nullptr;
        return 0;
    }
    double w = 0.0;
    if (newData) {
        w = at.getPosition().distanceTo(newData->connection.getPosition());
        alignOnto(newData->connection);
    }
    // Held at its axis, a component whose connections lie on its axis sits with its middle at
    // the connection: the component and the adapters in front of it go back by the distance.
    if (data->axisPoint && component->ausschnitteAufAchse()) {
        const NvkAnschluss* a = component->getAnschluss(0);
        const NvkAnschluss* b = component->getAnschluss(1);
        if (a && b) w += a->getPosition().distanceTo(b->getPosition()) / 2.0;
    } else {
        w = 0.0;
    }
    if (w > 0.0) {
        const AcGeMatrix3d back = AcGeMatrix3d::translation(-at.getNormal().normal() * w);
        component->transformBy(back);
        if (newData)
            for (int i = 0; i < newData->idList3.length(); ++i) moveAppended(newData->idList3[i], back);
    }
    joining = chosen;
    return 1;
}
