// The measured fitting chain between a nozzle and its first installed part, or between two
// installed parts of one nozzle. It is recomputed whenever it is needed and never saved.
#pragma once

#include <string>

struct nvkVerteilerPassStutzen {
    double length = 0.0;
    double width = 0.0;
    // Cleared by the measurement when no pass piece fits.
    int needed = 1;
    // Set when the chain between two parts has more than one piece.
    int multiPiece = 0;
    std::wstring dnPnText;
    int connectionType1 = 0;
    int connectionType2 = 0;
};
