#include "nvkVerteilerGeometrie.h"

#include "HostLog.h"
#include "nvkVerteilerSeams.h"

namespace {

void notAvailable(const wchar_t* what)
{
    acutPrintf(L"\n%ls: not available yet (the manifold drawing is not part of this installation).\n", what);
}

}  // namespace

AcDbObjectId nvkVerteilerGeometrie::createVerteilerInDrawing(nvkVerteilerAufbau& setUp, AcDbObjectId replace,
                                                            int uniformCurve) const
{
    const auto& seam = nvkVerteilerSeams().zeichnen;
    if (!seam) {
        notAvailable(L"Verteiler zeichnen");
        return AcDbObjectId::kNull;
    }
    return seam(setUp, replace, uniformCurve);
}

int nvkVerteilerGeometrie::checkBalkenQuerschnitt(nvkVerteilerAufbau& setUp, std::wstring& message,
                                                  int uniformCurve) const
{
    const auto& seam = nvkVerteilerSeams().pruefeBalken;
    if (!seam) {
        message = L"Balkenprüfung: not available yet (the manifold beam is not part of this installation).";
        return 0;
    }
    return seam(setUp, message, uniformCurve);
}

int nvkVerteilerGeometrie::getMedienListe(std::vector<std::wstring>& list) const
{
    const auto& seam = nvkVerteilerSeams().getMedienListe;
    return seam ? seam(list) : 0;
}

int nvkVerteilerGeometrie::collectPnListe(std::vector<double>& list, const std::wstring& partsSet) const
{
    const auto& seam = nvkVerteilerSeams().collectPnListe;
    return seam ? seam(list, partsSet) : 0;
}

int nvkVerteilerGeometrie::collectDnListe(std::vector<double>& list, const std::wstring& partsSet, double pn,
                                          double largestDn) const
{
    const auto& seam = nvkVerteilerSeams().collectDnListe;
    return seam ? seam(list, partsSet, pn, largestDn) : 0;
}

bool nvkVerteilerGeometrie::messePassStueckStutzen(nvkVerteilerPassStutzen& record, nvkVerteilerAufbau& setUp,
                                                   nvkVerteilerStutzen& nozzle, nvkVerteilerEinbauteil* part,
                                                   double height, double extension, int searchFlag) const
{
    const auto& seam = nvkVerteilerSeams().messePassStueckStutzen;
    return seam ? seam(record, setUp, nozzle, part, height, extension, searchFlag) : false;
}

int nvkVerteilerGeometrie::messePassStueckBauteile(nvkVerteilerPassStutzen& record, nvkVerteilerAufbau& setUp,
                                                   nvkVerteilerStutzen& nozzle, nvkVerteilerEinbauteil& lower,
                                                   nvkVerteilerEinbauteil& upper, double spindleHeight,
                                                   int searchFlag) const
{
    const auto& seam = nvkVerteilerSeams().messePassStueckBauteile;
    return seam ? seam(record, setUp, nozzle, lower, upper, spindleHeight, searchFlag) : 0;
}
