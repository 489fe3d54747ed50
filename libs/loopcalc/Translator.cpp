#include "Translator.h"

namespace loopcalc {

// Until the translation service keeps word books for this library, a key translates to
// its German source text: the context is stripped.
CString translate(const wchar_t* key)
{
    CString text(key);
    if (text.GetLength() > 1 && text.GetAt(0) == L'@') {
        const int second = text.Find(L'@', 1);
        if (second > 0)
            return text.Mid(second + 1);
    }
    return text;
}

}  // namespace loopcalc
