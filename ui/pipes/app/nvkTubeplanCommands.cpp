#include "nvkTubeplanCommands.h"

#include <array>
#include <string_view>
#include <utility>

#include "NvkUcs.h"
#include "nvKBehBauMainDlg.h"
#include "nvkArmaturGeneratorDlg.h"
#include "nvkArticleListGeometry.h"
#include "nvkAssemblyPlan.h"
#include "nvkCutPipe.h"
#include "nvkEditCommands.h"
#include "nvkEquInsuCommands.h"
#include "nvkFittingIndex.h"
#include "nvkFlangeBolting.h"
#include "nvkHeatingCommands.h"
#include "nvkInsertCommands.h"
#include "nvkLeitungsversprung.h"
#include "nvkPcfExport.h"
#include "nvkPipeAutoConnect.h"
#include "nvkPipeLabels.h"
#include "nvkPipeNumbering.h"
#include "nvkPipeProp.h"
#include "nvkPipeWelds.h"
#include "nvkPipingCommands.h"
#include "nvkPwtCfgDlg.h"
#include "nvkSanitaryCommands.h"
#include "nvkSmallCommands.h"
#include "nvkTeeConnection.h"
#include "nvkTubeplanModule.h"
#include "nvkVerteilerDlg.h"
#include "nvkVerteilerZeichnen.h"

namespace {

const TubeplanCommand kCommands[kTubeplanCommandCount] = {
    {L"startPiping", L"startPiping", 0, &cmdStartPiping},
    {L"3dRohrtrasse", L"3dRohrtrasse", 0, &cmd3dRohrtrasse},
    {L"startUebersprung", L"startUebersprung", 0, &onStartUebersprung},
    {L"PipeProp", L"PipeProp", 0, &cmdPipeProp},
    // The global name keeps its lower-case s; the side panel and the palette paste the local one.
    {L"startPipeTstueckInsert", L"startPipeTStueckInsert", 0, &cmdStartPipeTstueckInsert},
    {L"startCutPipe", L"startCutPipe", 0, &cmdStartCutPipe},
    {L"rohrTest", L"rohrTest", 0, &cmdRohrTest},
    {L"poly2flex", L"poly2flex", 0, &cmdPoly2flex},
    {L"GenPipesTw", L"GenPipesTw", 0, &cmdGenPipesTw},
    {L"GenPipesHz", L"GenPipesHz", 0, &cmdGenPipesHz},
    {L"startFlanschVerschraubung", L"startFlanschVerschraubung", 0, &boltFlanges},
    {L"removeFlanschVerschraubung", L"removeFlanschVerschraubung", 0, &removeFlangeBolting},
    {L"startPipeWeld", L"startPipeWeld", 0, &cmdStartPipeWeld},
    {L"removePipeWeld", L"removePipeWeld", 0, &cmdRemovePipeWeld},
    {L"makeEquipmentInsulations", L"makeEquipmentInsulations", 0, &cmdMakeEquipmentInsulations},
    {L"removeEquipmentInsulations", L"removeEquipmentInsulations", 0, &cmdRemoveEquipmentInsulations},
    {L"showEquipmentInsulationDlg", L"showEquipmentInsulationDlg", 0, &cmdShowEquipmentInsulationDlg},
    {L"startRotateBauteil", L"startRotateBauteil", 0, &cmdStartRotateBauteil},
    {L"startMoveBauteil", L"startMoveBauteil", 0, &cmdStartMoveBauteil},
    {L"startRemoveBauteil", L"startRemoveBauteil", 0, &cmdStartRemoveBauteil},
    {L"startPipeAutoConnect", L"startPipeAutoConnect", 0, &startPipeAutoConnect},
    {L"startPipeTConnect", L"startPipeTConnect", 0, &startPipeTConnect},
    {L"P3dBeschriften", L"P3dBeschriften", 0, &cmdP3dBeschriften},
    {L"P3dAktualisieren", L"P3dAktualisieren", 0, &cmdP3dAktualisieren},
    {L"P3dPositionieren", L"P3dPositionieren", 0, &cmdP3dPositionieren},
    {L"PCFExport", L"PCFExport", 0, &cmdPCFExport},
    {L"ggd", L"ggd", 0, &cmdGgd},
    {L"caif", L"caif", 0, &cmdCaif},
    {L"startBehaelter", L"startBehaelter", 0, &cmdStartBehaelter},
    {L"startVerteiler", L"startVerteiler", 0, &cmdStartVerteiler},
    {L"startArmaturGenerator", L"startArmaturGenerator", 0, &cmdStartArmaturGenerator},
    {L"startPwtGenerator", L"startPwtGenerator", 0, &cmdStartPwtGenerator},
    {L"cml", L"cml", 0, &cmdCml},
    {L"startArmaturAuswahl", L"startArmaturAuswahl", 0, &cmdStartArmaturAuswahl},
};

// What the command stack calls for row Index (it calls functions without arguments).
template <std::size_t Index>
void dispatch()
{
    // The steps of a command set the UCS they work in; the user gets back the one they had, so
    // that points typed after the command mean what they meant before it.
    NvkUcs userUcs;
    userUcs.save();
    kCommands[Index].handler();
}

template <std::size_t... Index>
constexpr std::array<AcRxFunctionPtr, sizeof...(Index)> makeDispatchers(std::index_sequence<Index...>)
{
    return {&dispatch<Index>...};
}

const std::array<AcRxFunctionPtr, kTubeplanCommandCount> kDispatch =
    makeDispatchers(std::make_index_sequence<kTubeplanCommandCount>());

// The wrapper handler "TubeplanDrawVerteiler" is registered right after this command.
constexpr std::wstring_view kVerteilerCommand = L"startVerteiler";

}  // namespace

const TubeplanCommand* tubeplanCommands()
{
    return kCommands;
}

std::wstring tubeplanCommandGroup()
{
    return nvkTubeplanText(L"@CmdGrp@NORVAK-3D-ROHRLEITUNG");
}

// The wrapper handler "TubeplanDrawVerteiler" joins right after startVerteiler and leaves again
// with the commands, so an outside caller cannot reach an unloaded module.
void nvkTubeplanRegisterCommands()
{
    std::wstring group = tubeplanCommandGroup();
    for (std::size_t i = 0; i < kTubeplanCommandCount; ++i) {
        const TubeplanCommand& command = kCommands[i];
        // A name the stack refuses is simply not available; the others are still added.
        (void)acedRegCmds->addCommand(group.c_str(), command.globalName, command.localName, command.flags,
                                      kDispatch[i], nullptr, -1, nullptr, nullptr);
        if (command.globalName == kVerteilerCommand) nvkRegisterVerteilerWrapperHandler();
    }
}

void nvkTubeplanUnRegisterCommands()
{
    std::wstring group = tubeplanCommandGroup();
    acedRegCmds->removeGroup(group.c_str());
    nvkUnRegisterVerteilerWrapperHandler();
}
