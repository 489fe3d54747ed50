// BP_SawLabels and the label library, bound when first called, as every late-bound library of
// the module: when it is missing the loader says so once and the call prints nothing.
#include <memory>

#include "CNode.h"
#include "CSaegeliste.h"
#include "NvkAppDbx.h"
#include "WashplanModule.h"
#include "nvkModuleLoader.h"

namespace {

DelayLoadedLibrary tagsmithLibrary("Tagsmith_100x64.dll");
// Tagsmith2(CStringList*, CNode*), bound by its exported (C++) name.
DelayLoadedFunction<void(CStringList*, CNode*)> tagsmith2(tagsmithLibrary, "_Z9Tagsmith2P5CListI7CStringRKS0_EP5CNode");

void callLabelLibrary(CStringList* folders, CNode* data)
{
    tagsmith2(folders, data);
}

SawLabelPrinter g_printer = nullptr;

}  // namespace

void setSawLabelPrinter(SawLabelPrinter printer)
{
    g_printer = printer;
}

int CSaegeliste::printLabels()
{
    std::unique_ptr<CNode> data(buildSawLabelTree(m_bars));
    // The folder of the label definitions and style profiles.
    CStringList folders;
    const NvkAppDbx* app = NvkAppDbx::findApp(kWashplanModuleName);
    folders.AddTail(CString(app ? app->Get(9) : std::wstring()));
    (g_printer ? g_printer : &callLabelLibrary)(&folders, data.get());
    return 1;
}

void cmdSawLabels()
{
    renumberRails();
    CSaegeliste list;
    if (!list.collectProfiles(AcDbObjectIdArray())) return;
    list.printLabels();
}
