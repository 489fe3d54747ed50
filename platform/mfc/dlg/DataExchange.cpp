/*
 * Moves values between dialog controls and members, in the direction given by m_bSaveAndValidate,
 * and checks saved values against limits. Number fields are read into a wider temporary, tested
 * against the member's type and only then stored, so a text that does not parse leaves the member
 * as it was. The DDV checks run on the member after it has been stored, and DDV_MaxChars finds its
 * field through m_idLastControl, so a check belongs directly after the DDX call of its field.
 * Failures end in failWith, or in DDX_Control's own throw for a missing control. The list and
 * combo functions share one helper that takes the message codes as arguments.
 */
#include "DataExchange.h"

#include "CDialog.h"
#include "CommCtrl.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace {

// Can return null, so each caller tests the result and leaves the member untouched when there is
// no control.
CWnd* control(CDataExchange* exchange, int id)
{
    HWND handle = exchange->PrepareCtrl(id);
    return CWnd::FromHandle(handle);
}

CWnd* editControl(CDataExchange* exchange, int id)
{
    HWND handle = exchange->PrepareEditCtrl(id);
    return CWnd::FromHandle(handle);
}

// Shows the message first and fails the exchange afterwards. Callers store their value right after
// this call without a return, which relies on Fail not coming back, as noreturn promises.
[[noreturn]] void failWith(CDataExchange* exchange, const CString& message)
{
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    exchange->Fail();
}

// Writes only a changed text, so that unchanged fields send no change notification.
void setText(CWnd* w, const CString& text)
{
    CString current;
    w->GetWindowText(current);
    if (current != text)
        w->SetWindowText(text);
}

CString textOf(CWnd* w)
{
    CString text;
    w->GetWindowText(text);
    return text;
}

// %g keeps at most the given number of significant digits and drops trailing zeros: 0.1 with 15
// digits reads "0.1". Very large or small values get an exponent, which ddxReadDouble accepts.
CString formatDouble(double value, int digits)
{
    CString text;
    text.Format(L"%.*g", digits, value);
    return text;
}

