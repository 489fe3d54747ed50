// The assortment check of the UI base library: after a parts set was read again from its
// file, every part in the drawing is checked against what the set now offers; a part that no
// longer fits gets a report. The parts live in the UI modules, so each module that has parts
// registers one check for them; the check appends one report text per finding and answers
// how many it found. The reports go to the report navigator.
#pragma once

#include <string>
#include <vector>

class AcDbDatabase;

class nvkSortimentPruefung {
public:
    using Check = int (*)(AcDbDatabase* database, std::vector<std::wstring>& reports);
    // A check is kept once; remove it before its code goes away.
    static void addCheck(Check check);
    static void removeCheck(Check check);

    // Runs every check on the working drawing (mode 0: every part). count receives the number
    // of findings; answers 1 when the checks ran, 0 without a working drawing.
    static int start(int mode, int& count);
};
