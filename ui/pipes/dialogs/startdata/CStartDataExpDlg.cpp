/*
 * Runs the modal frame around the classes and insulation panes. The constructor hangs one pane
 * under each of the first two headers, and OnInitDialog creates the pane windows and opens them.
 * OnOK asks every pane whether its data is valid before it lets any of them store, so a refused OK
 * leaves the settings alone. The window corner is kept in the registry: read once at the start and
 * written back on destruction, whichever button closed the dialog. The functions at the end
 * describe the layout of the frame and of both panes.
 */
#include "CStartDataExpDlg.h"

#include <cwchar>

#include "CIsoRollDlg.h"
#include "CKlassenRollDlg.h"
#include "TubeplanDialogSupport.h"
#include "WinError.h"
#include "WinRegistry.h"
#include "sformat.h"

BEGIN_MESSAGE_MAP(CStartDataExpDlg, CExpandingDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CStartDataExpDlg::CStartDataExpDlg(CWnd* parent) : CExpandingDialog(27259, parent, 1)
{
    // The index is a contract: classesPane() and insulationPane() cast the pane of header 0 and 1
    // without a check, so a changed order here has to be followed there.
    m_headers[0].attachPane(new CKlassenRollDlg(this));
    m_headers[1].attachPane(new CIsoRollDlg(this));
}

CStartDataExpDlg::~CStartDataExpDlg() = default;

CKlassenRollDlg* CStartDataExpDlg::classesPane() const
{
    return static_cast<CKlassenRollDlg*>(m_headers[0].pane());
}

CIsoRollDlg* CStartDataExpDlg::insulationPane() const
{
    return static_cast<CIsoRollDlg*>(m_headers[1].pane());
}

void CStartDataExpDlg::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, 3015, m_headers[0]);
    DDX_Control(exchange, 3023, m_headers[1]);
}

std::wstring CStartDataExpDlg::positionKey()
{
    return L"Software\\Norvak\\Tubeplan18\\Dialogs";
}

// On false the window has not been moved; OnInitDialog ignores the result and goes on from the
// place the window already has.
bool CStartDataExpDlg::restorePosition()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, positionKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    wchar_t buffer[64] = {};
    // One character is held back from the size in bytes, so the zero-filled buffer stays
    // terminated even if the registry value was stored without its end mark.
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG status =
        RegQueryValueEx(key, kPositionValue, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    int x = 0, y = 0;
    // Both numbers must be read before the window moves: "250,120" gives x 250 and y 120, while
    // "250" alone counts as nothing stored.
    if (status != ERROR_SUCCESS || type != REG_SZ || std::swscanf(buffer, L"%d,%d", &x, &y) != 2) return false;
    CRect r;
    GetWindowRect(&r);
    // Only the corner is replaced; width and height stay those of the current window.
    r.MoveToXY(x, y);
    MoveWindow(&r);
    return true;
}