// The range checks of the DDV_MinMax family: outside the range the exchange fails with the
// message naming the range.
void checkIntegerRange(CDataExchange* exchange, long long value, long long minimum, long long maximum)
{
    // Both limits are valid values: for 1 to 10, 10 passes and 11 fails. Nothing is checked while
    // the dialog is being filled.
    if (!exchange->m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    CString message;
    message.Format(L"Please enter an integer between %lld and %lld.", minimum, maximum);
    failWith(exchange, message);
}

void checkNumberRange(CDataExchange* exchange, double value, double minimum, double maximum, int digits)
{
    // Written as "inside the range" rather than "outside" so that a NaN, for which both
    // comparisons are false, is refused too.
    if (!exchange->m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    failWith(exchange, L"Please enter a number between " + formatDouble(minimum, digits) + L" and " +
                           formatDouble(maximum, digits) + L".");
}

// False means either no control or no readable number. The limits of the member's type are left to
// the caller.
bool readInteger(CDataExchange* exchange, int id, long long& value)
{
    CWnd* w = editControl(exchange, id);
    return w && ddxReadInt(textOf(w), value);
}

}  // namespace

// Reads base 10 only: "010" gives 10, while "0x10" stops at the x and is refused. value may be
// overwritten even when the answer is false, so callers pass a temporary.
bool ddxReadInt(const CString& text, long long& value)
{
    CString t = text;
    t.Trim();
    const std::wstring& s = t.str();
    if (s.empty())
        return false;
    // wcstoll sets errno on overflow but does not clear it on success, so an old error would make
    // a good number look bad.
    errno = 0;
    wchar_t* end = nullptr;
    value = std::wcstoll(s.c_str(), &end, 10);
    // The parse must have reached the end of the text: "12a" stops at the a and is refused.
    return errno == 0 && end && *end == 0 && end != s.c_str();
}

bool ddxReadDouble(const CString& text, double& value)
{
    CString t = text;
    t.Trim();
    const std::wstring& s = t.str();
    if (s.empty())
        return false;
    // Only plain decimal numbers: no hexadecimal, infinity or NaN forms.
    for (wchar_t c : s)
        if (!(std::iswdigit(c) || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E'))
            return false;
    // An overflow such as "1e999" is reported through errno, so it has to start at zero here as
    // well.
    errno = 0;
    wchar_t* end = nullptr;
    value = std::wcstod(s.c_str(), &end);
    return errno == 0 && end && *end == 0 && std::isfinite(value);
}

// Binds in either direction of the exchange. A missing control is treated as fatal for the
// exchange: message, then exception.
void DDX_Control(CDataExchange* exchange, int id, CWnd& bound)
{
    // The exchange runs again with every UpdateData, so an object that already has a window is
    // left alone instead of being subclassed twice.
    if (bound.m_hWnd)
        return;
    CWnd* dialog = exchange->m_pDlgWnd;
    if (!dialog || !bound.SubclassDlgItem(static_cast<UINT>(id), dialog)) {
        CString message;
        message.Format(L"Control %d is missing from the dialog: it cannot be bound.", id);
        AfxMessageBox(message, MB_ICONERROR);
        // PrepareCtrl is not called on this path, so the id of the failing control is recorded by
        // hand before the throw.
        exchange->m_idLastControl = id;
        AfxThrowUserException();
    }
}

void DDX_Text(CDataExchange* exchange, int id, CString& value)
{
    CWnd* w = editControl(exchange, id);
    if (!w)
        return;
    if (exchange->m_bSaveAndValidate)
        value = textOf(w);
    else
        setText(w, value);
}

void DDX_Text(CDataExchange* exchange, int id, int& value)
{
    if (!exchange->m_bSaveAndValidate) {
        if (CWnd* w = editControl(exchange, id)) {
            CString text;
            text.Format(L"%d", value);
            setText(w, text);
        }
        return;
    }
    long long v = 0;
    // Without this test a missing control would make readInteger answer false, and the user would
    // be told to enter an integer.
    if (!control(exchange, id))
        return;
    exchange->PrepareEditCtrl(id);
    // The limits are tested in 64 bits before the cast: 2147483647 is stored, 2147483648 is
    // refused instead of wrapping.
    if (!readInteger(exchange, id, v) || v < INT_MIN || v > INT_MAX)
        failWith(exchange, L"Please enter an integer.");
    value = static_cast<int>(v);
}

// Goes through the int overload, so the message and the range accepted on saving are those of int.
// A failed save leaves before the last assignment, and value keeps its old content.
void DDX_Text(CDataExchange* exchange, int id, long& value)
{
    int v = static_cast<int>(value);
    DDX_Text(exchange, id, v);
    value = v;
}

void DDX_Text(CDataExchange* exchange, int id, UINT& value)
{
    if (!exchange->m_bSaveAndValidate) {
        if (CWnd* w = editControl(exchange, id)) {
            CString text;
            text.Format(L"%u", value);
            setText(w, text);
        }
        return;
    }
    long long v = 0;
    if (!control(exchange, id))
        return;
    exchange->PrepareEditCtrl(id);
    // Reading into a signed 64-bit value keeps the sign visible: "-1" is refused rather than
    // becoming 4294967295. Zero passes.
    if (!readInteger(exchange, id, v) || v < 0 || v > UINT_MAX)
        failWith(exchange, L"Please enter a positive integer.");
    value = static_cast<UINT>(v);
}

void DDX_Text(CDataExchange* exchange, int id, double& value)
{
    CWnd* w = editControl(exchange, id);
    if (!w)
        return;
    if (!exchange->m_bSaveAndValidate) {
        // Fifteen digits are shown, so a value with more comes back rounded on saving: 1/3 appears
        // as 0.333333333333333, and that is what is stored.
        setText(w, formatDouble(value, DBL_DIG));
        return;
    }
    double v = 0;
    if (!ddxReadDouble(textOf(w), v))
        failWith(exchange, L"Please enter a number.");
    value = v;
}

void DDX_Text(CDataExchange* exchange, int id, float& value)
{
    CWnd* w = editControl(exchange, id);
    if (!w)
        return;
    if (!exchange->m_bSaveAndValidate) {
        setText(w, formatDouble(value, FLT_DIG));
        return;
    }
    double v = 0;
    // Parsed as double and compared with FLT_MAX before narrowing, because converting an
    // out-of-range double to float is undefined. "1e39" is refused here.
    if (!ddxReadDouble(textOf(w), v) || std::fabs(v) > FLT_MAX)
        failWith(exchange, L"Please enter a number.");
    value = static_cast<float>(v);
}

// The value is the button state 0, 1 or 2 (checked, indeterminate); anything else, such as 5, is
// shown as unchecked.
void DDX_Check(CDataExchange* exchange, int id, int& value)
{
    CWnd* w = control(exchange, id);
    if (!w)
        return;
    if (exchange->m_bSaveAndValidate)
        value = static_cast<int>(w->SendMessage(BM_GETCHECK));
    else
        w->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value));
}

// Walks the dialog's children from the first button on and counts radio buttons only. With a label
// between the second and third button, a checked third one still gives 2.
void DDX_Radio(CDataExchange* exchange, int id, int& value)
{
    CWnd* first = control(exchange, id);
    CWnd* dialog = exchange->m_pDlgWnd;
    if (!first || !dialog)
        return;
    // Gives -1 when nothing is checked, and lets the "value < 0" test below keep the first checked
    // button found.
    if (exchange->m_bSaveAndValidate)
        value = -1;
    const auto& children = dialog->children();
    auto it = std::find(children.begin(), children.end(), first);
    int index = 0;
    for (; it != children.end(); ++it) {
        CWnd* w = *it;
        // The first button normally has WS_GROUP itself, so it must be exempt or the walk would
        // end at once.
        if (w != first && (w->GetStyle() & WS_GROUP))
            break;
        if (w->windowClassName().CompareNoCase(L"Button") != 0)
            continue;
        const UINT type = w->GetStyle() & BS_TYPEMASK;
        if (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON)
            continue;
        if (exchange->m_bSaveAndValidate) {
            if (w->SendMessage(BM_GETCHECK) == BST_CHECKED && value < 0)
                value = index;
        } else {
            // Each radio button of the group is written, so -1 or an index past the end clears
            // them all.
            w->SendMessage(BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED);
        }
        ++index;
    }
}

// LB_GETCURSEL gives -1 when nothing is selected, and LB_SETCURSEL with -1 clears the selection,
// so -1 survives both directions.
void DDX_LBIndex(CDataExchange* exchange, int id, int& index)
{
    CWnd* w = control(exchange, id);
    if (!w)
        return;
    if (exchange->m_bSaveAndValidate)
        index = static_cast<int>(w->SendMessage(LB_GETCURSEL));
    else
        w->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index));
}

