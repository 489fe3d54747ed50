/*
 * Lets the user pick one of nine reference-edge types on a radio grid around a picture of the pipe
 * section and keeps the choice in the host's record. Saving turns the chosen radio's place in its
 * group into a type, loading turns the type back into a place, and both directions read the same
 * table. The header text is built from the record, so it is refreshed after a save. The dialog
 * owns the section bitmap and lends it to the static control that paints it. Free functions at the
 * end build the pane's template and draw the section.
 */
#include "CBezugskanteRollDlg.h"

#include <cmath>

#include "AfxResourceImages.h"
#include "CDC.h"
#include "CRollDlgButton.h"
#include "TubeplanDialogSupport.h"
#include "WinGdi.h"
#include "nvkBezug.h"

using tubeplanDialogs::text;

namespace {
// Radio ids in group order; the type of each place is 3 x column + row.
constexpr int kRadios[9] = {21043, 21049, 21050, 21051, 21052, 21053, 21044, 21045, 21175};
// Indexed by place in the radio group: top middle first, then the left side downwards, the bottom,
// the right side upwards and last the centre. Place 0 holds type 3 (column 1, row 0), place 5
// holds type 8 (column 2, row 2). The values are a permutation of 0 to 8, so each type has exactly
// one place.
constexpr int kTypeAt[9] = {3, 0, 1, 2, 5, 8, 7, 6, 4};
constexpr UINT kSectionBitmap = 3004;

// The section bitmap with its white background in the button face.
HBITMAP loadSection()
{
    HBITMAP source = mfcLoadBitmapResource(AfxGetResourceHandle(), kSectionBitmap);
    if (!source) return nullptr;
    BITMAP info{};
    ::GetObject(source, sizeof(info), &info);
    HDC from = ::CreateCompatibleDC(nullptr);
    HDC to = ::CreateCompatibleDC(nullptr);
    HBITMAP copy = ::CreateBitmap(info.bmWidth, info.bmHeight, 1, 32, nullptr);
    HGDIOBJ oldFrom = ::SelectObject(from, source);
    HGDIOBJ oldTo = ::SelectObject(to, copy);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            // The comparison is exact: a pixel that is only nearly white keeps its colour.
            const COLORREF c = ::GetPixel(from, x, y);
            ::SetPixel(to, x, y, c == RGB(255, 255, 255) ? face : c);
        }
    ::SelectObject(from, oldFrom);
    ::SelectObject(to, oldTo);
    ::DeleteDC(from);
    ::DeleteDC(to);
    return copy;
}
}  // namespace