void CStartDataExpDlg::storePosition()
{
    CRect r;
    GetWindowRect(&r);
    std::wstring buffer = sformat(L"%d,%d", static_cast<int>(r.left), static_cast<int>(r.top));
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, positionKey().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The registry wants the size in bytes with the terminator counted: "250,120" has 7
    // characters, so (7 + 1) * 2 = 16 bytes.
    RegSetValueEx(key, kPositionValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(buffer.c_str()),
                  static_cast<DWORD>((buffer.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

BOOL CStartDataExpDlg::OnInitDialog()
{
    CExpandingDialog::OnInitDialog();
    restorePosition();
    for (int i = 0; i < 2; ++i) {
        CRollDlg* pane = m_headers[i].pane();
        if (!pane) continue;
        // The pane needs its window before openPane() is called on the header; a pane that already
        // has one is not created again.
        if (!pane->m_hWnd) pane->createPane(&m_headers[i]);
        if (m_openAtStart[i]) m_headers[i].openPane();
    }
    return FALSE;
}

void CStartDataExpDlg::OnOK()
{
    UpdateData(TRUE);
    CRollDlg* panes[2] = {m_headers[0].pane(), m_headers[1].pane()};
    CString error;
    // The first invalid pane supplies the message and ends the search, so the user sees one
    // warning at a time.
    for (CRollDlg* pane : panes)
        if (pane && !pane->isValid()) {
            error = pane->getErrorText();
            break;
        }
    if (error.IsEmpty()) {
        for (CRollDlg* pane : panes)
            if (pane) pane->storeSettings();
        EndDialog(IDOK);
        return;
    }
    MessageBoxW(m_hWnd, error, tubeplanDialogs::text(L"Startdaten").c_str(), MB_OK | MB_ICONWARNING);
}

void CStartDataExpDlg::OnDestroy()
{
    // The window still exists while WM_DESTROY is handled, so its rectangle can be read here.
    storePosition();
    CExpandingDialog::OnDestroy();
}

// Control ids must match those in DoDataExchange, and id 27259 the one given to the base class.
// Headers are 270 wide (284 less a margin of 7 on each side), the cx of both panes.
DlgTemplate startDataDialogTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = 27259;
    t.caption = L"Startdaten";
    t.cx = 284;
    t.cy = 75;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.exStyle = WS_EX_TOOLWINDOW;
    t.items = {
        {3015, K::OwnerDrawButton, 7, 7, 270, 9, L"Konstruktion"},
        {3023, K::OwnerDrawButton, 7, 17, 270, 9, L"Klassen"},
        {3024, K::OwnerDrawButton, 7, 28, 270, 9, L"Isolierung"},
        {3025, K::OwnerDrawButton, 7, 39, 270, 9, L"xxxxx", 0, true},
        {IDOK, K::DefPushButton, 173, 54, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 227, 54, 50, 14, L"Abbrechen"},
    };
    return t;
}

DlgTemplate classesPaneTemplate()
{
    using K = DlgItemKind;
    // CBS_HASSTRINGS keeps the item text in the owner-drawn list, so entries can still be read and
    // found by text.
    const DWORD multiLine = CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
    DlgTemplate t;
    t.id = 27257;
    t.cx = 270;
    t.cy = 227;
    t.style = WS_CHILD | DS_SETFONT;
    t.items = {
        {-1, K::Label, 5, 4, 120, 8, L"Material"},
        {3002, K::DropDownList, 5, 14, 260, 100},
        {3000, K::DropDownList, 5, 30, 260, 120, L"", multiLine},
        {-1, K::Label, 5, 52, 120, 8, L"Betriebsdruck"},
        {3001, K::DropDown, 5, 62, 100, 100},
        {-1, K::Label, 5, 80, 180, 8, L"Ausführung Rohrleitungen"},
        {3020, K::DropDownList, 5, 90, 180, 120, L"", multiLine},
        {3047, K::Picture, 190, 80, 75, 36},
        {-1, K::Label, 5, 122, 180, 8, L"Ausführung Bögen / Winkel"},
        {3004, K::DropDownList, 5, 132, 180, 120, L"", multiLine},
        {3048, K::Picture, 190, 122, 75, 36},
        {3005, K::Label, 5, 164, 120, 8, L"Nennweite"},
        {3021, K::DropDownList, 5, 174, 100, 100},
        {3138, K::CheckBox, 5, 194, 160, 10, L"Mit Rohrende beginnen", BS_AUTOCHECKBOX},
    };
    return t;
}

DlgTemplate insulationPaneTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = 27256;
    t.cx = 270;
    t.cy = 41;
    t.style = WS_CHILD | DS_SETFONT;
    // CBS_SORT orders the materials by text, so an entry's index need not follow the order of
    // adding.
    t.items = {
        {-1, K::Label, 5, 3, 60, 8, L"Material"},
        {3010, K::DropDownList, 5, 12, 200, 100, L"", CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS | CBS_SORT},
        {3026, K::PushButton, 208, 12, 14, 12, L"..."},
        {3027, K::PushButton, 224, 12, 14, 12, L"...", 0, false, true},
        {-1, K::Label, 5, 27, 30, 8, L"Stärke"},
        {3019, K::Edit, 40, 26, 50, 12, L"", ES_AUTOHSCROLL},
        {3051, K::PushButton, 92, 26, 12, 12, L">"},
    };
    return t;
}
