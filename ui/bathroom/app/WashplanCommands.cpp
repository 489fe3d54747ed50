/*
 * Holds the module's commands in one constant table, which both registration and outside readers
 * use. A new command needs a row here and a higher kWashplanCommandCount: too many rows do not
 * compile, but too few do, and leave rows with a null name and handler at the end.
 */
#include "WashplanCommands.h"

#include "AssemblyCommands.h"
#include "CDlgCatalogOptions.h"
#include "ComponentInsertion.h"
#include "CSaegeliste.h"
#include "CVorwandDlg.h"
#include "FrameCommands.h"
#include "FrameConstruction.h"
#include "MontageLayouts.h"
#include "ProfileNumbering.h"
#include "WallCommands.h"
#include "WallDimensions.h"
#include "WashplanModule.h"

namespace {

// Global and local names are the same. Only the assembly layouts work on what was selected
// before the command (pick-first, flags 2); all others are modal.
const WashplanCommand kCommands[kWashplanCommandCount] = {
    {L"BP_InstallWall", 0, &cmdInstallWall},
    {L"BP_CutWall", 0, &cmdCutWall},
    {L"BP_InsertComponent", 0, &cmdInsertComponent},
    {L"BP_Construct", 0, &cmdConstruct},
    {L"BP_DrawProfile", 0, &cmdDrawProfile},
    {L"BP_DrawConnector", 0, &cmdDrawConnector},
    {L"BP_DrawDoubleConnector", 0, &cmdDrawDoubleConnector},
    {L"BP_DrawAlcove", 0, &cmdDrawAlcove},
    {L"BP_ChangeProfileLength", 0, &cmdChangeProfileLength},
    {L"BP_DrawOpening", 0, &cmdDrawOpening},
    {L"BP_DefineIwVpProps", 0, &cmdDefineIwVpProps},
    {L"BP_PositionComponent", 0, &cmdPositionComponent},
    {L"BP_IWLayout", 2, &cmdIWLayout},
    {L"BP_SawLabels", 0, &cmdSawLabels},
    {L"BP_ShowCatalog", 0, &cmdShowCatalog},
    {L"BP_Label", 0, &cmdLabelProduct},
    {L"BP_DimWall", 0, &cmdDimWall},
    {L"BP_UpdatePosnr", 0, &cmdUpdatePosnr},
};

}  // namespace

const WashplanCommand* washplanCommands()
{
    // The pointer carries no length; callers must stop after kWashplanCommandCount rows.
    return kCommands;
}

std::wstring washplanCommandGroup()
{
    // Adding and removing both take the name from here, so the group removed is the one that was
    // filled.
    return washplanText(L"@CmdGrp@NORVAK_BADPLANUNG");
}

void washplanRegisterCommands()
{
    // Kept in a local so that the text behind c_str() outlives the whole loop.
    const std::wstring group = washplanCommandGroup();
    for (const WashplanCommand& command : kCommands)
        acedRegCmds->addCommand(group.c_str(), command.name, command.name, command.flags, command.handler, nullptr, -1,
                                nullptr, nullptr);
}

void washplanUnRegisterCommands()
{
    // Removing the group takes out its commands in one call, so no row is visited.
    acedRegCmds->removeGroup(washplanCommandGroup().c_str());
}
