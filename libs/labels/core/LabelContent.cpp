/*
 * Works out what a data tree asks to be printed: how many copies, which paragraphs and where a
 * given page begins. LabelPageIndex counts with the same labelCopies as countLabelsToPrint, so
 * pages and total agree on the children that count. To walk a page, take startOfPage, then
 * alternate nextCopy and stepPast; without stepPast the same copy comes back. Remembered starts
 * are not recomputed, so the root must stay unchanged while an index is in use.
 */
#include "LabelContent.h"

#include "CProNodeBase.h"

#include <cwchar>

namespace {

// Callers that cannot put a ':' into a piece (it would end the piece) write "®" instead.
constexpr wchar_t kColonStandIn = L'\u00AE';

}  // namespace

int labelCopies(const CProNodeBase& label)
{
    const CProAttBase* properties = label.findAttr(L"Properties");
    if (!properties)
        return 1;
    const std::wstring& value = properties->GetValue();
    // Parsing stops at the first non-digit: "3 pcs:x" gives 3, while an empty or non-numeric piece
    // gives 0 and prints nothing.
    const long copies = std::wcstol(value.substr(0, value.find(L':')).c_str(), nullptr, 10);
    if (copies < 0)
        return 0;
    return copies > 1000000 ? 1000000 : static_cast<int>(copies);
}

unsigned countLabelsToPrint(const CProNodeBase& root)
{
    unsigned long long total = 0;
    for (int i = 0; i < root.GetChildCount(); ++i) {
        const CProNodeBase* child = root.GetChildAt(i);
        if (child->GetName() == L"Label")
            total += static_cast<unsigned long long>(labelCopies(*child));
    }
    return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned>(total);
}

std::vector<std::wstring> contentPieces(const std::wstring& value)
{
    std::vector<std::wstring> pieces;
    std::wstring piece;
    const std::size_t n = value.size();
    for (std::size_t i = 0;; ++i) {
        if (i >= n || value[i] == L':') {
            // A doubled colon and the end of the value meet the same test: "a::b" yields just "a",
            // and "a:" adds no blank paragraph.
            if (piece.empty())
                return pieces;
            pieces.push_back(piece);
            piece.clear();
            if (i >= n)
                return pieces;
            continue;
        }
        const wchar_t c = value[i];
        const wchar_t next = i + 1 < n ? value[i + 1] : L'\0';
        // Skipping the second character keeps an escaped colon away from the test above: "a\:b"
        // stays one piece, "a:b".
        if (c == L'\\' && next == L':') {
            piece += L':';
            ++i;
        } else if (c == L'\\' && next == L'\\') {
            piece += L'\\';
            ++i;
        } else if ((c == L'\\' && next == L'n') || (c == L'&' && next == L'n') || (c == L'\r' && next == L'\n')) {
            piece += L"\r\n";
            ++i;
        } else if (c == L'\n') {
            piece += L"\r\n";
        } else if (c == kColonStandIn) {
            piece += L':';
        } else {
            piece += c;
        }
    }
}

bool isContentStyle(const std::wstring& name)
{
    return name == L"Text" || name == L"Highlight" || name == L"Header";
}

LabelPageIndex::LabelPageIndex(const CProNodeBase* root, unsigned labelsPerPage)
    : m_root(root), m_labelsPerPage(labelsPerPage)
{
    m_starts.push_back(LabelCursor{});
}

bool LabelPageIndex::nextCopy(LabelCursor& cursor) const
{
    if (!m_root)
        return false;
    for (; cursor.childIndex < m_root->GetChildCount(); ++cursor.childIndex, cursor.copy = 0) {
        const CProNodeBase* child = m_root->GetChildAt(cursor.childIndex);
        if (child->GetName() == L"Label" && cursor.copy < labelCopies(*child))
            return true;
    }
    return false;
}

LabelCursor LabelPageIndex::skip(LabelCursor from, unsigned long long copies) const
{
    while (copies > 0 && nextCopy(from)) {
        const unsigned long long left =
            static_cast<unsigned long long>(labelCopies(*m_root->GetChildAt(from.childIndex)) - from.copy);
        // With 3 and 4 copies and 5 labels per page, page 2 starts at child 1, copy 2: child 0
        // uses up 3, and the remaining 2 are fewer than 4.
        if (copies < left) {
            from.copy += static_cast<int>(copies);
            return from;
        }
        copies -= left;
        ++from.childIndex;
        from.copy = 0;
    }
    return from;
}

LabelCursor LabelPageIndex::startOfPage(unsigned page)
{
    if (page == 0)
        page = 1;
    // Each start is found from the one before, so asking for page 9 first also fills in the pages
    // before it.
    while (m_starts.size() < page)
        m_starts.push_back(skip(m_starts.back(), m_labelsPerPage));
    return m_starts[page - 1];
}
