// ModulePage: a module's page in the host's options. The page is made on the first request while
// the module is loaded and is the same page for every later request; the module frees it when it
// unloads, so a module loaded again makes a fresh page instead of finding the last load's page
// with its unapplied changes and its link to a sheet that may be gone.
//
// Kept in a static of the module: it has no destructor, since at process exit the window
// registry of the MFC stand-in may already be gone.
#pragma once

#include "CPropertySheet.h"

// Takes the page out of a sheet still holding it, destroys its window and deletes it; `page`
// becomes null. Nothing happens for a null page.
void freeModulePage(CPropertyPage*& page);

template <class Page>
class ModulePage {
public:
    constexpr ModulePage() = default;
    ModulePage(const ModulePage&) = delete;
    ModulePage& operator=(const ModulePage&) = delete;

    // The page; `make` makes it when there is none since the load.
    template <class Make>
    Page* get(Make&& make)
    {
        if (!m_page) m_page = make();
        return m_page;
    }

    // The module leaves: the page goes out of any sheet and is freed; the next get makes a new one.
    void free()
    {
        CPropertyPage* page = m_page;
        m_page = nullptr;
        freeModulePage(page);
    }

private:
    Page* m_page = nullptr;
};
