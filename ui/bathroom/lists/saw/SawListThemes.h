// The print themes "Sägeliste - sortiert" and "Sägeliste - optimiert": each with its own print
// engine and data tree (the lists' print themes), filled from a CSaegeliste of the selection,
// and the callbacks the print host calls. The two themes share one clean-up.
#pragma once

#include "AcDbObjectId.h"
#include "CString.h"

class CDC;
class CDataTree;
class CPrintEngine;
class CPrintInfo;

// Renumbers the rails, gathers and cuts them and fills the theme's tree; false (tree
// untouched) when there is no bar or no print mask.
bool fillSaegelistePrintData(const AcDbObjectIdArray& selection, bool optimised);

CPrintEngine* saegelisteEngine(bool optimised);
CDataTree* saegelisteTree(bool optimised);

void printPrepareSaegelisteSortiert(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& ids, int& pageCount);
void printPrepareSaegelisteOptimiert(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& ids, int& pageCount);
void printRenderSaegelisteSortiert(CDC* dc, CPrintInfo* info, int first, int last);
void printRenderSaegelisteOptimiert(CDC* dc, CPrintInfo* info, int first, int last);
void printCleanupSaegelisten(CDC* dc, CPrintInfo* info);
void printExportSaegelisteSortiert(const CString& format, const CString& path, const AcDbObjectIdArray& ids, int& counter);
void printExportSaegelisteOptimiert(const CString& format, const CString& path, const AcDbObjectIdArray& ids, int& counter);
