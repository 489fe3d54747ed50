// The pipe-offset panel in the side panel's entry "pipingVersprung": the minimum horizontal
// and vertical distances, the bend angle and whether existing fittings are used, with a
// picture explaining the distances. Its values go to the drawing's settings and to the
// module-wide current values the offset command takes (nvkVersprungValues.h).
#pragma once

#include "CComboBox.h"
#include "CModelessDialog.h"
#include "CnvkImageWnd.h"

class CWnd;

constexpr UINT kVersprungDlgTemplate = 30051;

class nvkLeitungsversprungDlg : public CModelessDialog {
public:
    explicit nvkLeitungsversprungDlg(CWnd* parent);
    BOOL OnInitDialog() override;

    // The panel's window factory (the side panel's creator callback); registers the template
    // under the module when it is not there.
    static int createWnd(CWnd*& window, CWnd* parent);

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnWinkelSelChange();
    void OnKillFocusHorAbstand();
    void OnKillFocusVerAbstand();
    void OnFittingsClicked();
    DECLARE_MESSAGE_MAP()

private:
    CString m_horizontal;
    CString m_vertical;
    CComboBox m_angles;
    int m_useFittings = 0;
    CnvkImageWnd m_picture;
};
