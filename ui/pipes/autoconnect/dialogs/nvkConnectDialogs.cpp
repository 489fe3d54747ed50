/*
 * Makes three connection dialogs available as commands and prints what was chosen in them.
 * Attaching registers the dialog templates and then the commands; each command calls its run
 * function, which shows the dialog modally and reads its public fields afterwards. The dialog
 * objects live on the stack of the run function, so their values are gone once it returns, apart
 * from the printed lines.
 */
#include "nvkConnectDialogs.h"

#include "AcEdCommandStack.h"
#include "CDlgHeizungAnbinden.h"
#include "CDlgSanitaerAnbinden.h"
#include "CModuleResourceSwitch.h"
#include "DlgFlexrohrAuswahl.h"
#include "HostLog.h"
#include "nvkConnectDialogSupport.h"
#include "nvkPartsSetsManager.h"

namespace {

// Adding and removing use the same group name, which lets the detach drop the three commands in
// one call.
constexpr wchar_t kGroup[] = L"NORVAK-3D-ANBINDEN-DIALOGE";

const wchar_t* yesNo(int value)
{
    return value ? L"ja" : L"nein";
}

// Command functions return nothing, so these wrappers drop the modal result that the run functions
// answer to other callers.
void sanitaryCommand()
{
    runSanitaryConnectionDialog();
}

void radiatorCommand()
{
    runRadiatorConnectionDialog();
}

void hoseSetCommand()
{
    runHoseSetDialog();
}

}  // namespace

void nvkConnectDialogsAttach(HINSTANCE module)
{
    // The templates come first, so that a command finds its dialog's template as soon as it can be
    // called.
    for (const DlgTemplate& t :
         {sanitaryConnectionDialogTemplate(), radiatorConnectionDialogTemplate(), hoseSetDialogTemplate()})
        mfcRegisterDialogTemplate(t, module);
    (void)acedRegCmds->addCommand(kGroup, L"tpSanitaerAnbinden", L"tpSanitaerAnbinden", 0, &sanitaryCommand);
    (void)acedRegCmds->addCommand(kGroup, L"tpHeizungAnbinden", L"tpHeizungAnbinden", 0, &radiatorCommand);
    (void)acedRegCmds->addCommand(kGroup, L"tpFlexrohrAuswahl", L"tpFlexrohrAuswahl", 0, &hoseSetCommand);
}

void nvkConnectDialogsDetach()
{
    acedRegCmds->removeGroup(kGroup);
}

int runSanitaryConnectionDialog()
{
    // Declared before the dialog and thus destroyed after it: the resource switch spans the
    // dialog's whole life, including its construction.
    CModuleResourceSwitch resources;
    CDlgSanitaerAnbinden dialog(nullptr);
    const INT_PTR result = dialog.DoModal();
    if (result != IDOK) {
        acutPrintf(L"\nSanitärobjekte anbinden: abgebrochen.\n");
        return static_cast<int>(result);
    }
    static const wchar_t* const kSystems[] = {L"Alle", L"Kaltwasser", L"Warmwasser"};
    // An index outside 0 to 2 falls back to "Alle", which keeps the array access below in bounds.
    const int system = dialog.systemTypeIndex >= 0 && dialog.systemTypeIndex < 3 ? dialog.systemTypeIndex : 0;
    acutPrintf(L"\nSanitärobjekte anbinden:\n");
    acutPrintf(L"  Flexibel anbinden = %ls\n", yesNo(dialog.checkFlexible));
    acutPrintf(L"  Umgehung darunter = %ls\n", yesNo(dialog.checkBypass));
    acutPrintf(L"  Tiefe = %d mm\n", connectDialogs::digitsValue(dialog.depthText.GetString()));
    acutPrintf(L"  Wandscheiben = %ls\n", yesNo(dialog.checkWallDiscs));
    acutPrintf(L"  durchschleifend = %ls (%ls)\n", yesNo(dialog.checkLoopThrough), kSystems[system]);
    acutPrintf(L"  Anschlussnennweite = DN %d\n", dialog.dnValue);
    return static_cast<int>(result);
}

int runRadiatorConnectionDialog()
{
    CModuleResourceSwitch resources;
    CDlgHeizungAnbinden dialog(nullptr);
    const INT_PTR result = dialog.DoModal();
    if (result != IDOK) {
        acutPrintf(L"\nHeizkörper anbinden: abgebrochen.\n");
        return static_cast<int>(result);
    }
    acutPrintf(L"\nHeizkörper anbinden:\n");
    acutPrintf(L"  Flexibel anbinden = %ls\n", yesNo(dialog.checkFlexible));
    // The depth counts only with the option on.
    acutPrintf(L"  Unterputz Eindringtiefe = %d mm\n",
               dialog.checkUnderPlaster ? connectDialogs::digitsValue(dialog.underPlasterText.GetString()) : 0);
    // The two distances are printed even with their option off; the yes or no beside them tells
    // whether they count.
    acutPrintf(L"  Umgehung darunter = %ls, Abstand %d mm\n", yesNo(dialog.checkBypass),
               connectDialogs::digitsValue(dialog.bypassText.GetString()));
    acutPrintf(L"  Seitlicher Abstand = %ls, %d mm\n", yesNo(dialog.checkSideDistance),
               connectDialogs::digitsValue(dialog.sideDistanceText.GetString()));
    acutPrintf(L"  Anschlussnennweite = DN %d\n", dialog.dnValue);
    return static_cast<int>(result);
}

// Prints the set's name after OK and after Cancel alike. No test of the result is needed for the
// name, because the dialog's OnCancel clears the id and "(keins)" is printed.
int runHoseSetDialog()
{
    CModuleResourceSwitch resources;
    DlgFlexrohrAuswahl dialog(nullptr);
    const INT_PTR result = dialog.DoModal();
    const std::wstring name = dialog.chosenPartsSetId.isNull()
                                  ? std::wstring(L"(keins)")
                                  : nvkPartsSetsManager::instance()->partsSetName(dialog.chosenPartsSetId);
    acutPrintf(L"\nFlexrohr Auswahl%ls:\n  Flexrohr = %ls\n", result == IDOK ? L"" : L" abgebrochen", name.c_str());
    return static_cast<int>(result);
}
