// The module-layout check of the corner unit: modules that leave no room for the frame are
// moved on the planner's answer (the driver then collects again) or left out.
#include "CEwKonstruktion.h"

#include <cmath>
#include <cwchar>

#include "AcDbBlockReference.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "CDialog.h"
#include "CEcke.h"
#include "MarkerArrow.h"
#include "WashplanModule.h"
#include "WinMessageBox.h"
#include "advMessageBox.h"

namespace {

const AcGeVector3d kUp = AcGeVector3d::kZAxis;
const wchar_t* const kCaption = L"Frambox-Konstruktion";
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
    wchar_t text[1024];
    std::swprintf(text, 1024, washplanText(key).c_str(), amount);
    return text;
}

bool askYesNoMfc(const std::wstring& text)
{
    return AfxMessageBox(text.c_str(), MB_YESNO) == IDYES;
}

bool askYesNoSystem(const std::wstring& text)
{
    return MessageBoxW(nullptr, text.c_str(), washplanText(kCaption).c_str(), MB_YESNO | MB_ICONWARNING) == IDYES;
}

int askNumbered(const std::wstring& text, const wchar_t* caption)
{
    const int answer = advMessageBox(text.c_str(), L"1;2;3", 32, caption);
    return answer == 0 || answer == 1 ? answer : 2;
}

AcGePoint3d insertionOf(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbBlockReference> block(id, AcDb::kForRead);
    return block.openStatus() == Acad::eOk ? block->position() : AcGePoint3d::kOrigin;
}

}  // namespace

bool CEwKonstruktion::isLow() const
{
    // Heights count from the unit's base, wherever the unit stands.
    const double height = topCorners[2].z - baseCorners[2].z;
    return height < 1200.0 || std::fabs(height - 1200.0) <= 1.0;
}

bool CEwKonstruktion::moveModule(const CIwBlocker& module, const AcGeVector3d& offset, bool withGroups)
{
    const AcGePoint3d now = insertionOf(module.id);
    const AcGePoint3d next = now + offset;
    for (const auto& [id, held] : heldPositions) {
        if (id != module.id || held.distanceTo(next) > 1.0) continue;
        AfxMessageBox(washplanText(L"Das Modul passt nicht in die Eckkonstruktion und wird nicht berücksichtigt.").c_str(),
                      MB_ICONWARNING);
        return false;
    }
    heldPositions.emplace_back(module.id, now);
    moveEntityWithGroups(module.id, offset, withGroups);
    return true;
}

bool CEwKonstruktion::check()
{
    const double cl = cladding();
    double mt = topCorners[2].z - baseCorners[2].z - 105.0;
    if (!atStoreyHeight()) mt -= cl;
    acedRedraw(nullptr, 1);
    for (int side : {2, 1, 0}) {
        if (sideModules[side].empty()) continue;
        const double u0 = getSideEndOffset(side, 0);
        const double u1 = sideLength(side) - getSideEndOffset(side, 1);
        if (!checkModule(sideStartBase(side), sideAxes[side].direction, u0, u1, mt, sideModules[side])) return false;
    }
    acedRedraw(nullptr, 1);
    return true;
}

