/*
 * Turns a data tree into numbered pages and puts them out as drawing or text. The mask must be
 * loaded before WriteTempFile, because its columns, font and margins decide how cells wrap and how
 * many lines fit; loading a mask drops the pages laid out earlier. WriteTempFile leaves its result
 * in m_pages, which pageText, OutputToTextFile and RenderPage read without paginating again. Head
 * values are looked up in the tree at output time, so the tree must still exist then. Mask and
 * text file failures leave their message in m_lastError.
 */
#include "CPrintEngine.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <fstream>

#include <unistd.h>
#include <sstream>

#include "CDC.h"
#include "CDataTree.h"
#include "PrinterDC.h"
#include "RegularFile.h"
#include "ReplacingFile.h"
#include "TextCodec.h"

namespace {

constexpr double kPointMm = 25.4 / 72.0;

// Empty fields are kept, and there is at least one field even for an empty line, so the caller may
// read f[0] unchecked.
std::vector<std::wstring> splitFields(const std::wstring& line)
{
    std::vector<std::wstring> fields;
    std::wstring field;
    for (wchar_t c : line) {
        if (c == L';') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

std::wstring trim(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return std::wstring();
    const auto last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Accepts only finite numbers above zero; anything else gives the fallback, so passing 0.0 as
// fallback lets the caller detect a bad entry. Text after the number is ignored.
double toNumber(const std::wstring& text, double fallback)
{
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value) || value <= 0.0) return fallback;
    return value;
}

// Splits at line breaks, then wraps every piece at width characters, breaking at blanks
// where one lies in the line.
std::vector<std::wstring> wrapText(const std::wstring& text, int width)
{
    std::vector<std::wstring> pieces;
    std::wstring piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') continue;
        if (text[i] == L'\n') {
            pieces.push_back(piece);
            piece.clear();
            continue;
        }
        piece += text[i];
    }
    // Pushed even when empty, so an empty cell still has one line.
    pieces.push_back(piece);
    std::vector<std::wstring> lines;
    for (std::wstring rest : pieces) {
        while (static_cast<int>(rest.size()) > width && width > 0) {
            // Searching from index width also finds a blank just behind the last fitting
            // character: "abc def" at width 3 splits into "abc" and "def".
            std::size_t cut = rest.rfind(L' ', static_cast<std::size_t>(width));
            // A word longer than the line is cut hard. Replacing a cut of 0 also guarantees that
            // rest shrinks on every pass, so the loop ends.
            if (cut == std::wstring::npos || cut == 0) cut = static_cast<std::size_t>(width);
            lines.push_back(rest.substr(0, cut));
            rest = trim(rest.substr(cut));
        }
        lines.push_back(rest);
    }
    return lines;
}

// width must not be negative; charsFor supplies at least 1. Cutting the text first keeps the
// subtraction for the fill from wrapping around.
std::wstring padded(const std::wstring& text, int width, bool right)
{
    std::wstring cell = text.size() > static_cast<std::size_t>(width) ? text.substr(0, width) : text;
    const std::wstring fill(static_cast<std::size_t>(width) - cell.size(), L' ');
    return right ? fill + cell : cell + fill;
}

}  // namespace

// The caller owns the returned object and has to delete it.
CPrintEngine* CPrintEngine::newInstance(CTranslationModule* translation)
{
    return new CPrintEngine(translation);
}

// The tree, the device context and the translation module are only borrowed and are not deleted
// here.
CPrintEngine::~CPrintEngine() = default;

