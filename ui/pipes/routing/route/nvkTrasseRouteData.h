// The route working data that the route definition dialog fills and the start step of a route
// pass reads: per route line its clear distance (as typed), trade code and medium code, its
// pipe and 90-degree bend catalogue rows, and the per-line values keyed by line index
// ("DN-%d", "SYSPN-%d", "ISOST-%d" numbers; "SET-%d", "ISOMAT-%d" texts).
//
// Only the least the route drawing needs is defined here; the dialog owns how the data is
// edited. One instance lives as long as the module (nvkTrasseWorkingData).
//
// Invariant: `lines`, `pipeRecords` and `bendRecords` have one entry per route line.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "AcDbObjectId.h"

struct nvkTrasseRouteLine {
    std::wstring clearDistance;  // whole-number text, "0" for the first line
    std::wstring trade;          // dictionary short code of the line's trade
    std::wstring medium;         // dictionary short code of the line's medium
};

struct nvkTrasseRouteData {
    std::vector<nvkTrasseRouteLine> lines;
    AcDbObjectIdArray pipeRecords;
    AcDbObjectIdArray bendRecords;
    std::map<std::wstring, double> numbers;
    std::map<std::wstring, std::wstring> texts;

    void clear();
    std::size_t size() const { return lines.size(); }
};

// The module's one set of route working data.
nvkTrasseRouteData& nvkTrasseWorkingData();
