// The distance tables as the shell reaches them: loading the store when the module's services
// are registered, and the side-panel button "pipingAbstaende". The distance-table work fills
// both entries while the module is loaded and empties them at unload; an empty entry loads
// nothing, and the button then says "not available yet". Tests fill them with doubles.
#pragma once

#include <string>

#include "CLocalizer.h"
#include "CString.h"
#include "HostLog.h"
#include "NvkAppDbx.h"

struct TubeplanDistanceSeams {
    void (*loadTables)(const std::wstring& fileName) = nullptr;
    void (*onAbstaendeButton)(const CString& controlName) = nullptr;
};

inline TubeplanDistanceSeams& tubeplanDistanceSeams()
{
    static TubeplanDistanceSeams seams;
    return seams;
}

// "distTable.prd" in the module's support folder (kind 7), in the current language's variant.
inline std::wstring nvkTubeplanDistanceTableFile(const NvkAppDbx& app)
{
    return CLocalizer::GetLocalizedFile(app.Get(7) + L"distTable.prd", 1);
}

// registerServices: hands the distance-table file to the store.
inline void nvkTubeplanLoadDistanceTables(const NvkAppDbx& app)
{
    if (auto load = tubeplanDistanceSeams().loadTables) load(nvkTubeplanDistanceTableFile(app));
}

// The click of the side-panel button "pipingAbstaende".
inline void nvkTubeplanOnAbstaendeButton(const CString& controlName)
{
    if (auto click = tubeplanDistanceSeams().onAbstaendeButton) {
        click(controlName);
        return;
    }
    acutPrintf(L"\nAbstandstabellen: not available yet (distance tables are not part of this installation).\n");
}