bool CPrintEngine::SetMaskFilePath(const std::wstring& path)
{
    m_maskPath = path;
    // The old mask and pages go before the file is opened, so a failed load cannot leave an
    // earlier layout to be printed.
    m_mask = Mask();
    m_pages.clear();
    std::ifstream in(basekit::hostPath(path), std::ios::binary);
    if (!in) {
        m_lastError = L"Die Druckmaske kann nicht gelesen werden: " + path;
        return false;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::wistringstream lines(basekit::fromUtf8Lenient(bytes.str()));
    std::wstring line;
    // What makes the mask unreadable; a damaged mask prints nothing rather than a page of
    // guesses.
    std::wstring fault;
    int lineNumber = 0;
    while (fault.empty() && std::getline(lines, line)) {
        ++lineNumber;
        line = trim(line);
        if (line.empty() || line[0] == L';' || line[0] == L'#') continue;
        const std::vector<std::wstring> f = splitFields(line);
        const std::wstring what = trim(f[0]);
        if (what == L"TITEL" && f.size() >= 2) {
            m_mask.title = trim(f[1]);
        } else if (what == L"SEITE" && f.size() >= 4) {
            // The fallback 0.0 marks a missing or unusable size, which rejects the mask instead of
            // silently taking the default paper.
            const double width = toNumber(f[1], 0.0), height = toNumber(f[2], 0.0);
            if (width <= 0.0 || height <= 0.0) {
                fault = L"Seitengröße \"" + trim(f[1]) + L" x " + trim(f[2]) + L"\" in Zeile " + std::to_wstring(lineNumber);
                break;
            }
            m_mask.pageWidth = width;
            m_mask.pageHeight = height;
            // Capping the margin at a quarter of the shorter side leaves at least half of the page
            // in each direction; 210 x 297 allows 52.5 mm at most. A margin that is not above zero
            // becomes 15.
            m_mask.margin = std::min(toNumber(f[3], 15.0), std::min(m_mask.pageWidth, m_mask.pageHeight) / 4.0);
        } else if (what == L"SCHRIFT" && f.size() >= 2) {
            m_mask.fontPoints = std::clamp(toNumber(f[1], 8.0), 4.0, 36.0);
        } else if (what == L"KOPF" && f.size() >= 3) {
            m_mask.headLines.emplace_back(trim(f[1]), trim(f[2]));
        } else if (what == L"GRUPPE" && f.size() >= 2) {
            m_mask.groupKey = trim(f[1]);
        } else if (what == L"SPALTE" && f.size() >= 3) {
            Column column;
            column.key = trim(f[1]);
            column.title = trim(f[2]);
            // An absent width keeps the default of Column; an unusable one becomes 20 as well.
            if (f.size() >= 4) column.width = std::clamp(toNumber(f[3], 20.0), 3.0, 400.0);
            column.right = f.size() >= 5 && trim(f[4]) == L"R";
            m_mask.columns.push_back(column);
        } else {
            // Also reached by a known instruction with too few fields, since each branch above
            // tests the field count too.
            fault = L"Zeile " + std::to_wstring(lineNumber) + L" ist keine Maskenzeile";
        }
    }
    if (fault.empty() && m_mask.columns.empty()) fault = L"keine Spalten";
    if (!fault.empty()) {
        // Columns read before the faulty line are dropped as well; m_maskPath keeps the path that
        // failed.
        m_mask = Mask();
        m_lastError = L"Die Druckmaske kann nicht gelesen werden: " + path + L" (" + fault + L")";
        return false;
    }
    m_lastError.clear();
    return true;
}

int CPrintEngine::charsFor(double widthMm) const
{
    // DejaVu Sans averages a little over half the text height per character.
    const double charMm = m_mask.fontPoints * kPointMm * 0.58;
    // One character is held back as a gap to the next column. At 8 points a character counts as
    // about 1.64 mm, so 20 mm hold 12 and the answer is 11.
    return std::max(1, static_cast<int>(widthMm / charMm) - 1);
}

double CPrintEngine::lineHeightMm() const
{
    // The factor 1.4 adds the spacing between lines: 8 points give about 3.95 mm.
    return m_mask.fontPoints * kPointMm * 1.4;
}

int CPrintEngine::headLineCount() const
{
    // Title, head lines, a blank line, the column titles and their rule.
    return 1 + static_cast<int>(m_mask.headLines.size()) + 1 + 2;
}

std::wstring CPrintEngine::headValue(const std::wstring& key) const
{
    // Without a tree or head node the value is empty, and the label is still printed.
    const CDataTree* head = m_tree ? m_tree->GetChild(0) : nullptr;
    return head ? head->GetValue(key) : std::wstring();
}

int CPrintEngine::WriteTempFile(int firstPageNumber)
{
    m_pages.clear();
    const int first = firstPageNumber > 0 ? firstPageNumber : 1;
    // The final 2 stands for the blank line and the page number below the rows. With the default
    // page, 8 points and no head lines, 267 mm hold 67 lines; less 4 and 2 leaves 61. The minimum
    // of 3 keeps a crowded head from leaving no room.
    const int linesPerPage =
        std::max(3, static_cast<int>((m_mask.pageHeight - 2.0 * m_mask.margin) / lineHeightMm()) - headLineCount() - 2);

    std::vector<Row> rows;
    const CDataTree* head = m_tree ? m_tree->GetChild(0) : nullptr;
    for (int g = 0; head && g < head->GetChildCount(); ++g) {
        const CDataTree* group = head->GetChild(g);
        if (!m_mask.groupKey.empty()) {
            Row heading;
            heading.group = true;
            // A heading is a single unwrapped cell, which pageText and renderOne read as
            // cells[0][0].
            heading.cells.push_back({group->GetValue(m_mask.groupKey)});
            rows.push_back(heading);
        }
        for (int l = 0; l < group->GetChildCount(); ++l) {
            const CDataTree* lineNode = group->GetChild(l);
            Row row;
            for (const Column& column : m_mask.columns) {
                // Uses the same charsFor width as pageText, so the padding there does not cut
                // wrapped text.
                row.cells.push_back(wrapText(lineNode->GetValue(column.key), charsFor(column.width)));
                row.height = std::max(row.height, static_cast<int>(row.cells.back().size()));
            }
            // A row is not split across pages, so it may be no taller than one; both outputs stop
            // at this height, and cell lines beyond it are not printed.
            row.height = std::min(row.height, linesPerPage);
            rows.push_back(row);
        }
    }

    Page page;
    page.number = first;
    int used = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // need only decides about the break, while used grows by the row's own height. With 61
        // lines and 59 used, a heading of 1 before a row of 2 needs 3, so both move to the next
        // page.
        int need = rows[i].height;
        // A group heading stays with its first line.
        if (rows[i].group && i + 1 < rows.size() && !rows[i + 1].group) need += rows[i + 1].height;
        // Testing used > 0 prevents an empty page when the need exceeds a whole page.
        if (used > 0 && used + need > linesPerPage) {
            m_pages.push_back(page);
            page = Page();
            // Counts on from the pages already stored: starting at 5, the second page gets 6.
            page.number = first + static_cast<int>(m_pages.size());
            used = 0;
        }
        page.rows.push_back(rows[i]);
        used += rows[i].height;
    }
    // The last page is stored even without rows, so there is at least one page after this call.
    m_pages.push_back(page);
    return GetPageCount();
}

