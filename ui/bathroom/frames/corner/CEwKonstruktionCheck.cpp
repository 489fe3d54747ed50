// The module-layout check of the corner unit: modules that leave no room for the frame are
// moved on the planner's answer (the driver then collects again) or left out.
#include "CEwKonstruktion.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <utility>

#include "AcDbBlockReference.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "CEcke.h"
#include "MarkerArrow.h"
#include "WashplanModule.h"
#include "sformat.h"

namespace {

const AcGeVector3d kUp = AcGeVector3d::kZAxis;
// Room along a side (mm): a module keeps 40 from the corner vertical, 145 in all from a holding
// profile in a unit that is not low (105 more).
constexpr double kCornerClearance = 40.0;
constexpr double kHolderRoom = 105.0;
constexpr double kHolderClearance = 145.0;
// The floor and top rail bands a module keeps out of (mm).
constexpr double kRailBand = 105.0;
// Differences up to this (mm) need no correction.
constexpr double kMoveTolerance = 1.0;
// A unit up to this high (mm) is low: its corner verticals can hold modules.
constexpr double kLowUnitHeight = 1200.0;
const wchar_t* const kCaption = L"Frambox-Konstruktion";
const wchar_t* const kNumbered = L"1;2;3";
const wchar_t* const kNearCornerStart =
    L"Das Modul liegt links zu nah im Bereich des Eckprofils.\n\nSoll das Modul... \n1) ...so verschoben werden, "
    L"dass es das Eckprofil mitnutzt? *)\n2) ...weit genug vom Eckprofil weggeschoben werden?\n3) ...nicht "
    L"berücksichtigt werden?\n\n \n *) Hinweis: bei mehrseitiger Belegung einer Eckkonstruktion kann ein "
    L"Eckprofil\nnur von einer Seite als Modulhalterung verwendet werden!";
const wchar_t* const kNearCornerEnd =
    L"Das Modul liegt rechts zu nah im Bereich des Eckprofils.\n\nSoll das Modul... \n1) ...so verschoben werden, "
    L"dass es das Eckprofil mitnutzt? *)\n2) ...weit genug vom Eckprofil weggeschoben werden?\n3) ...nicht "
    L"berücksichtigt werden?\n\n \n *) Hinweis: bei mehrseitiger Belegung einer Eckkonstruktion kann ein "
    L"Eckprofil\nnur von einer Seite als Modulhalterung verwendet werden!";

// The translated text with the amount put in for its "%.0f".
std::wstring withAmount(const wchar_t* key, double amount)
{
    return sformat(washplanText(key).c_str(), amount);
}

FrameMessage message(FrameMessage::Box box, FrameMessage::Icon icon, std::wstring text, std::wstring caption = {})
{
    FrameMessage m;
    m.box = box;
    m.icon = icon;
    m.text = std::move(text);
    m.caption = std::move(caption);
    return m;
}

// The numbered answers of a corner question: 0 to 2, anything else taken as the last.
int numberedAnswer(int answer)
{
    return answer == 0 || answer == 1 ? answer : 2;
}

AcGePoint3d insertionOf(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbBlockReference> block(id, AcDb::kForRead);
    return block.openStatus() == Acad::eOk ? block->position() : AcGePoint3d::kOrigin;
}

bool sameLayout(const std::vector<AcGePoint3d>& a, const std::vector<AcGePoint3d>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].distanceTo(b[k]) > 1.0) return false;
    return true;
}

}  // namespace

bool CEwKonstruktion::isLow() const
{
    // Heights count from the unit's base, wherever the unit stands.
    const double height = topCorners[2].z - baseCorners[2].z;
    return height < kLowUnitHeight || std::fabs(height - kLowUnitHeight) <= kMoveTolerance;
}

bool CEwKonstruktion::moveModule(const CIwBlocker& module, const AcGeVector3d& offset, bool withGroups)
{
    std::vector<AcDbObjectId> modules = collectedModules;
    if (std::find(modules.begin(), modules.end(), module.id) == modules.end()) modules.push_back(module.id);
    auto layoutNow = [&modules] {
        std::vector<AcGePoint3d> layout;
        for (const AcDbObjectId& id : modules) layout.push_back(insertionOf(id));
        return layout;
    };
    auto held = [this](const std::vector<AcGePoint3d>& layout) {
        return std::any_of(moduleLayouts.begin(), moduleLayouts.end(),
                           [&](const std::vector<AcGePoint3d>& seen) { return sameLayout(seen, layout); });
    };
    const std::vector<AcGePoint3d> before = layoutNow();
    if (!held(before)) moduleLayouts.push_back(before);
    moveEntityWithGroups(module.id, offset, withGroups);
    if (!held(layoutNow())) return true;
    moveEntityWithGroups(module.id, -offset, withGroups);
    tell(message(FrameMessage::Box::kApplication, FrameMessage::Icon::kWarning,
                 washplanText(L"Das Modul passt nicht in die Eckkonstruktion und wird nicht berücksichtigt.")));
    return false;
}

