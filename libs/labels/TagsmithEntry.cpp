// The library's export: copies the caller's tree and runs the label printing.
#include "Tagsmith.h"

#include "CNode.h"
#include "CProNodeBase.h"
#include "LabelLibrary.h"
#include "LabelPrinting.h"

#include <exception>

void Tagsmith2(CStringList* folders, CNode* data)
{
    if (!data)
        return;
    // Nothing thrown inside may cross into the caller.
    try {
        CProNodeBase copy;
        copyDataTree(*data, copy);
        runLabelPrinting(folders, copy);
    } catch (const std::exception& e) {
        reportLabelPrintingFailure(e.what());
    } catch (...) {
        reportLabelPrintingFailure("unknown error");
    }
}
