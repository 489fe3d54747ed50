#include "nvkTubeplanCommands.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include "HostLog.h"
#include "NvkUcs.h"
#include "nvkTubeplanCommandSeams.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanServices.h"

namespace {

// What each command needs that the module does not hold yet, in table order.
TubeplanCommandSeam g_seams[kTubeplanCommandCount] = {
    {L"pipe construction", nullptr},        // startPiping
    {L"pipe routing", nullptr},             // 3dRohrtrasse
    {L"pipe offset", nullptr},              // startUebersprung
    {L"part properties", nullptr},          // PipeProp
    {L"pipe editing", nullptr},             // startPipeTstueckInsert
    {L"pipe editing", nullptr},             // startCutPipe
    {L"test pipes", nullptr},               // rohrTest
    {L"flexible pipe from a polyline", nullptr},  // poly2flex
    {L"automatic connection", nullptr},     // GenPipesTw
    {L"automatic connection", nullptr},     // GenPipesHz
    {L"pipe editing", nullptr},             // startFlanschVerschraubung
    {L"pipe editing", nullptr},             // removeFlanschVerschraubung
    {L"weld points", nullptr},              // startPipeWeld
    {L"weld points", nullptr},              // removePipeWeld
    {L"equipment insulation", nullptr},     // makeEquipmentInsulations
    {L"equipment insulation", nullptr},     // removeEquipmentInsulations
    {L"equipment insulation", nullptr},     // showEquipmentInsulationDlg
    {L"pipe editing", nullptr},             // startRotateBauteil
    {L"pipe editing", nullptr},             // startMoveBauteil
    {L"pipe editing", nullptr},             // startRemoveBauteil
    {L"pipe routing", nullptr},             // startPipeAutoConnect
    {L"pipe routing", nullptr},             // startPipeTConnect
    {L"pipe labels", nullptr},              // P3dBeschriften
    {L"pipe labels", nullptr},              // P3dAktualisieren
    {L"item numbers", nullptr},             // P3dPositionieren
    {L"PCF export", nullptr},               // PCFExport
    {L"article-list geometry", nullptr},    // ggd
    {L"manifolds", nullptr},                // caif
    {L"vessel builder", nullptr},           // startBehaelter
    {L"manifolds", nullptr},                // startVerteiler
    {L"fitting generator", nullptr},        // startArmaturGenerator
    {L"plate heat exchanger configurator", nullptr},  // startPwtGenerator
    {L"parts lists", nullptr},              // cml
    {L"pipe editing", nullptr},             // startArmaturAuswahl
};

// One handler per command (the command stack calls functions without arguments).
template <std::size_t Index>
void dispatch()
{
    // The steps of a command set the UCS they work in; the user gets back the one they had, so
    // that points typed after the command mean what they meant before it.
    NvkUcs userUcs;
    userUcs.save();
    if (AcRxFunctionPtr handler = g_seams[Index].handler) {
        handler();
        return;
    }
    tubeplanCommandNotAvailable(Index);
}

template <std::size_t... Index>
constexpr std::array<AcRxFunctionPtr, sizeof...(Index)> makeDispatchers(std::index_sequence<Index...>)
{
    return {&dispatch<Index>...};
}

const std::array<AcRxFunctionPtr, kTubeplanCommandCount> kDispatch =
    makeDispatchers(std::make_index_sequence<kTubeplanCommandCount>());

const TubeplanCommand kCommands[kTubeplanCommandCount] = {
    {L"startPiping", L"startPiping", kDispatch[0]},
    {L"3dRohrtrasse", L"3dRohrtrasse", kDispatch[1]},
    {L"startUebersprung", L"startUebersprung", kDispatch[2]},
    {L"PipeProp", L"PipeProp", kDispatch[3]},
    // The global name keeps its lower-case s; the side panel and the palette paste the local one.
    {L"startPipeTstueckInsert", L"startPipeTStueckInsert", kDispatch[4]},
    {L"startCutPipe", L"startCutPipe", kDispatch[5]},
    {L"rohrTest", L"rohrTest", kDispatch[6]},
    {L"poly2flex", L"poly2flex", kDispatch[7]},
    {L"GenPipesTw", L"GenPipesTw", kDispatch[8]},
    {L"GenPipesHz", L"GenPipesHz", kDispatch[9]},
    {L"startFlanschVerschraubung", L"startFlanschVerschraubung", kDispatch[10]},
    {L"removeFlanschVerschraubung", L"removeFlanschVerschraubung", kDispatch[11]},
    {L"startPipeWeld", L"startPipeWeld", kDispatch[12]},
    {L"removePipeWeld", L"removePipeWeld", kDispatch[13]},
    {L"makeEquipmentInsulations", L"makeEquipmentInsulations", kDispatch[14]},
    {L"removeEquipmentInsulations", L"removeEquipmentInsulations", kDispatch[15]},
    {L"showEquipmentInsulationDlg", L"showEquipmentInsulationDlg", kDispatch[16]},
    {L"startRotateBauteil", L"startRotateBauteil", kDispatch[17]},
    {L"startMoveBauteil", L"startMoveBauteil", kDispatch[18]},
    {L"startRemoveBauteil", L"startRemoveBauteil", kDispatch[19]},
    {L"startPipeAutoConnect", L"startPipeAutoConnect", kDispatch[20]},
    {L"startPipeTConnect", L"startPipeTConnect", kDispatch[21]},
    {L"P3dBeschriften", L"P3dBeschriften", kDispatch[22]},
    {L"P3dAktualisieren", L"P3dAktualisieren", kDispatch[23]},
    {L"P3dPositionieren", L"P3dPositionieren", kDispatch[24]},
    {L"PCFExport", L"PCFExport", kDispatch[25]},
    {L"ggd", L"ggd", kDispatch[26]},
    {L"caif", L"caif", kDispatch[27]},
    {L"startBehaelter", L"startBehaelter", kDispatch[28]},
    {L"startVerteiler", L"startVerteiler", kDispatch[29]},
    {L"startArmaturGenerator", L"startArmaturGenerator", kDispatch[30]},
    {L"startPwtGenerator", L"startPwtGenerator", kDispatch[31]},
    {L"cml", L"cml", kDispatch[32]},
    {L"startArmaturAuswahl", L"startArmaturAuswahl", kDispatch[33]},
};

// The wrapper handler "TubeplanDrawVerteiler" is registered right after this command.
constexpr std::wstring_view kVerteilerCommand = L"startVerteiler";

}  // namespace