int CPrintEngine::GetPageCount() const
{
    return static_cast<int>(m_pages.size());
}

std::vector<std::wstring> CPrintEngine::pageText(int pageIndex) const
{
    std::vector<std::wstring> lines;
    // An index outside the laid-out pages gives no lines at all, not even the title.
    if (pageIndex < 0 || pageIndex >= GetPageCount()) return lines;
    const Page& page = m_pages[static_cast<std::size_t>(pageIndex)];
    lines.push_back(m_mask.title);
    for (const auto& [label, key] : m_mask.headLines) lines.push_back(label + L": " + headValue(key));
    lines.push_back(std::wstring());
    std::wstring titles;
    int total = 0;
    for (const Column& column : m_mask.columns) {
        const int width = charsFor(column.width);
        titles += padded(column.title, width, column.right) + L" ";
        // The extra 1 is the blank after each column, so the rule is as long as the title line.
        total += width + 1;
    }
    lines.push_back(titles);
    lines.push_back(std::wstring(static_cast<std::size_t>(total), L'-'));
    for (const Row& row : page.rows) {
        if (row.group) {
            lines.push_back(row.cells[0][0]);
            continue;
        }
        for (int l = 0; l < row.height; ++l) {
            std::wstring text;
            for (std::size_t c = 0; c < m_mask.columns.size(); ++c) {
                const auto& cell = row.cells[c];
                // Cells with fewer lines than the row are filled with blanks to keep the columns
                // to their right aligned.
                const std::wstring piece = l < static_cast<int>(cell.size()) ? cell[static_cast<std::size_t>(l)] : L"";
                text += padded(piece, charsFor(m_mask.columns[c].width), m_mask.columns[c].right) + L" ";
            }
            // Only trailing blanks are removed; leading ones carry the alignment.
            lines.push_back(trim(text).empty() ? std::wstring() : text.substr(0, text.find_last_not_of(L' ') + 1));
        }
    }
    lines.push_back(std::wstring());
    lines.push_back(L"Seite " + std::to_wstring(page.number));
    return lines;
}

