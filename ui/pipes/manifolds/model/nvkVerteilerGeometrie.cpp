/*
 * Works out where nozzles stand from the beam settings, the nozzles and the table rows of the beam
 * type. The largest nozzle size picks the bend row, the bend radius goes into the lateral offset
 * and the connection height, and the lateral offset gives the position across the beam. These
 * measures are worked out anew on each call and not stored, so they follow changes to the set-up.
 * The media, PN and DN lists are separate queries.
 */
#include "nvkVerteilerGeometrie.h"

#include <algorithm>
#include <cmath>

#include "AcDbObjectPointer.h"
#include "nvkBaseLayerPartManager.h"
#include "nvkCatalogueLookup.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkLayerPartMgr.h"
#include "nvkManifoldLimits.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerPartsSets.h"
#include "nvkVerteilerStutzen.h"

namespace {

// Null stands both for missing beam settings and for no chosen type, so callers need only one test
// before using the type.
const nvkVerteilerBalkenDaten* typeOf(nvkVerteilerAufbau& setUp)
{
    nvkVerteilerBalken* beam = setUp.getBalken();
    return beam && setUp.hasBalkenTyp() ? beam->type : nullptr;
}

// The largest nozzle size; for kind 5 the larger of the end nozzles'.
double largestNozzleDn(nvkVerteilerAufbau& setUp, const nvkVerteilerBalkenDaten& type)
{
    const int count = setUp.getAnzahlStutzen();
    if (count == 0) return 0.0;
    // Nozzles between the ends do not count here: sizes 50, 100 and 65 give 65, where the other
    // kinds give 100.
    if (type.kind == nvkVerteilerBalkenDaten::kPuravent)
        return std::max(setUp.getStutzen(0, false)->dn, setUp.getStutzen(count - 1, false)->dn);
    double largest = 0.0;
    for (int i = 0; i < count; ++i)
        if (nvkVerteilerStutzen* nozzle = setUp.getStutzen(i, false)) largest = std::max(largest, nozzle->dn);
    return largest;
}

}  // namespace

int nvkVerteilerGeometrie::getMedienListe(std::vector<std::wstring>& list) const
{
    const std::vector<std::wstring> deactivated = nvkGetActDeActivatedMedia();
    std::vector<nvkGewerkRecord> media = nvkMedienManager::instance()->getDict();
    // Sorts a copy by code; media with equal codes keep the order they had.
    std::stable_sort(media.begin(), media.end(), [](const nvkGewerkRecord& a, const nvkGewerkRecord& b) {
        return a.dictkuerzel() < b.dictkuerzel();
    });
    for (const nvkGewerkRecord& medium : media)
        if (std::find(deactivated.begin(), deactivated.end(), medium.dictkuerzel()) == deactivated.end())
            list.push_back(medium.bezeichnung() + L":" + medium.dictkuerzel());
    return 1;
}

int nvkVerteilerGeometrie::collectPnListe(std::vector<double>& list, const std::wstring& partsSet) const
{
    // The leading :: reaches the free function; without it the method would call itself without
    // end.
    return ::collectPnListe(list, partsSet);
}

int nvkVerteilerGeometrie::collectDnListe(std::vector<double>& list, const std::wstring& partsSet, double pn,
                                          double largestDn) const
{
    return ::collectDnListe(list, partsSet, pn, largestDn);
}

AcDbObjectId nvkVerteilerGeometrie::getDictRecord(nvkVerteilerAufbau& setUp, const std::wstring& kind, double key1,
                                                  double key2) const
{
    return getTypeDictRecord(typeOf(setUp), kind, key1, key2);
}

double nvkVerteilerGeometrie::getMaxBogenRadius(nvkVerteilerAufbau& setUp) const
{
    const nvkVerteilerBalkenDaten* type = typeOf(setUp);
    if (!type || setUp.getAnzahlStutzen() == 0) return 0.0;
    // The key is the nozzle size and a 90 degree bend. Without a row the open fails and the radius
    // is 0; the pointer closes the record when it goes out of scope.
    AcDbObjectPointer<nvkDbBogenDataDictRecord> bend(getDictRecord(setUp, L"Boegen", largestNozzleDn(setUp, *type), 90.0),
                                                     AcDb::kForRead);
    if (bend.openStatus() != Acad::eOk) return 0.0;
    const double radius = bend->getBogenRadius();
    // A radius outside the plausible limits is treated like a missing row, so it cannot distort
    // the offset or height built on it.
    return manifoldLimits::isBendRadius(radius) ? radius : 0.0;
}

double nvkVerteilerGeometrie::getSeitenAbstand(nvkVerteilerAufbau& setUp) const
{
    const double r90 = getMaxBogenRadius(setUp);
    const nvkVerteilerBalkenDaten* type = typeOf(setUp);
    nvkVerteilerBalken* beam = setUp.getBalken();
    if (!type || !beam) return r90;
    const double dn = largestNozzleDn(setUp, *type);
    // An estimate of 0.6 times the DN, 60 for DN 100, which stands unless a flange row with a
    // plausible outer radius is found below.
    double flange = dn * 0.5 * 1.2;
    AcDbObjectId row;
    if (findFlanschRecordForConnection(row, findOrLoadPartsSet(type->partsSet), beam->nozzlePn, dn,
                                       type->connectionType)) {
        AcDbObjectPointer<nvkDbFlanschDataDictRecord> record(row, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk && manifoldLimits::isFlangeRadius(record->aussenRadius))
            flange = record->aussenRadius;
    }
    // The offset must leave room for the bend as well as for insulation, flange and 100 of
    // clearance. With insulation 50, flange 60 and a bend radius of 152 the result is 210; a bend
    // radius of 300 would win instead.
    return std::max(r90, beam->insulationThickness + flange + 100.0);
}

double nvkVerteilerGeometrie::getAnschlussHoehe(nvkVerteilerAufbau& setUp) const
{
    const nvkVerteilerBalkenDaten* type = typeOf(setUp);
    nvkVerteilerBalken* beam = setUp.getBalken();
    const double base = beam ? beam->consoleHeight : 0.0;
    if (!type) return base;
    // For these types the height is half the beam plus one bend radius: radius 152, height 200 and
    // console 270 give 522. The other types count the full beam height, here 470.
    if (type->isPaired() || type->kind == nvkVerteilerBalkenDaten::kPuravent)
        return getMaxBogenRadius(setUp) + type->height / 2.0 + base;
    return type->height + base;
}

void nvkVerteilerGeometrie::getStutzenLage(nvkVerteilerAufbau& setUp, int index, double& y, double& turn) const
{
    y = 0.0;
    turn = 0.0;
    const nvkVerteilerBalkenDaten* type = typeOf(setUp);
    if (!type || !type->isPaired()) return;
    // Even indices stand in front and odd ones behind, turned by half a circle. A beam 200 wide
    // with an offset of 210 puts nozzle 0 at -310 and nozzle 1 at +310.
    const double side = type->width / 2.0 + getSeitenAbstand(setUp);
    if (index % 2 == 0) {
        y = -side;
    } else {
        y = side;
        turn = M_PI;
    }
}
