// The construction palette in the side panel: twenty icon buttons, each starting one command
// of the module by pasting its name into the command line (or starting the current
// catalogue), then giving the focus back to the drawing.
#pragma once

#include "CArray.h"
#include "CModelessDialog.h"
#include "CToolTipCtrl.h"
#include "SidedeckTypes.h"

struct DlgTemplate;

constexpr UINT kKonstruktionDlgTemplate = 28024;
// The palette's template (registered by the side-panel set-up under the module's instance).
DlgTemplate tubeplanPaletteTemplate();

struct TubeplanPaletteButton {
    int id;
    const wchar_t* tooltip;  // translation key
    int imageIndex;          // in the palette's image list; -1: a picture file of its own
    const wchar_t* picture;  // the file's stem (the colour-scheme suffix and ".png" follow)
    const wchar_t* command;  // pasted with a carriage return; null: the current catalogue
};
// The twenty buttons in palette order.
const TubeplanPaletteButton* tubeplanPaletteButtons();
constexpr int kTubeplanPaletteButtonCount = 20;
constexpr int kCatalogueButton = 1050;

class CKonstruktionDlg : public CModelessDialog {
public:
    explicit CKonstruktionDlg(CWnd* parent);
    ~CKonstruktionDlg() override;

    BOOL OnInitDialog() override;
    const CArray<Sidedeck::tImageButton>& imageButtons() const { return m_buttons; }
    bool hasImageList() const { return m_imageList != nullptr; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnButton(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    CArray<Sidedeck::tImageButton> m_buttons;
    CImageList* m_imageList = nullptr;  // owned by the side panel's cache
    CToolTipCtrl m_tooltips;
    bool m_bound = false;
};