BEGIN_MESSAGE_MAP(CBezugskanteSection, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CBezugskanteSection::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    // Without a bitmap the frame is still filled with the button face, so the pane shows an empty
    // area.
    if (!bitmap) return;
    BITMAP info{};
    ::GetObject(bitmap, sizeof(info), &info);
    HDC source = ::CreateCompatibleDC(dc.GetSafeHdc());
    HGDIOBJ old = ::SelectObject(source, bitmap);
    ::BitBlt(dc.GetSafeHdc(), (client.Width() - info.bmWidth) / 2, (client.Height() - info.bmHeight) / 2, info.bmWidth,
             info.bmHeight, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

BEGIN_MESSAGE_MAP(CBezugskanteRollDlg, CRollDlg)
    ON_BN_CLICKED(21043, onRadioClicked)
    ON_BN_CLICKED(21049, onRadioClicked)
    ON_BN_CLICKED(21050, onRadioClicked)
    ON_BN_CLICKED(21051, onRadioClicked)
    ON_BN_CLICKED(21052, onRadioClicked)
    ON_BN_CLICKED(21053, onRadioClicked)
    ON_BN_CLICKED(21044, onRadioClicked)
    ON_BN_CLICKED(21045, onRadioClicked)
    ON_BN_CLICKED(21175, onRadioClicked)
    ON_BN_CLICKED(3042, onNeighbourClicked)
END_MESSAGE_MAP()

CBezugskanteRollDlg::CBezugskanteRollDlg(UINT templateId, CWnd* host, nvkPipePropHost* propHost)
    : CRollDlg(templateId, host, nullptr), m_propHost(propHost)
{
}

CBezugskanteRollDlg::~CBezugskanteRollDlg()
{
    // m_picture holds the same handle without owning it, so the release belongs here.
    if (m_section) ::DeleteObject(m_section);
}

int CBezugskanteRollDlg::positionOfType(int type)
{
    for (int i = 0; i < 9; ++i)
        if (kTypeAt[i] == type) return i;
    return -1;
}

int CBezugskanteRollDlg::typeAtPosition(int at)
{
    return at >= 0 && at < 9 ? kTypeAt[at] : -1;
}

BOOL CBezugskanteRollDlg::OnInitDialog()
{
    CRollDlg::OnInitDialog();
    initPaneDialog(0x07EA0000);
    m_section = loadSection();
    // Attaching a control that already has a window would trip MFC's assertion, hence the test.
    if (!m_picture.m_hWnd) m_picture.SubclassDlgItem(21029, this);
    m_picture.bitmap = m_section;
    m_picture.Invalidate();
    updateHeader();
    return FALSE;
}

void CBezugskanteRollDlg::DoDataExchange(CDataExchange* exchange)
{
    nvkPipePropRecord& r = m_propHost->record();
    if (exchange->m_bSaveAndValidate) {
        DDX_Radio(exchange, kRadios[0], position);
        // No radio chosen leaves the part's type as it was.
        if (typeAtPosition(position) >= 0) r.referenceEdgeType = typeAtPosition(position);
    } else {
        // A type outside 0 to 8 gives -1, which leaves all the radios clear; a save in that state
        // finds no type for -1 and keeps the record's value.
        position = positionOfType(r.referenceEdgeType);
        DDX_Radio(exchange, kRadios[0], position);
    }
    DDX_Check(exchange, 3042, r.modifyFlags[6]);
}

CString CBezugskanteRollDlg::headerText()
{
    const std::wstring name = nvkBezug::bezeichnung(m_propHost->record().referenceEdgeType);
    return CString(tubeplanDialogs::fillIn(text(L"Bauteilbezug: %s"), name).c_str());
}

void CBezugskanteRollDlg::updateHeader()
{
    if (m_header && m_header->m_hWnd) {
        m_header->SetWindowText(headerText());
        m_header->Invalidate();
    }
}

// The order matters. The save puts the new type in the record, from which updateHeader takes its
// text. The flag is set after the save, because DDX_Check would otherwise overwrite it with the
// box's old state, and the final load shows it as a tick.
void CBezugskanteRollDlg::onRadioClicked()
{
    UpdateData(TRUE);
    updateHeader();
    m_propHost->record().modifyFlags[6] = 1;
    UpdateData(FALSE);
}

void CBezugskanteRollDlg::onNeighbourClicked()
{
    UpdateData(TRUE);
    UpdateData(FALSE);
}

DlgTemplate referenceEdgePaneTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = 27254;
    t.cx = 250;
    t.cy = 86;
    t.style = WS_CHILD | DS_SETFONT;
    t.items = {
        {-1, K::Label, 5, 4, 150, 8, L"Lage der Bezugslinie  am Bauteil: "},
        {21029, K::Picture, 92, 20, 56, 56},
        {3042, K::CheckBox, 239, 4, 10, 10, L"", BS_AUTOCHECKBOX | WS_GROUP},
    };
    // The grid around the section: column x = left / middle / right, row y = top / middle / bottom.
    const int xs[3] = {78, 116, 152};
    const int ys[3] = {14, 44, 74};
    for (int i = 0; i < 9; ++i) {
        // Type 5 gives column 1 and row 2, so x = 116 and y = 74.
        const int type = kTypeAt[i];
        int x = xs[type / 3];
        int y = ys[type % 3];
        if (type == 4) x += 10;  // the axis radio sits beside the axis cross
        // WS_GROUP on the first radio marks where the group starts; DDX_Radio counts places from
        // there, so the radios must stay together and in the order of kRadios.
        DlgItemTemplate radio{kRadios[i], K::RadioButton, x, y, 10, 10, L"", i == 0 ? DWORD(WS_GROUP) : DWORD(0)};
        t.items.push_back(radio);
    }
    return t;
}

HBITMAP makeReferenceEdgeSectionBitmap()
{
    // A pipe section (ring) with its axis cross on white.
    const int size = 84;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateBitmap(size, size, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // The centre falls between two pixels: (84 - 1) / 2 = 41.5. Columns 41 and 42 both lie 0.5
    // away, inside the 0.6 limit, so each axis line is two pixels wide.
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c);
            COLORREF colour = RGB(255, 255, 255);
            if (d <= 30 && d >= 25) colour = RGB(96, 96, 110);
            // Tested after the ring, so the axis cross is drawn over it and reaches about 6 pixels
            // beyond its outer edge.
            if ((std::abs(x - c) < 0.6 || std::abs(y - c) < 0.6) && d < 36) colour = RGB(200, 0, 0);
            ::SetPixel(dc, x, y, colour);
        }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The bitmap passes to the caller, who has to delete it.
    return bitmap;
}