bool CEwKonstruktion::checkModule(const AcGePoint3d& S, const AcGeVector3d& D, double u0, double u1, double mt,
                                  std::vector<CIwBlocker>& modules)
{
    acedRedraw(nullptr, 1);
    if (modules.empty()) return true;
    const bool low = isLow();
    const double base = baseCorners[2].z;
    // A move that would bring a module back where it stood leaves it out instead.
    auto moveOrDrop = [&](std::size_t& i, const AcGeVector3d& offset, bool withGroups) {
        if (moveModule(modules[i], offset, withGroups)) return true;
        modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(i));
        return false;
    };

    for (std::size_t i = 0; i < modules.size();) {
        const CIwBlocker& m = modules[i];
        const bool holder = (m.flags & CIwBlocker::kHolderStart) != 0;
        const double e = !low && holder ? m.x0 - u0 - 145.0 : m.x0 - u0 - 40.0;
        if (e < 0.0 && std::fabs(e) > 1.0) {
            drawMarkerArrow(S, 1, 2, 5);
            if (askYesNoMfc(withAmount(L"Das Modul liegt %.0f mm links außerhalb der Installationswand.\nSoll die Lage "
                                       L"des Moduls automatisch korrigiert werden?",
                                       -e))) {
                if (moveOrDrop(i, D * -e, true)) return false;
                continue;
            }
            modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (low && holder && e > 1.0 && e < 104.0) {
            drawMarkerArrow(S, 1, 2, 5);
            const int answer = askNumbered(washplanText(kNearCornerStart), kCaption);
            if (answer == 2) {
                modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (moveOrDrop(i, answer == 0 ? D * -e : D * (105.0 - e), true)) return false;
            continue;
        }
        ++i;
    }

    for (std::size_t i = 0; i < modules.size();) {
        const CIwBlocker& m = modules[i];
        const bool holder = (m.flags & CIwBlocker::kHolderEnd) != 0;
        const double e = !low && holder ? u1 - 105.0 - (m.x1 + 40.0) : u1 - (m.x1 + 40.0);
        if (e < 0.0 && std::fabs(e) > 1.0) {
            drawMarkerArrow(S + D * u1, 1, 2, 5);
            if (askYesNoSystem(withAmount(L"Das Modul liegt %.0f mm rechts außerhalb der Installationswand.\nSoll die "
                                          L"Lage des Moduls automatisch korrigiert werden?",
                                          -e))) {
                if (moveOrDrop(i, D * e, true)) return false;
                continue;
            }
            modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (low && holder && e > 1.0 && e < 104.0) {
            drawMarkerArrow(S + D * u1, 1, 2, 5);
            const int answer = askNumbered(washplanText(kNearCornerEnd), kCaption);
            if (answer == 2) {
                modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (moveOrDrop(i, answer == 0 ? D * e : D * -(105.0 - e), true)) return false;
            continue;
        }
        ++i;
    }

    for (std::size_t i = 0; i < modules.size();) {
        const CIwBlocker& m = modules[i];
        const AcGePoint3d middle = S + D * ((m.x0 + m.x1) / 2.0);
        const double top = m.zTop - base, bottom = m.zBottom - base;
        const double t = mt - top;
        if (t < 0.0 && std::fabs(t) > 1.0) {
            drawMarkerArrow(middle, 1, 2, 5);
            if (bottom + t < 105.0 && 105.0 - (bottom + t) > 1e-10) {
                AfxMessageBox(withAmount(L"Die Vorwandhöhe ist für dieses Modul %.0f mm zu niedrig.\nDas Modul lässt "
                                         L"sich auch nicht tief genug versetzen.\n\nBitte korrigieren Sie die "
                                         L"Vorwandgeometrie.",
                                         std::fabs(t))
                                  .c_str(),
                              MB_ICONWARNING);
                modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            const int answer = askNumbered(withAmount(L"Die Vorwandhöhe ist für dieses Modul %.0f mm zu niedrig.\nWählen "
                                                      L"Sie die Vorgehensweise zur Korrektur:\n\nDas Modul ...\n1) ... "
                                                      L"inkl. Keramik passend nach unten versetzen.\n2) ... ohne Keramik "
                                                      L"passend nach unten versetzen.\n3) ... nicht berücksichtigen.",
                                                      std::fabs(t)),
                                           L"");
            if (answer == 2) {
                modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (moveOrDrop(i, kUp * -std::fabs(t), answer == 0)) return false;
            continue;
        }
        const double h = bottom - 105.0;
        if (h < 0.0 && std::fabs(h) > 1e-10) {
            drawMarkerArrow(middle, 1, 2, 5);
            if (t + h < 0.0 && std::fabs(t + h) > 1.0) {
                MessageBoxW(nullptr,
                            withAmount(L"Das Modul sitzt %.0f mm zu niedrig in der Installationswand.\nEs lässt sich "
                                       L"auch nicht hoch genug versetzen.\n\nBitte korrigieren Sie die Vorwandgeometrie.",
                                       std::fabs(h))
                                .c_str(),
                            washplanText(kCaption).c_str(), MB_OK | MB_ICONWARNING);
                modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            const int answer = askNumbered(withAmount(L"Das Modul sitzt %.0f mm zu niedrig in der Installationswand.\n"
                                                      L"Wählen Sie die Vorgehensweise zur Korrektur:\n\nDas Modul ...\n1) "
                                                      L"... inkl. Keramik passend nach oben versetzen.\n2) ... ohne "
                                                      L"Keramik passend nach oben versetzen.\n3) ... nicht berücksichtigen.",
                                                      std::fabs(h)),
                                           kCaption);
            if (answer == 2) {
                modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (moveOrDrop(i, kUp * std::fabs(h), answer == 0)) return false;
            continue;
        }
        ++i;
    }
    return true;
}
