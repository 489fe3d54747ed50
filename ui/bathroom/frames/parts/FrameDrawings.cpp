/*
 * Keeps one module-wide set of drawing paths and a layer, created on first use, and completes
 * block names to file paths. setFrameDrawingPaths replaces the five paths but leaves the layer as
 * it was, so that has to be set separately.
 */
#include "FrameDrawings.h"

#include "CDirPath.h"
#include "WashplanModule.h"

FrameDrawings& frameDrawings()
{
    static FrameDrawings drawings;
    return drawings;
}

void setFrameDrawingPaths(const std::wstring& folder, bool simple)
{
    const std::wstring prefix = simple ? L"_" : L"";
    FrameDrawings& d = frameDrawings();
    d.profile = CompleteFilePath(folder, prefix + L"Profil", L"dwg");
    d.connector = CompleteFilePath(folder, prefix + L"Verbinder", L"dwg");
    d.connectorHalf = CompleteFilePath(folder, prefix + L"Verbinder2", L"dwg");
    d.connector45 = CompleteFilePath(folder, prefix + L"Verbinder45", L"dwg");
    d.hingeScrew = CompleteFilePath(folder, prefix + L"GelenkSchraube", L"dwg");
}

std::wstring frameBlockFile(const std::wstring& blockName)
{
    return CompleteFilePath(getAppDataFolder(), blockName, L"dwg");
}
