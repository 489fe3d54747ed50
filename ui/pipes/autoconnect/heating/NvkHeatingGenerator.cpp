// "GenPipesHz": connects selected radiators (block references with flow and return attributes
// and their two connection lines, or network components with calculation types) to the nearest
// flow and return pipes, without asking per connection.
#include <cmath>
#include <memory>
#include <string>
#include <vector>


#include "AcDbAttribute.h"
#include "AcDbBlockReference.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "CDlgHeizungAnbinden.h"
#include "CModuleResourceSwitch.h"
#include "GeometryConstants.h"
#include "NvkAnschluss.h"
#include "NvkSanitaerAutoVerbinden.h"
#include "acedSSGet.h"
#include "nvkConnectDialogSupport.h"
#include "nvkDbNetComponent.h"
#include "nvkHeatingCommands.h"
#include "nvkStrUtil.h"

namespace {

// How far in front of a sideways component connection the leg ends (flow, return).
constexpr double kFlowOffset = 150.0;
constexpr double kReturnOffset = 100.0;

// Whether the block reference's first attribute opens (a radiator whose first attribute does not
// is left alone).
bool firstAttributeOpens(AcDbObjectId fixture)
{
    // The smart pointer keeps the block open for read while its attributes are walked and closes
    // it on every return. A block without attributes gives false, just like one whose first
    // attribute is held open for write elsewhere.
    AcDbObjectPointer<AcDbBlockReference> reference(fixture, AcDb::kForRead);
    if (reference.openStatus() != Acad::eOk) return false;
    std::unique_ptr<AcDbObjectIterator> attributes(reference->attributeIterator());
    if (!attributes || attributes->done()) return false;
    AcDbObjectPointer<AcDbAttribute> first(attributes->objectId(), AcDb::kForRead);
    return first.openStatus() == Acad::eOk;
}

// A strict test: the angle to the Z axis must be 90 degrees to within 1e-6, whichever way the
// vector points. A slope of 1 in 1000 (about 89.94 degrees) already counts as not level.
bool isHorizontal(const AcGeVector3d& v)
{
    const double angle = v.angleTo(AcGeVector3d::kZAxis) * 180.0 / kPi;
    return std::fabs(angle - 90.0) < 1e-6;
}

}  // namespace

