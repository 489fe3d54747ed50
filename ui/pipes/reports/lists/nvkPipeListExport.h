// The exports of the pipe lists: the paginated text (TXT), the spreadsheet (XLS), the
// semicolon-separated text (CSV) and, for the parts list, the sectioned ASD text and the GOST
// text. The export counter of the run decides whether ASD and GOST start a new file (1) and
// carries the running page number of TXT.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

class CDataTree;
class CPrintEngine;
struct nvkPipeListGroups;

void printExportList(const std::wstring& formatKey, const std::wstring& fileName, const AcDbObjectIdArray& selection,
                     int& counter, CPrintEngine* engine, CDataTree* tree, int kind);

// The CSV lines of the collected lines of a kind (header first).
std::vector<std::wstring> pipeListCsvLines(const nvkPipeListGroups& groups, int kind);
// A CSV text field: line breaks as "\n", ';' as ',', quotes doubled, in double quotes.
std::wstring pipeListCsvField(const std::wstring& text);
// The ASD form of a short text: line breaks as '|', ':' as '®'.
std::wstring pipeListAsdText(const std::wstring& text);