bool CPrintEngine::OutputToTextFile(const std::wstring& path, int flag)
{
    std::string bytes;
    // The whole output is built before the file is touched. Form feeds go between pages only, so
    // appended output does not begin with one.
    for (int p = 0; p < GetPageCount(); ++p) {
        if (p > 0) bytes += "\f\r\n";
        for (const std::wstring& line : pageText(p)) bytes += basekit::toUtf8(line) + "\r\n";
    }
    std::wstring fault;
    bool written = false;
    if (flag == 1) {
        written = basekit::writeRegularFile(path, bytes, &fault);
    } else if (const int fd = nvkFileWrite::openForAppend(basekit::hostPath(path), &fault); fd >= 0) {
        written = nvkFileWrite::writeAll(fd, bytes);
        if (!written) fault = L"the file cannot be written";
        // close has to stand before the &&; the other way round a failed write would skip it and
        // leak the descriptor. Its result counts because a write error may only show up on
        // closing.
        written = ::close(fd) == 0 && written;
    }
    if (!written) m_lastError = L"Die Datei kann nicht geschrieben werden: " + path + L" (" + fault + L")";
    return written;
}

bool CPrintEngine::RenderPage(int first, int last)
{
    if (!m_dc) return false;
    // Both bounds are relative to the current page; a negative first counts as 0 and last is
    // limited to the final page. With current page 2 of 4, RenderPage(0, 5) draws the indexes 2
    // and 3.
    const int from = m_curPage + std::max(0, first);
    const int to = std::min(m_curPage + last, GetPageCount() - 1);
    if (from > to) return false;
    for (int p = from; p <= to; ++p) {
        // Only the breaks between pages are made here; starting the first page and ending the last
        // is left to the caller.
        if (p > from && nvkPrinters::isPrinterDC(m_dc->GetSafeHdc())) {
            EndPage(m_dc->GetSafeHdc());
            StartPage(m_dc->GetSafeHdc());
        }
        renderOne(m_pages[static_cast<std::size_t>(p)]);
    }
    return true;
}

