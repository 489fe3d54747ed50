// The bathroom data of a drawing checked for what a damaged or hand-edited file leaves behind:
// part blocks linked to a wall that is not there or whose block definition is gone, walls whose
// drawing settings record or own settings record is gone, walls whose data no longer reads as a
// wall or breaks the wall rules (a body changed behind the module's back), and profile labels of
// assembly plans whose profile is gone. Only named: every finding is one line; nothing is changed.
#pragma once

#include <string>
#include <vector>

class AcDbDatabase;

// The findings in the drawing, one line each (empty for a sound drawing).
std::vector<std::wstring> washplanDrawingFindings(AcDbDatabase* db);

// At the end of the host's AUDIT: each finding on the command line and their count.
void washplanAuditFindings();
// When a drawing is opened (or the module loaded into one): one line saying the drawing needs
// AUDIT when there is a finding, nothing for a sound drawing.
void washplanCheckLoadedDrawing();
