// The five tab pages of the pre-wall dialog: a picture of the wall form with the drop-down
// fields placed where the dimension they set is drawn. Every page exchanges its controls with
// the dialog's shared fields, so a value typed on one page is seen by every page that shows
// the same field.
#pragma once

#include "CModelessDialog.h"
#include "CRuntimeClass.h"
#include "CnvkImageWnd.h"

class CVorwandDlg;

class CVorwandPage : public CModelessDialog {
public:
    CVorwandPage(UINT templateId, CVorwandDlg* owner, const wchar_t* picture, UINT helpTopic);
    ~CVorwandPage() override;

    UINT templateId() const { return m_templateId; }
    const wchar_t* pictureFile() const { return m_picture; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;

    void exchangeInclination(CDataExchange* exchange);
    void onHeight1Confirmed();
    void onHeight1Edited();
    void onHeight3Confirmed();
    void onHeight3Edited();
    void onHeight2Left();
    void onPartitionClicked();
    void onCornerSideLeft();
    void onAngleLeft();
    DECLARE_MESSAGE_MAP()

    CVorwandDlg* m_owner;
    CnvkImageWnd m_image;

private:
    UINT m_templateId;
    const wchar_t* m_picture;
    UINT m_helpTopic;
};

#define VORWAND_PAGE(cls)                 \
    class cls : public CVorwandPage {     \
        DECLARE_DYNCREATE(cls)            \
    public:                               \
        cls();                            \
        explicit cls(CVorwandDlg* owner); \
    };
VORWAND_PAGE(CvWForm1Dlg)
VORWAND_PAGE(CvWEcke1Dlg)
VORWAND_PAGE(CvWEcke2Dlg)
VORWAND_PAGE(CvWForm2Dlg)
VORWAND_PAGE(CvWForm3Dlg)
#undef VORWAND_PAGE

// The page of a template (2010, 2011, 2013, 2014, 2015) for the dialog; null for another id.
CDialog* createVorwandPage(UINT templateId, CVorwandDlg* owner);
