/*
 * Writes an article list as text by running a template through fill, line by line. A line with an
 * article field is repeated for each article, any other line is filled once with the project data.
 * The lookups passed to fill decide which field names are known. The whole output is built in
 * memory and written at the end, so a missing template leaves the target file untouched.
 */
#include "CTextStListExport.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "CArticle.h"
#include "CProjectInfo.h"
#include "CStList.h"
#include "RegularFile.h"
#include "TextCodec.h"
#include "sformat.h"

namespace {

// The closing brace is left out so that fields with a width, such as "{TEXT:20}", match too.
const wchar_t* const kArticleFields[] = {L"{POS", L"{MENGE", L"{EINHEIT", L"{TEXT", L"{ARTNR"};

bool isPositionLine(const std::wstring& line)
{
    for (const wchar_t* field : kArticleFields)
        if (line.find(field) != std::wstring::npos) return true;
    return false;
}

// Gives at least one line, even for an empty text, so callers may use front(). A final line feed
// adds an empty last entry: "a\r\n" gives "a" and "".
std::vector<std::wstring> splitLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::wstring current;
    for (wchar_t c : text) {
        if (c == L'\r') continue;
        if (c == L'\n') {
            lines.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    lines.push_back(current);
    return lines;
}

std::wstring pad(const std::wstring& value, int width, bool number)
{
    // A width of 0 or less means no padding. With width 4, the number 7 becomes three blanks and
    // "7", while the text "m" becomes "m" and three blanks.
    if (width <= 0 || static_cast<int>(value.size()) >= width) return value;
    const std::wstring blanks(static_cast<std::size_t>(width) - value.size(), L' ');
    return number ? blanks + value : value + blanks;
}

// Fills the fields of one template line; `value` answers a field's text and whether it is a
// number, false for an unknown field (kept as written). The article text's further lines
// are collected in `continuation` with the column the text started at.
template <typename Lookup>
std::wstring fill(const std::wstring& line, Lookup value, std::vector<std::wstring>* continuation, std::size_t* textColumn)
{
    std::wstring out;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t open = line.find(L'{', at);
        const std::size_t close = open == std::wstring::npos ? open : line.find(L'}', open);
        // Without a complete pair of braces the rest of the line is copied as it stands.
        if (close == std::wstring::npos) {
            out += line.substr(at);
            break;
        }
        out += line.substr(at, open - at);
        std::wstring field = line.substr(open + 1, close - open - 1);
        int width = 0;
        if (const std::size_t colon = field.find(L':'); colon != std::wstring::npos) {
            try {
                // std::stoi throws when there are no digits or the number is too large; the field
                // is then filled without padding.
                width = std::stoi(field.substr(colon + 1));
            } catch (...) {
                width = 0;
            }
            field = field.substr(0, colon);
        }
        std::wstring text;
        bool number = false;
        if (!value(field, text, number)) {
            // Copies the original span with braces and width, so an unknown field stays visible in
            // the output.
            out += line.substr(open, close - open + 1);
        } else if (field == L"TEXT" && continuation) {
            // The column is the length of the output so far, after earlier fields were filled.
            // With "{POS:3} {TEXT}" and position 7 the text starts at column 4, and its further
            // lines get four blanks.
            std::vector<std::wstring> lines = splitLines(text);
            *textColumn = out.size();
            out += pad(lines.front(), width, false);
            continuation->assign(lines.begin() + 1, lines.end());
        } else {
            out += pad(text, width, number);
        }
        at = close + 1;
    }
    return out;
}

}  // namespace

int CTextStListExport::CreateStList(const CStList& list, const CString& fileName, const CString& templateFile,
                                    const CProjectInfo* projectInfo)
{
    // Drops the message of an earlier call, so lastError is empty after a success.
    m_lastError.clear();
    std::ifstream in(basekit::hostPath(templateFile.str()), std::ios::binary);
    if (!in) {
        m_lastError = L"Die Textvorlage fehlt: " + templateFile.str();
        return 0;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::wstring> templateLines = splitLines(basekit::fromUtf8Lenient(bytes));

    // Returns false for an unknown name, which makes fill keep the field. Without project
    // information the known fields are filled with empty text.
    auto head = [&](const std::wstring& field, std::wstring& text, bool& number) {
        number = false;
        if (field == L"PROJEKTNR") text = projectInfo ? projectInfo->m_number.str() : std::wstring();
        else if (field == L"PROJEKT") text = projectInfo ? projectInfo->m_title.str() : std::wstring();
        else if (field == L"DATUM") text = projectInfo ? projectInfo->m_date.str() : std::wstring();
        else return false;
        return true;
    };

    std::wstring output;
    for (std::size_t i = 0; i < templateLines.size(); ++i) {
        const std::wstring& line = templateLines[i];
        // The file's own last line end gives no extra empty line.
        if (i + 1 == templateLines.size() && line.empty()) break;
        if (!isPositionLine(line)) {
            output += fill(line, head, nullptr, nullptr) + L"\r\n";
            continue;
        }
        // With an empty list the position line disappears from the output.
        for (int a = 0; a < list.GetSize(); ++a) {
            const CArticle* article = list.GetAt(a);
            // Tries the article fields first and passes other names on to head, so project fields
            // also work on a position line. number is set to false for the texts, which pads them
            // on the right.
            auto field = [&](const std::wstring& name, std::wstring& text, bool& number) {
                number = true;
                if (name == L"POS") text = std::to_wstring(article->m_position);
                else if (name == L"MENGE") text = sformat(L"%.2f", article->m_quantity);
                else {
                    number = false;
                    if (name == L"EINHEIT") text = article->m_unit.str();
                    else if (name == L"TEXT") text = article->m_text.str();
                    else if (name == L"ARTNR") text = article->m_articleNumber.str();
                    else return head(name, text, number);
                }
                return true;
            };
            std::vector<std::wstring> more;
            std::size_t column = 0;
            output += fill(line, field, &more, &column) + L"\r\n";
            // Further text lines carry only the indent and the text; the other columns of the
            // template are not repeated.
            for (const std::wstring& extra : more) output += std::wstring(column, L' ') + extra + L"\r\n";
        }
    }

    std::wstring fault;
    if (!basekit::writeRegularFile(fileName.str(), basekit::toUtf8(output), &fault)) {
        m_lastError = L"Die Datei kann nicht geschrieben werden: " + fileName.str() + L" (" + fault + L")";
        return 0;
    }
    return 1;
}
