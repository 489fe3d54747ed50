/*
 * Evaluates a text as an arithmetic expression each time its value, validity or error is asked
 * for; no result is cached, so a changed macro takes effect at the next call. Parsing descends
 * from expression through term to factor, which gives * and / precedence over + and -, and all
 * levels advance one shared position. Words go to the owner's examineVariables and then to a
 * process-wide macro table, whose answer is evaluated by a nested Evaluator. The first failure
 * sets the error text and unwinds through false returns.
 */
#include "CNumString.h"

#include "sformat.h"

#include <cwctype>
#include <map>
#include <mutex>

namespace {

// Guards the macro table; hold it for every access to macros(). The table is a function-local
// static, so it exists even when a macro is defined during static initialisation.
std::mutex macrosMutex;
std::map<std::wstring, CNumString::MacroFunc>& macros()
{
    static std::map<std::wstring, CNumString::MacroFunc> table;
    return table;
}

// The field's own text runs at depth 0 and each macro text one deeper. A macro naming itself fails
// once a text at depth 16 looks it up again.
constexpr int kMaxMacroDepth = 16;

bool lookupMacro(const std::wstring& name, std::wstring& text)
{
    CNumString::MacroFunc macro;
    {
        std::lock_guard<std::mutex> lock(macrosMutex);
        const auto it = macros().find(name);
        if (it == macros().end())
            return false;
        // The function is copied so that it can be called after the lock is released. A macro may
        // then define or remove macros itself, which would deadlock on this non-recursive mutex
        // otherwise.
        macro = it->second;
    }
    // A name defined with an empty function counts as unknown.
    return macro && macro(name, text);
}

// Recursive-descent evaluation of one expression text.
class Evaluator {
public:
    // The text is held by reference and must outlive the evaluator.
    Evaluator(CNumString& owner, const std::wstring& text, int depth)
        : m_owner(owner), m_text(text), m_depth(depth)
    {
    }