void CPrintEngine::renderOne(const Page& page)
{
    CDC& dc = *m_dc;
    const int dpiX = std::max(1, dc.GetDeviceCaps(LOGPIXELSX));
    const int dpiY = std::max(1, dc.GetDeviceCaps(LOGPIXELSY));
    const int offsetX = dc.GetDeviceCaps(PHYSICALOFFSETX);
    const int offsetY = dc.GetDeviceCaps(PHYSICALOFFSETY);
    // Mask positions count from the paper edge, but a printer DC has its origin at the printable
    // area, hence the offset. At 600 dpi with an offset of 100, 15 mm become 354 - 100 = 254.
    auto px = [&](double mm) { return static_cast<int>(std::lround(mm / 25.4 * dpiX)) - offsetX; };
    auto py = [&](double mm) { return static_cast<int>(std::lround(mm / 25.4 * dpiY)) - offsetY; };
    const int fontHeight = static_cast<int>(std::lround(m_mask.fontPoints / 72.0 * dpiY));

    CFont normal;
    CFont bold;
    CFont title;
    // A negative height asks for the character height without internal leading, which is what a
    // point size means.
    normal.CreateFont(-fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"DejaVu Sans");
    bold.CreateFont(-fontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"DejaVu Sans");
    title.CreateFont(-fontHeight * 3 / 2, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"DejaVu Sans");
    CFont* previous = dc.SelectObject(&title);
    dc.SetBkMode(TRANSPARENT);

    const double lineMm = lineHeightMm();
    double y = m_mask.margin;
    const double left = m_mask.margin;
    dc.TextOut(px(left), py(y), m_mask.title.c_str(), static_cast<int>(m_mask.title.size()));
    y += lineMm * 1.5;
    dc.SelectObject(&normal);
    for (const auto& [label, key] : m_mask.headLines) {
        const std::wstring text = label + L": " + headValue(key);
        dc.TextOut(px(left), py(y), text.c_str(), static_cast<int>(text.size()));
        y += lineMm;
    }
    y += lineMm * 0.5;

    auto cellText = [&](double x, double width, double lineY, const std::wstring& text, bool right) {
        int drawX = px(x);
        if (right) {
            const CSize size = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
            // Right alignment measures the real text width, since the font is proportional, and
            // ends 1 mm before the column edge: a column at 15 mm with width 20 ends its text at
            // 34 mm.
            drawX = px(x + width - 1.0) - size.cx;
        }
        dc.TextOut(drawX, py(lineY), text.c_str(), static_cast<int>(text.size()));
    };
    dc.SelectObject(&bold);
    double x = left;
    for (const Column& column : m_mask.columns) {
        cellText(x, column.width, y, column.title, column.right);
        x += column.width;
    }
    // The sum of the column widths, not the paper, sets the right end of the rule and of the page
    // number.
    const double tableRight = x;
    y += lineMm;
    dc.MoveTo(px(left), py(y - lineMm * 0.15));
    dc.LineTo(px(tableRight), py(y - lineMm * 0.15));

    for (const Row& row : page.rows) {
        if (row.group) {
            dc.SelectObject(&bold);
            y += lineMm * 0.3;
            cellText(left, tableRight - left, y, row.cells[0][0], false);
            y += lineMm;
            continue;
        }
        dc.SelectObject(&normal);
        x = left;
        for (std::size_t c = 0; c < m_mask.columns.size(); ++c) {
            const auto& cell = row.cells[c];
            // Stops at the row height as well as at the cell's own lines, so a row shortened in
            // WriteTempFile stays within its space.
            for (int l = 0; l < row.height && l < static_cast<int>(cell.size()); ++l)
                cellText(x, m_mask.columns[c].width, y + l * lineMm, cell[static_cast<std::size_t>(l)],
                         m_mask.columns[c].right);
            x += m_mask.columns[c].width;
        }
        // Advances by the tallest cell, so that the next row starts below all columns.
        y += row.height * lineMm;
    }
    dc.SelectObject(&normal);
    const std::wstring footer = L"Seite " + std::to_wstring(page.number);
    // The text starts at the lower margin line and so lies inside the bottom margin, clear of the
    // area for rows.
    cellText(left, tableRight - left, m_mask.pageHeight - m_mask.margin, footer, true);
    // The fonts are locals and end with this method, so none of them may stay selected in the DC.
    dc.SelectObject(previous);
}
