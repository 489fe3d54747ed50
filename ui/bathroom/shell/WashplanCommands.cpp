/*
 * Joins command names, handlers and flags into one table and gives it to the host's command stack.
 * A shared index links a name, its seam and its own instance of dispatch. The host calls dispatch,
 * which reads the handler from g_seams at that moment, so a seam changed through
 * washplanCommandSeams takes effect without registering again.
 */
#include "WashplanCommands.h"

#include <array>
#include <utility>

#include "AssemblyCommands.h"
#include "CDlgCatalogOptions.h"
#include "ComponentInsertion.h"
#include "CSaegeliste.h"
#include "CVorwand.h"
#include "CVorwandDlg.h"
#include "FrameCommands.h"
#include "FrameConstruction.h"
#include "HostLog.h"
#include "MontageLayouts.h"
#include "ProfileNumbering.h"
#include "VorwandCoupling.h"
#include "WallDimensions.h"
#include "WashplanModule.h"

namespace {

// Row order must match kNames, since the index is the only link: row 1 runs when BP_CutWall is
// called. Swapped rows would still compile but start the wrong command. The text is used only when
// the handler is null.
WashplanCommandSeam g_seams[kWashplanCommandCount] = {
    {L"pre-wall dialog", &cmdInstallWall},          // BP_InstallWall
    {L"cutting a pre-wall", &cmdCutWall},           // BP_CutWall
    {L"component insertion", &cmdInsertComponent},  // BP_InsertComponent
    {L"frame construction", &cmdConstruct},         // BP_Construct
    {L"frame construction", &cmdDrawProfile}, // BP_DrawProfile
    {L"frame construction", &cmdDrawConnector}, // BP_DrawConnector
    {L"frame construction", &cmdDrawDoubleConnector}, // BP_DrawDoubleConnector
    {L"frame construction", &cmdDrawAlcove}, // BP_DrawAlcove
    {L"frame construction", &cmdChangeProfileLength}, // BP_ChangeProfileLength
    {L"pre-wall openings", &cmdDrawOpening},        // BP_DrawOpening
    {L"assembly drawings", &cmdDefineIwVpProps},   // BP_DefineIwVpProps
    {L"item numbers", &cmdPositionComponent},       // BP_PositionComponent
    {L"assembly drawings", &cmdIWLayout},           // BP_IWLayout
    {L"saw labels", &cmdSawLabels},                  // BP_SawLabels
    {L"component catalogue", &cmdShowCatalog},      // BP_ShowCatalog
    {L"component labels", &cmdLabelProduct},       // BP_Label
    {L"assembly drawings", &cmdDimWall},            // BP_DimWall
    {L"item numbers", &cmdUpdatePosnr},             // BP_UpdatePosnr
};

// A name too few would leave a null pointer at the end, which the std::wstring in makeTable cannot
// take; one too many does not compile.
const wchar_t* const kNames[kWashplanCommandCount] = {
    L"BP_InstallWall",   L"BP_CutWall",          L"BP_InsertComponent", L"BP_Construct",
    L"BP_DrawProfile",   L"BP_DrawConnector",    L"BP_DrawDoubleConnector", L"BP_DrawAlcove",
    L"BP_ChangeProfileLength", L"BP_DrawOpening", L"BP_DefineIwVpProps", L"BP_PositionComponent",
    L"BP_IWLayout",      L"BP_SawLabels",        L"BP_ShowCatalog",     L"BP_Label",
    L"BP_DimWall",       L"BP_UpdatePosnr",
};

// A handler is called without arguments and cannot be told which command was typed, so each index
// gets a function of its own.
template <std::size_t Index>
void dispatch()
{
    if (AcRxFunctionPtr handler = g_seams[Index].handler) {
        handler();
        return;
    }
    acutPrintf(L"\n%ls: not available yet (%ls is not part of this installation).\n", kNames[Index],
               g_seams[Index].missingWork);
}

// Expands to one row per index: index 12 is BP_IWLayout and gets flags 2, index 0 gets 0. The name
// is wrapped in std::wstring so that characters are compared, not addresses.
template <std::size_t... Index>
std::array<WashplanCommand, sizeof...(Index)> makeTable(std::index_sequence<Index...>)
{
    // Only the assembly layouts work on what was selected before the command.
    return {WashplanCommand{kNames[Index], std::wstring(kNames[Index]) == L"BP_IWLayout" ? 2 : 0, &dispatch<Index>}...};
}

const std::array<WashplanCommand, kWashplanCommandCount>& table()
{
    // Built on the first call and kept for good, so the pointer washplanCommands returns stays
    // valid.
    static const auto rows = makeTable(std::make_index_sequence<kWashplanCommandCount>());
    return rows;
}

}  // namespace

const WashplanCommand* washplanCommands()
{
    return table().data();
}

WashplanCommandSeam* washplanCommandSeams()
{
    return g_seams;
}

std::wstring washplanCommandGroup()
{
    return washplanText(L"@CmdGrp@NORVAK_BADPLANUNG");
}

void washplanRegisterCommands()
{
    const std::wstring group = washplanCommandGroup();
    for (const WashplanCommand& command : table())
        acedRegCmds->addCommand(group.c_str(), command.name, command.name, command.flags, command.handler, nullptr, -1,
                                nullptr, nullptr);
}

void washplanUnRegisterCommands()
{
    // The group name is translated anew here and must come out as it did at registration, or the
    // commands' group is not the one named.
    acedRegCmds->removeGroup(washplanCommandGroup().c_str());
}
