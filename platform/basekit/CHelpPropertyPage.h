// CHelpPropertyPage: the property page the modules' options pages derive from: a page with a
// help id, whose control texts are translated through the module's translation book when the
// page is first shown (as the maker's dialogs are).
//
// Header only: it sits on the MFC stand-in, like CDialogExt.
#pragma once

#include "CDialogExt.h"
#include "CPropertySheet.h"

class CHelpPropertyPage : public CPropertyPage {
public:
    explicit CHelpPropertyPage(UINT templateId, UINT helpId = 0, CTranslationModule* translation = nullptr)
        : CPropertyPage(templateId), m_helpId(helpId), m_translation(translation)
    {
    }

    UINT helpId() const { return m_helpId; }
    void setTranslation(CTranslationModule* translation) { m_translation = translation; }

    BOOL OnInitDialog() override
    {
        CPropertyPage::OnInitDialog();
        return DialogEx::OnInitDialog(this, m_helpId, m_translation);
    }

private:
    UINT m_helpId = 0;
    CTranslationModule* m_translation = nullptr;
};