// Settings, current connection and results pass through engine members, so the order matters:
// selection, dialog values, tees for blocks, tees for components, then the legs. Cancelling the
// selection or the dialog returns before any tee is placed.
void NvkSanitaerAutoVerbinden::genPipesHz()
{
    beginRun(true);

    if (acedSSGet(L"", nullptr, nullptr, nullptr, selectedIds) == RTCAN) return;
    tol = AcGeTol();
    // With a unitFactor of 1, points up to 0.7 apart count as one. The vector tolerance below is
    // one degree in radians, about 0.01745.
    tol.setEqualPoint(unitFactor * 0.7);
    tol.setEqualVector(kPi / 180.0);
    {
        CModuleResourceSwitch resources;
        CDlgHeizungAnbinden dialog(nullptr);
        if (dialog.DoModal() != IDOK) return;
        bypassDepth = connectDialogs::digitsValue(dialog.bypassText.GetString());
        sideDistance = dialog.checkSideDistance != 0;
        sideDistanceValue = connectDialogs::digitsValue(dialog.sideDistanceText.GetString());
        // heatingHeightBend asks for both the flag and a depth above zero, so a depth of 0 has the
        // same effect as leaving the option off.
        if (dialog.checkUnderPlaster) {
            underPlaster = true;
            underPlasterDepth = connectDialogs::digitsValue(dialog.underPlasterText.GetString());
        } else {
            underPlasterDepth = 0.0;
        }
        prefDn = dialog.dnValue;
        // Blocks are connected at these dialog sizes. The component loop overwrites the flow and
        // return sizes port by port without restoring them, so it has to run after the block loop.
        prefDnFlow = prefDnReturn = prefDnHot = prefDnCold = static_cast<double>(prefDn);
        bypassBelow = dialog.checkBypass != 0;
        flexWanted = flexInEffect = dialog.checkFlexible != 0;
    }

    analyseSelection();
    if (!fixtureIds.isEmpty()) collectLineParts();

    for (const AcDbObjectId& fixture : fixtureIds) {
        const auto codes = blockTypes.find(fixture);
        if (codes == blockTypes.end()) continue;
        bool horizontal = false;
        {
            AcDbObjectPointer<AcDbBlockReference> reference(fixture, AcDb::kForRead);
            if (reference.openStatus() != Acad::eOk) continue;
            AcDbVoidPtrArray parts;
            // Exploding hands over newly created entities that belong to the caller, hence the
            // delete below for each one, line or not.
            reference->explode(parts);
            std::vector<AcGeLineSeg3d> lines;
            for (void* p : parts) {
                auto* entity = static_cast<AcDbEntity*>(p);
                if (const AcDbLine* line = AcDbLine::cast(entity))
                    if (lines.size() < 2) lines.emplace_back(line->startPoint(), line->endPoint());
                delete entity;
            }
            // A block with fewer than two lines gives what it has and no horizontal flag.
            for (const AcGeLineSeg3d& line : lines) blockLines.append(line);
            // Both lines must be level. Without this flag heatingHeightBend makes no bend, however
            // large the height step is.
            horizontal = lines.size() == 2 && isHorizontal(lines[0].endPoint() - lines[0].startPoint()) &&
                         isHorizontal(lines[1].endPoint() - lines[1].startPoint());
        }
        AcArray<PipeConnTypes::tAttrData> records;
        if (collectAttrData(fixture, codes->second, 0, records) <= 0) continue;
        for (const PipeConnTypes::tAttrData& record : records) {
            if (!firstAttributeOpens(fixture)) continue;
            currentType = record.type;
            connPoint = record.position;
            currentPort = nvkPortRef();
            if (isPointFree(connPoint)) placeHeatingTee(horizontal);
        }
    }

    for (const AcDbObjectId& id : componentIds) {
        struct Port {
            int index;
            AcGePoint3d position;
            AcGeVector3d normal;
            std::wstring kind;
            double dn;
        };
        // Values are copied because the port pointers belong to the component, which is closed at
        // the end of the next scope, before tees are placed.
        std::vector<Port> ports;
        {
            AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForRead);
            if (component.openStatus() != Acad::eOk) continue;
            for (int k = 0; k < component->anschlussAnzahl(false); ++k) {
                const NvkAnschluss* port = component->getAnschluss(k);
                if (port && port->isFree())
                    ports.push_back(
                        {k, port->getPosition(), port->getNormal(), port->data().getBerechnungsTyp(), port->getDn()});
            }
        }
        for (const Port& port : ports) {
            // A calculation type such as Heizung_VL is looked up by what follows its first
            // underscore, here VL.
            const auto code = mediumCodes.find(nvkStrUtil::SubStrRightFromFirstOccurence(port.kind, L'_'));
            const Adesk::Int32 type = code == mediumCodes.end() ? 0 : code->second;
            if (type != PipeConnTypes::kFlow && type != PipeConnTypes::kReturn) continue;
            currentType = type;
            connPoint = port.position;
            const bool sideways = isHorizontal(port.normal);
            // A flow port at y = 900 facing -Y moves the leg's end to y = 750, a return port to y
            // = 800. The real port position stays reachable through currentPort, from which
            // heatingTeeParts bridges the distance when there is a height bend.
            if (sideways) connPoint += port.normal * (type == PipeConnTypes::kFlow ? kFlowOffset : kReturnOffset);
            (type == PipeConnTypes::kFlow ? prefDnFlow : prefDnReturn) = port.dn;
            currentPort = nvkPortRef{id, port.index};
            portIndex = port.index;
            componentId = id;
            placeHeatingTee(sideways);
        }
    }

    // Routing waits until both loops have placed their tees.
    routeTeeGroups();
    finishRun();
}

void cmdGenPipesHz()
{
    // A fresh engine for each command, so no member state carries over from an earlier run.
    NvkSanitaerAutoVerbinden engine;
    engine.genPipesHz();
}


