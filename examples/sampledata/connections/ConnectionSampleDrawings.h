// Block drawings with connection-point markers, written and read back in databases of their
// own: the inputs of the batch-edit tests, the example's sample drawings and the benchmark.
#pragma once

#include <string>
#include <vector>

#include "NvkAnschlussBauteilData.h"

struct MarkerSpec {
    int type = 2;
    double dn = 0.0;
    double pn = 0.0;
    std::wstring usage = L"UDF";
    double diameter = 0.0;
};

NvkAnschlussBauteilData connectionOf(const MarkerSpec& spec);

// A new drawing with the markers in a row along X (switch points 1, 2, 3 ...) and a line
// beside them, saved to path; false when it cannot be saved.
bool writeConnectionDrawing(const std::wstring& path, const std::vector<MarkerSpec>& markers);

// The markers' data of the drawing in model-space order; false when it cannot be read.
bool readConnectionDrawing(const std::wstring& path, std::vector<NvkAnschlussBauteilData>& connections);