// The LB_ and CB_ messages for these five steps take the same arguments, so one body serves both
// kinds. Saving without a selection empties the value.
static void listString(CDataExchange* exchange, int id, CString& value, UINT find, UINT getCur, UINT getText,
                       UINT getLength, UINT setCur)
{
    CWnd* w = control(exchange, id);
    if (!w)
        return;
    if (exchange->m_bSaveAndValidate) {
        const int index = static_cast<int>(w->SendMessage(getCur));
        if (index < 0) {
            value.Empty();
            return;
        }
        // The length message does not count the terminator, hence the + 1: "Blue" needs 5
        // characters. An error result of -1 is raised to 0, so the buffer holds at least one.
        std::wstring buffer(static_cast<std::size_t>(std::max<LRESULT>(0, w->SendMessage(getLength, static_cast<WPARAM>(index)))) + 1, L'\0');
        w->SendMessage(getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
        value = buffer.c_str();
        return;
    }
    // Starting at -1 searches from the top of the list. Without a match the selection is cleared.
    const LRESULT index = w->SendMessage(find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    w->SendMessage(setCur, static_cast<WPARAM>(index < 0 ? -1 : index));
}

// Matches by prefix on loading: "Re" selects the item "Red".
void DDX_LBString(CDataExchange* exchange, int id, CString& value)
{
    listString(exchange, id, value, LB_FINDSTRING, LB_GETCURSEL, LB_GETTEXT, LB_GETTEXTLEN, LB_SETCURSEL);
}

// The whole item must match, though upper and lower case count as equal.
void DDX_LBStringExact(CDataExchange* exchange, int id, CString& value)
{
    listString(exchange, id, value, LB_FINDSTRINGEXACT, LB_GETCURSEL, LB_GETTEXT, LB_GETTEXTLEN, LB_SETCURSEL);
}

void DDX_CBIndex(CDataExchange* exchange, int id, int& index)
{
    CWnd* w = control(exchange, id);
    if (!w)
        return;
    if (exchange->m_bSaveAndValidate)
        index = static_cast<int>(w->SendMessage(CB_GETCURSEL));
    else
        w->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
}

// exact matters only on loading. When saving, an editable combo gives the text in its edit field,
// which need not be in the list, and a drop-down list gives the selected item.
static void comboString(CDataExchange* exchange, int id, CString& value, bool exact)
{
    CWnd* w = control(exchange, id);
    if (!w)
        return;
    // The low two bits hold the combo style as a number from 1 to 3, not as separate flags, so
    // they are masked and compared as a whole.
    const bool editable = (w->GetStyle() & 3) != CBS_DROPDOWNLIST;
    if (exchange->m_bSaveAndValidate) {
        if (editable) {
            value = textOf(w);
            return;
        }
        // Only the saving half of listString runs from here, so the find message passed is not
        // used.
        listString(exchange, id, value, CB_FINDSTRING, CB_GETCURSEL, CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_SETCURSEL);
        return;
    }
    const LRESULT index = w->SendMessage(exact ? CB_FINDSTRINGEXACT : CB_FINDSTRING, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(value.GetString()));
    // Without a match an editable combo shows the value as typed text, while a drop-down list
    // keeps its current selection.
    if (index >= 0)
        w->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
    else if (editable)
        w->SetWindowText(value);
}

void DDX_CBString(CDataExchange* exchange, int id, CString& value)
{
    comboString(exchange, id, value, false);
}

void DDX_CBStringExact(CDataExchange* exchange, int id, CString& value)
{
    comboString(exchange, id, value, true);
}

void DDX_Slider(CDataExchange* exchange, int id, int& value)
{
    CWnd* w = control(exchange, id);
    if (!w)
        return;
    if (exchange->m_bSaveAndValidate)
        value = static_cast<int>(w->SendMessage(TBM_GETPOS));
    else
        w->SendMessage(TBM_SETPOS, TRUE, value);
}

// SBM_SETPOS takes the position in wParam, unlike TBM_SETPOS in DDX_Slider, which takes it in
// lParam.
void DDX_Scroll(CDataExchange* exchange, int id, int& value)
{
    CWnd* w = control(exchange, id);
    if (!w)
        return;
    if (exchange->m_bSaveAndValidate)
        value = static_cast<int>(w->SendMessage(SBM_GETPOS));
    else
        w->SendMessage(SBM_SETPOS, static_cast<WPARAM>(value));
}

void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum)
{
    checkIntegerRange(exchange, value, minimum, maximum);
}

void DDV_MinMaxLong(CDataExchange* exchange, long value, long minimum, long maximum)
{
    checkIntegerRange(exchange, value, minimum, maximum);
}

// UINT_MAX fits in the long long used for the comparison, so large unsigned values are not seen as
// negative.
void DDV_MinMaxUInt(CDataExchange* exchange, UINT value, UINT minimum, UINT maximum)
{
    checkIntegerRange(exchange, value, minimum, maximum);
}

void DDV_MinMaxDouble(CDataExchange* exchange, const double& value, double minimum, double maximum)
{
    checkNumberRange(exchange, value, minimum, maximum, DBL_DIG);
}

// Uses float precision for the message: the limit 0.1f, widened to double, would read
// 0.100000001490116 with 15 digits but reads 0.1 with six.
void DDV_MinMaxFloat(CDataExchange* exchange, const float& value, float minimum, float maximum)
{
    checkNumberRange(exchange, value, minimum, maximum, FLT_DIG);
}

// While loading it limits typing in the field exchanged last; while saving it checks the length,
// and exactly maxChars characters still pass.
void DDV_MaxChars(CDataExchange* exchange, const CString& value, int maxChars)
{
    if (!exchange->m_bSaveAndValidate) {
        if (CWnd* w = CWnd::FromHandle(exchange->PrepareEditCtrl(exchange->m_idLastControl)))
            w->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars));
        return;
    }
    if (value.GetLength() <= maxChars)
        return;
    CString message;
    message.Format(L"Please enter no more than %d characters.", maxChars);
    failWith(exchange, message);
}
