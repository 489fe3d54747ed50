/*
 * Hands the layout generator a callback that labels each object through autoLabelObject, with the
 * label name and mode left to the settings.
 */
#include "nvkAssemblyPlan.h"

#include "NvkAppDbx.h"
#include "nvkMontageLayoutGenerator.h"
#include "nvkPipeLabels.h"
#include "nvkTubeplanUi.h"

std::wstring getAppPathKind4()
{
    if (const NvkAppDbx* app = NvkAppDbx::findApp(kTubeplanModuleName)) return app->Get(4);
    // The fallback ends in a separator too, because cmdCml appends its folder directly.
    return NvkAppDbx::dataRoot() + L"user/";
}

bool labelLayoutObject(AcDbObjectId object, AcDbObjectId viewport, const AcGePoint3d&)
{
    // The label named by PIPING_LABEL_NAME, in the mode the drawing's settings give.
    autoLabelObject(std::wstring(), -1, object, viewport);
    return true;
}

void cmdCml()
{
    const std::wstring labelFolder = getAppPathKind4() + L"3D Rohrleitungsbau\\User-Standards\\Labels\\";
    nvkMontageLayoutGenerator::createMontageLayout(&labelLayoutObject, L"PIPING_LABEL_NAME", labelFolder);
}


