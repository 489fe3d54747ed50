// The four print themes of the pipe lists (parts list, item lists 1 to 3): per theme a print
// engine made on first use and a print data tree, the prepare, render, clean-up and export
// callbacks the print host calls, and the filling of the tree from the collected lines.
#pragma once

#include <string>

#include "AcDbObjectId.h"

class CDC;
class CDataTree;
class CPrintEngine;
class CPrintInfo;
struct nvkPipeListGroups;
struct nvkPrintThema;

// Theme kinds: 0 parts list, 1 to 3 the item lists of variants 0 to 2.
constexpr int kPipeListThemeCount = 4;

// The localized print-mask path of the theme kind.
std::wstring pipeListMaskPath(int kind);
// Collects the lines of the kind into groups (the parts list or the item list of kind - 1).
void pipeListCollect(nvkPipeListGroups& groups, const AcDbObjectIdArray& selection, int kind);
// Adds the head node and the group and line nodes of the collected lines to the tree.
void pipeListFillTree(CDataTree& tree, const nvkPipeListGroups& groups, int kind);
void printFillDataTree(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& selection, int& pageCount,
                       CPrintEngine* engine, CDataTree* tree, int kind);

// The theme's engine (made on first use) and tree.
CPrintEngine* pipeListEngine(int kind);
CDataTree* pipeListTree(int kind);

// The theme of that kind as the module registers it with the application manager (name, group,
// formats and the four callbacks).
nvkPrintThema pipeListPrintTheme(int kind);

// Registers the four themes with the application manager at load and removes them at unload.
void nvkPipeListsAttach();
void nvkPipeListsDetach();
