#include "ModulePage.h"

void freeModulePage(CPropertyPage*& page)
{
    if (!page) return;
    // A sheet still showing the page must not keep a pointer to a freed page.
    if (CPropertySheet* sheet = page->sheet()) sheet->RemovePage(page);
    if (page->GetSafeHwnd()) page->DestroyWindow();
    delete page;
    page = nullptr;
}