    bool run(double& value, std::wstring& error)
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return fail(L"no number", error);
        if (!expression(value, error))
            return false;
        skipBlanks();
        // expression stops without an error at the first character it cannot use, so leftovers are
        // caught here: "2 3" reads 2 and reports "3".
        if (m_pos < m_text.size())
            return fail(L"unexpected \"" + m_text.substr(m_pos) + L"\"", error);
        return true;
    }

private:
    bool fail(const std::wstring& message, std::wstring& error)
    {
        error = message;
        return false;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == L' ' || m_text[m_pos] == L'\t'))
            ++m_pos;
    }

    // Folding into value from the left makes operators left-associative: 10-4-3 goes 10, 6, 3.
    bool expression(double& value, std::wstring& error)
    {
        if (!term(value, error))
            return false;
        for (;;) {
            skipBlanks();
            if (m_pos >= m_text.size() || (m_text[m_pos] != L'+' && m_text[m_pos] != L'-'))
                return true;
            const wchar_t op = m_text[m_pos++];
            double right = 0;
            if (!term(right, error))
                return false;
            value = op == L'+' ? value + right : value - right;
        }
    }

    // Consumes a whole product before expression sees the next sign, so 2+3*4 adds 12 to 2 and
    // gives 14.
    bool term(double& value, std::wstring& error)
    {
        if (!factor(value, error))
            return false;
        for (;;) {
            skipBlanks();
            if (m_pos >= m_text.size() || (m_text[m_pos] != L'*' && m_text[m_pos] != L'/'))
                return true;
            const wchar_t op = m_text[m_pos++];
            double right = 0;
            if (!factor(right, error))
                return false;
            if (op == L'/' && right == 0.0)
                return fail(L"division by zero", error);
            value = op == L'*' ? value * right : value / right;
        }
    }

    bool factor(double& value, std::wstring& error)
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return fail(L"number missing at the end", error);
        const wchar_t c = m_text[m_pos];
        // The sign recurses into factor, so signs may be stacked ("--3" is 3) and bind tighter
        // than * and /.
        if (c == L'+' || c == L'-') {
            ++m_pos;
            if (!factor(value, error))
                return false;
            if (c == L'-')
                value = -value;
            return true;
        }
        if (c == L'(') {
            ++m_pos;
            if (!expression(value, error))
                return false;
            skipBlanks();
            if (m_pos >= m_text.size() || m_text[m_pos] != L')')
                return fail(L"')' missing", error);
            ++m_pos;
            return true;
        }
        if ((c >= L'0' && c <= L'9') || c == L'.' || c == L',')
            return number(value, error);
        if (std::iswalpha(static_cast<wint_t>(c)) || c == L'@' || c == L'_')
            return word(value, error);
        return fail(L"unexpected \"" + std::wstring(1, c) + L"\"", error);
    }

    // Collects the number with '.' as its mark, whichever was typed, for parseDouble. A second
    // mark ends it: "1.234,5" reads 1.234 and leaves ",5", which run rejects.
    bool number(double& value, std::wstring& error)
    {
        std::wstring digits;
        bool mark = false;
        while (m_pos < m_text.size()) {
            const wchar_t c = m_text[m_pos];
            if (c >= L'0' && c <= L'9') {
                digits.push_back(c);
            } else if ((c == L'.' || c == L',') && !mark) {
                digits.push_back(L'.');
                // An 'e' belongs to the number only when a digit, or a sign and a digit, follows;
                // "2e" reads 2 and leaves the "e".
                mark = true;
            } else if ((c == L'e' || c == L'E') && !digits.empty() && m_pos + 1 < m_text.size() &&
                       (std::iswdigit(static_cast<wint_t>(m_text[m_pos + 1])) ||
                        ((m_text[m_pos + 1] == L'+' || m_text[m_pos + 1] == L'-') && m_pos + 2 < m_text.size() &&
                         std::iswdigit(static_cast<wint_t>(m_text[m_pos + 2]))))) {
                digits.push_back(L'e');
                ++m_pos;
                if (m_text[m_pos] == L'+' || m_text[m_pos] == L'-')
                    digits.push_back(m_text[m_pos++]);
                while (m_pos < m_text.size() && std::iswdigit(static_cast<wint_t>(m_text[m_pos])))
                    digits.push_back(m_text[m_pos++]);
                // The position is already past the exponent, so the increment below must be
                // skipped.
                break;
            } else {
                break;
            }
            ++m_pos;
        }
        if (digits == L".")
            return fail(L"a decimal mark without digits", error);
        value = basekit::parseDouble(digits);
        return true;
    }

    bool word(double& value, std::wstring& error)
    {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && (std::iswalnum(static_cast<wint_t>(m_text[m_pos])) ||
                                         m_text[m_pos] == L'_' || m_text[m_pos] == L'@'))
            ++m_pos;
        const std::wstring name = m_text.substr(start, m_pos - start);
        // Asking the owner first lets its variables hide macros of the same name.
        if (m_owner.examineVariables(value, name.c_str()) == 1)
            return true;
        std::wstring macroText;
        if (lookupMacro(name, macroText)) {
            if (m_depth >= kMaxMacroDepth)
                return fail(L"macro \"" + name + L"\" refers to itself", error);
            // A macro text is evaluated as a complete expression, as if in parentheses: with "1+2"
            // as the text of M, M*2 gives 6, not 5.
            Evaluator inner(m_owner, macroText, m_depth + 1);
            std::wstring innerError;
            if (!inner.run(value, innerError))
                return fail(L"macro \"" + name + L"\": " + innerError, error);
            return true;
        }
        return fail(L"unknown word \"" + name + L"\"", error);
    }

    CNumString& m_owner;
    const std::wstring& m_text;
    int m_depth;
    std::size_t m_pos = 0;
};

}  // namespace

CNumString& CNumString::operator=(const std::wstring& text)
{
    m_text = text;
    return *this;
}

CNumString& CNumString::operator=(double value)
{
    // Only the formatted text is kept, so Value() later returns the rounded number: 2.6 through
    // "%.0f" is stored as "3".
    m_text = basekit::formatNumber(m_format.c_str(), value);
    return *this;
}

bool CNumString::evaluate(double& value, std::wstring& error) const
{
    // Evaluation changes nothing; examineVariables is non-const only for its overrides' sake.
    Evaluator evaluator(const_cast<CNumString&>(*this), m_text, 0);
    return evaluator.run(value, error);
}

double CNumString::Value() const
{
    double value = 0.0;
    std::wstring error;
    // A failed evaluation can leave a partial result in value ("5+" leaves 5), hence the explicit
    // 0.
    return evaluate(value, error) ? value : 0.0;
}

bool CNumString::IsValid() const
{
    double value = 0.0;
    std::wstring error;
    return evaluate(value, error);
}

std::wstring CNumString::GetErrorText() const
{
    double value = 0.0;
    std::wstring error;
    evaluate(value, error);
    // Stays empty for a valid text, because only fail writes it.
    return error;
}

int CNumString::examineVariables(double&, const wchar_t*) { return 0; }

void CNumString::DefineMacro(const std::wstring& name, const MacroFunc& macro)
{
    std::lock_guard<std::mutex> lock(macrosMutex);
    macros()[name] = macro;
}

void CNumString::RemoveMacro(const std::wstring& name)
{
    std::lock_guard<std::mutex> lock(macrosMutex);
    macros().erase(name);
}
