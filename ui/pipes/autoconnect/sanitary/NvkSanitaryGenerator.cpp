// "GenPipesTw": connects selected sanitary fixtures (block references with pipe-system
// attributes, or network components with usage texts) to the nearest hot- and cold-water pipes.
// A fixture with several connections of one kind asks which to take.
#include <memory>
#include <set>
#include <string>


#include "AcDbAttribute.h"
#include "AcDbBlockReference.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "CDlgSanitaerAnbinden.h"
#include "CModuleResourceSwitch.h"
#include "FrameworkHelpers.h"
#include "GeometryConstants.h"
#include "NvkAnschluss.h"
#include "NvkKeyWordManager.h"
#include "NvkSanitaerAutoVerbinden.h"
#include "ViewUtil.h"
#include "acedSSGet.h"
#include "nvkConnectDialogSupport.h"
#include "nvkConnectionMarker.h"
#include "nvkDbNetComponent.h"
#include "nvkSanitaryCommands.h"
#include "nvkSetUcs.h"
#include "nvkStrUtil.h"
#include "nvkTubeplanModule.h"

namespace {

// Component ports below this DN are no water connection of the fixture.
constexpr double kLeastComponentDn = 30.0;

void toggleMarker(const AcGePoint3d& world)
{
    ads_point ucs;
    KoordtransWCS_UCS(world, ucs);
    drawConnectionMarker(AcGePoint3d(ucs[0], ucs[1], ucs[2]), 1, -1);
}

// Replaces every ">/" of the text by the replacement.
std::wstring replaceAll(std::wstring text, const std::wstring& what, const std::wstring& with)
{
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Which of several connections of one kind to take: its index, or -1 for none.
int chooseConnection(const NvkSanitaerAutoVerbinden& engine, const AcArray<PipeConnTypes::tAttrData>& candidates)
{
    if (candidates.isEmpty()) return -1;
    ViewUtil::centerTo(candidates.last().position, 0);
    const int count = candidates.length();
    for (int i = 0;;) {
        const PipeConnTypes::tAttrData& candidate = candidates[i];
        toggleMarker(candidate.position);
        std::wstring menu = nvkTubeplanText(L"\n<Anbinden>/Nicht anbinden: |CMD|<Anbinden|Anbinden><Nicht|Nicht>");
        const std::wstring key = engine.mediumKeyOfType(candidate.type);
        if (!key.empty())
            menu = replaceAll(menu, L">/",
                              L" " + FrameworkHelpers::DKeyToLKey(key, FrameworkHelpers::kMedium) + L">/");
        NvkKeyWordManager keywords(true);
        keywords.init(CString(menu.c_str()), false);
        acedInitGet(0, keywords.getKeyWordList().GetString());
        ads_point picked;
        const int result = acedGetPoint(nullptr, keywords.getPrompt().GetString(), picked);
        std::wstring word;
        if (result == RTKWORD) {
            wchar_t input[512] = {0};
            acedGetInput(input, 512);
            word = keywords.getInternalKeyWordFor(CString(input)).GetString();
        }
        toggleMarker(candidate.position);
        if (result == RTCAN) return -1;
        // Enter takes the offered default.
        if (result == RTNONE || word == L"Anbinden") return i;
        if (result == RTNORM) {
            i = (i + 1) % count;  // a picked point asks the next, after the last the first again
            continue;
        }
        if (++i == count) return -1;  // "Nicht" and anything else: the next one
    }
}

}  // namespace

void NvkSanitaerAutoVerbinden::genPipesTw()
{
    beginRun(false);

    if (acedSSGet(L"", nullptr, nullptr, nullptr, selectedIds) == RTCAN) return;
    tol = AcGeTol();
    tol.setEqualPoint(unitFactor * 0.1);
    tol.setEqualVector(kPi / 180.0);

    {
        CModuleResourceSwitch resources;
        CDlgSanitaerAnbinden dialog(nullptr);
        if (dialog.DoModal() != IDOK) return;
        bypassBelow = dialog.checkBypass != 0;
        flexWanted = flexInEffect = dialog.checkFlexible != 0;
        useWallDiscs = dialog.checkWallDiscs != 0;
        const bool loopThrough = dialog.checkLoopThrough != 0;
        loopThroughHot = loopThrough && (dialog.systemTypeIndex == 0 || dialog.systemTypeIndex == 2);
        loopThroughCold = loopThrough && (dialog.systemTypeIndex == 0 || dialog.systemTypeIndex == 1);
        bypassDepth = connectDialogs::digitsValue(dialog.depthText.GetString());
        prefDn = dialog.dnValue;
        prefDnHot = prefDnCold = prefDnFlow = prefDnReturn = static_cast<double>(prefDn);
    }

    analyseSelection();
    if (!fixtureIds.isEmpty()) collectLineParts();

    // Block-reference fixtures: hot water first, then cold water.
    for (const AcDbObjectId& fixture : fixtureIds) {
        const auto codes = blockTypes.find(fixture);
        if (codes == blockTypes.end()) continue;
        {
            AcDbObjectPointer<AcDbBlockReference> reference(fixture, AcDb::kForRead);
            if (reference.openStatus() != Acad::eOk) continue;
        }
        AcArray<PipeConnTypes::tAttrData> records;
        if (collectAttrData(fixture, codes->second, 0, records) <= 0) continue;
        AcArray<PipeConnTypes::tAttrData> taken;
        std::set<Adesk::Int32> done;
        for (Adesk::Int32 kind : {PipeConnTypes::kHotWater, PipeConnTypes::kColdWater}) {
            AcArray<PipeConnTypes::tAttrData> candidates;
            for (const PipeConnTypes::tAttrData& record : records)
                if (record.type == kind) candidates.append(record);
            const int chosen = candidates.length() == 1 ? 0 : chooseConnection(*this, candidates);
            if (chosen >= 0) taken.append(candidates[chosen]);
            for (const PipeConnTypes::tAttrData& record : taken) {
                if (!done.insert(record.type).second) continue;
                {
                    AcDbObjectPointer<AcDbAttribute> attribute(record.attributeId, AcDb::kForRead);
                    if (attribute.openStatus() != Acad::eOk) continue;
                }
                currentType = record.type;
                connPoint = record.position;
                currentPort = nvkPortRef();
                if (isPointFree(connPoint)) placeSanitaryTee();
            }
        }
    }

    // Network components: every own port whose usage names a water medium, from DN 30.
    for (const AcDbObjectId& componentId : componentIds) {
        struct Port {
            int index;
            AcGePoint3d position;
            std::wstring usage;
            double dn;
        };
        std::vector<Port> ports;
        {
            AcDbObjectPointer<nvkDbNetComponent> component(componentId, AcDb::kForRead);
            if (component.openStatus() != Acad::eOk) continue;
            for (int k = 0; k < component->anschlussAnzahl(false); ++k) {
                const NvkAnschluss* port = component->getAnschluss(k);
                if (port) ports.push_back({k, port->getPosition(), port->data().getVerwendung(), port->getDn()});
            }
        }
        for (const Port& port : ports) {
            const auto code = mediumCodes.find(nvkStrUtil::SubStrRightFromFirstOccurence(port.usage, L'_'));
            if (code == mediumCodes.end()) continue;
            const Adesk::Int32 type = code->second;
            if (type != PipeConnTypes::kWasteWater && type != PipeConnTypes::kColdWater &&
                type != PipeConnTypes::kHotWater)
                continue;
            if (port.dn < kLeastComponentDn) continue;
            currentType = type;
            connPoint = port.position;
            currentPort = nvkPortRef{componentId, port.index};
            portIndex = port.index;
            this->componentId = componentId;
            placeSanitaryTee();
        }
    }

    connectLoopThroughDiscs();
    if (!stopped) routeTeeGroups();
    // After a stop (a single wall disc that cannot be made, the hose-set choice that cannot be
    // shown) what was made stays, joined, and the report says so.
    finishRun();
}

void cmdGenPipesTw()
{
    NvkSanitaerAutoVerbinden engine;
    engine.genPipesTw();
}