// The room one side leaves its modules: positions along the side from its start corner in its
// direction, usable from the usable start to the usable end, module tops up to the maximum top
// over the unit's base.
struct CEwKonstruktion::SideRoom {
    AcGePoint3d start;
    AcGeVector3d direction;
    double usableStart = 0.0, usableEnd = 0.0, maximumTop = 0.0;
    bool low = false;
    double base = 0.0;
};

bool CEwKonstruktion::check()
{
    // A unit that gets no frame has no room to judge its modules by.
    if (noTriangle || tooLow) return true;
    const double claddingThickness = cladding();
    double maximumTop = topCorners[2].z - baseCorners[2].z - kRailBand;
    if (!atStoreyHeight()) maximumTop -= claddingThickness;
    acedRedraw(nullptr, 1);
    for (int side : {2, 1, 0}) {
        if (sideModules[side].empty()) continue;
        const double usableStart = getSideEndOffset(side, 0);
        const double usableEnd = sideLength(side) - getSideEndOffset(side, 1);
        if (!checkModule(sideStartBase(side), sideAxes[side].direction, usableStart, usableEnd, maximumTop,
                         sideModules[side]))
            return false;
    }
    acedRedraw(nullptr, 1);
    return true;
}

bool CEwKonstruktion::checkModule(const AcGePoint3d& start, const AcGeVector3d& direction, double usableStart,
                                  double usableEnd, double maximumTop, std::vector<CIwBlocker>& modules)
{
    acedRedraw(nullptr, 1);
    if (modules.empty()) return true;
    const SideRoom side{start, direction, usableStart, usableEnd, maximumTop, isLow(), baseCorners[2].z};
    // Three rounds: the start side, the end side and the height of each module. A move ends the
    // check: the driver collects again and asks anew.
    if (!checkRound(side, modules, &CEwKonstruktion::checkModuleStart)) return false;
    if (!checkRound(side, modules, &CEwKonstruktion::checkModuleEnd)) return false;
    return checkRound(side, modules, &CEwKonstruktion::checkModuleHeight);
}