TubeplanCommandSeam* tubeplanCommandSeams()
{
    return g_seams;
}

TubeplanCommandSeam& tubeplanCommandSeam(std::wstring_view globalName)
{
    for (std::size_t i = 0; i < kTubeplanCommandCount; ++i) {
        if (globalName == kCommands[i].globalName) return g_seams[i];
    }
    std::string name;
    for (wchar_t c : globalName) name += c < 0x80 ? static_cast<char>(c) : '?';
    throw std::out_of_range("no Tubeplan command named " + name);
}

void tubeplanCommandNotAvailable(std::size_t index)
{
    if (index >= kTubeplanCommandCount) return;
    acutPrintf(L"\n%ls: not available yet (%ls is not part of this installation).\n", kCommands[index].globalName,
               g_seams[index].missingWork);
}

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
        (void)acedRegCmds->addCommand(group.c_str(), command.globalName, command.localName, 0, command.handler,
                                      nullptr, -1, nullptr, nullptr);
        if (command.globalName == kVerteilerCommand) nvkTubeplanRegisterWrapperHandler();
    }
}

void nvkTubeplanUnRegisterCommands()
{
    std::wstring group = tubeplanCommandGroup();
    acedRegCmds->removeGroup(group.c_str());
    nvkTubeplanUnRegisterWrapperHandler();
}