bool CEwKonstruktion::checkRound(const SideRoom& side, std::vector<CIwBlocker>& modules, ModuleTest test)
{
    for (std::size_t index = 0; index < modules.size();) {
        const ModuleCheck outcome = (this->*test)(side, modules[index]);
        if (outcome == ModuleCheck::kMoved) return false;
        if (outcome == ModuleCheck::kLeftOut) {
            modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        ++index;
    }
    return true;
}

// A move that would bring a module back where it stood leaves it out instead.
CEwKonstruktion::ModuleCheck CEwKonstruktion::moveOrLeaveOut(const CIwBlocker& module, const AcGeVector3d& offset,
                                                             bool withGroups)
{
    return moveModule(module, offset, withGroups) ? ModuleCheck::kMoved : ModuleCheck::kLeftOut;
}

// Round 1: the module's start keeps clear of the corner vertical, and of its holder in a unit
// that is not low.
CEwKonstruktion::ModuleCheck CEwKonstruktion::checkModuleStart(const SideRoom& side, const CIwBlocker& module)
{
    const bool holder = (module.flags & CIwBlocker::kHolderStart) != 0;
    const double room = !side.low && holder ? module.x0 - side.usableStart - kHolderClearance
                                            : module.x0 - side.usableStart - kCornerClearance;
    if (room < 0.0 && std::fabs(room) > kMoveTolerance) {
        drawMarkerArrow(side.start, 1, 2, 5);
        if (!askYesNo(message(FrameMessage::Box::kApplication, FrameMessage::Icon::kNone,
                              withAmount(L"Das Modul liegt %.0f mm links außerhalb der Installationswand.\nSoll die "
                                         L"Lage des Moduls automatisch korrigiert werden?",
                                         -room))))
            return ModuleCheck::kLeftOut;
        return moveOrLeaveOut(module, side.direction * -room, true);
    }
    if (side.low && holder && room > kMoveTolerance && room < kHolderRoom - kMoveTolerance) {
        drawMarkerArrow(side.start, 1, 2, 5);
        const int answer = numberedAnswer(askNumbered(washplanText(kNearCornerStart), kNumbered, kCaption));
        if (answer == 2) return ModuleCheck::kLeftOut;
        // Answer 1 lets the corner vertical hold the module, answer 2 keeps room for a holder.
        return moveOrLeaveOut(module, answer == 0 ? side.direction * -room : side.direction * (kHolderRoom - room),
                              true);
    }
    return ModuleCheck::kStays;
}

// Round 2: the module's end keeps clear of the corner vertical, and of its holder in a unit
// that is not low.
CEwKonstruktion::ModuleCheck CEwKonstruktion::checkModuleEnd(const SideRoom& side, const CIwBlocker& module)
{
    const bool holder = (module.flags & CIwBlocker::kHolderEnd) != 0;
    const double room = !side.low && holder ? side.usableEnd - kHolderRoom - (module.x1 + kCornerClearance)
                                            : side.usableEnd - (module.x1 + kCornerClearance);
    const AcGePoint3d usableEndPoint = side.start + side.direction * side.usableEnd;
    if (room < 0.0 && std::fabs(room) > kMoveTolerance) {
        drawMarkerArrow(usableEndPoint, 1, 2, 5);
        if (!askYesNo(message(FrameMessage::Box::kSystem, FrameMessage::Icon::kWarning,
                              withAmount(L"Das Modul liegt %.0f mm rechts außerhalb der Installationswand.\nSoll die "
                                         L"Lage des Moduls automatisch korrigiert werden?",
                                         -room),
                              washplanText(kCaption))))
            return ModuleCheck::kLeftOut;
        return moveOrLeaveOut(module, side.direction * room, true);
    }
    if (side.low && holder && room > kMoveTolerance && room < kHolderRoom - kMoveTolerance) {
        drawMarkerArrow(usableEndPoint, 1, 2, 5);
        const int answer = numberedAnswer(askNumbered(washplanText(kNearCornerEnd), kNumbered, kCaption));
        if (answer == 2) return ModuleCheck::kLeftOut;
        return moveOrLeaveOut(module, answer == 0 ? side.direction * room : side.direction * -(kHolderRoom - room),
                              true);
    }
    return ModuleCheck::kStays;
}

// Round 3: the module's top stays under the top rail band and its lower edge over the floor
// rail band; a module that cannot be moved far enough is reported and left out.
CEwKonstruktion::ModuleCheck CEwKonstruktion::checkModuleHeight(const SideRoom& side, const CIwBlocker& module)
{
    const AcGePoint3d middle = side.start + side.direction * ((module.x0 + module.x1) / 2.0);
    const double top = module.zTop - side.base, bottom = module.zBottom - side.base;
    const double roomAbove = side.maximumTop - top;
    if (roomAbove < 0.0 && std::fabs(roomAbove) > kMoveTolerance) {
        drawMarkerArrow(middle, 1, 2, 5);
        if (bottom + roomAbove < kRailBand && kRailBand - (bottom + roomAbove) > 1e-10) {
            tell(message(FrameMessage::Box::kApplication, FrameMessage::Icon::kWarning,
                         withAmount(L"Die Vorwandhöhe ist für dieses Modul %.0f mm zu niedrig.\nDas Modul lässt "
                                    L"sich auch nicht tief genug versetzen.\n\nBitte korrigieren Sie die "
                                    L"Vorwandgeometrie.",
                                    std::fabs(roomAbove))));
            return ModuleCheck::kLeftOut;
        }
        const int answer =
            numberedAnswer(askNumbered(withAmount(L"Die Vorwandhöhe ist für dieses Modul %.0f mm zu niedrig.\nWählen "
                                                  L"Sie die Vorgehensweise zur Korrektur:\n\nDas Modul ...\n1) ... "
                                                  L"inkl. Keramik passend nach unten versetzen.\n2) ... ohne Keramik "
                                                  L"passend nach unten versetzen.\n3) ... nicht berücksichtigen.",
                                                  std::fabs(roomAbove)),
                                       kNumbered, L""));
        if (answer == 2) return ModuleCheck::kLeftOut;
        // Answer 1 moves the ceramics grouped with the module along, answer 2 the module alone.
        return moveOrLeaveOut(module, kUp * -std::fabs(roomAbove), answer == 0);
    }
    const double roomBelow = bottom - kRailBand;
    if (roomBelow < 0.0 && std::fabs(roomBelow) > 1e-10) {
        drawMarkerArrow(middle, 1, 2, 5);
        if (roomAbove + roomBelow < 0.0 && std::fabs(roomAbove + roomBelow) > kMoveTolerance) {
            tell(message(FrameMessage::Box::kSystem, FrameMessage::Icon::kWarning,
                         withAmount(L"Das Modul sitzt %.0f mm zu niedrig in der Installationswand.\nEs lässt sich "
                                    L"auch nicht hoch genug versetzen.\n\nBitte korrigieren Sie die Vorwandgeometrie.",
                                    std::fabs(roomBelow)),
                         washplanText(kCaption)));
            return ModuleCheck::kLeftOut;
        }
        const int answer =
            numberedAnswer(askNumbered(withAmount(L"Das Modul sitzt %.0f mm zu niedrig in der Installationswand.\n"
                                                  L"Wählen Sie die Vorgehensweise zur Korrektur:\n\nDas Modul ...\n1) "
                                                  L"... inkl. Keramik passend nach oben versetzen.\n2) ... ohne "
                                                  L"Keramik passend nach oben versetzen.\n3) ... nicht berücksichtigen.",
                                                  std::fabs(roomBelow)),
                                       kNumbered, kCaption));
        if (answer == 2) return ModuleCheck::kLeftOut;
        return moveOrLeaveOut(module, kUp * std::fabs(roomBelow), answer == 0);
    }
    return ModuleCheck::kStays;
}
