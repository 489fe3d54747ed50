// CNumString: a text that holds a number expression, with the print format used when a
// number is assigned. Value() evaluates the text.
//
// Expressions: numbers ('.' or ',' as decimal mark, exponents), + - * /, unary signs and
// parentheses. A word (letters, digits, '_', '@', starting with a letter or '@') is offered
// first to the virtual examineVariables, then to the macros (DefineMacro; a macro answers
// with a text that is evaluated in turn). An empty text, an unknown word, a division by zero
// or text left over make the value invalid: Value() then gives 0 and GetErrorText() says why.
#pragma once

#include <functional>
#include <string>

class CNumString {
public:
    // Answers the text of a macro; false when the name is not the macro's.
    using MacroFunc = std::function<bool(const std::wstring& name, std::wstring& text)>;

    CNumString() = default;
    explicit CNumString(const std::wstring& text) : m_text(text) {}
    CNumString(const CNumString&) = default;
    CNumString& operator=(const CNumString&) = default;
    virtual ~CNumString() = default;

    // A derived field that assigns texts or numbers needs "using CNumString::operator=;".
    CNumString& operator=(const std::wstring& text);
    // The number through the print format ("%.0f" writes 15 as "15").
    CNumString& operator=(double value);

    const std::wstring& GetText() const { return m_text; }
    void SetText(const std::wstring& text) { m_text = text; }
    const std::wstring& GetFormat() const { return m_format; }
    void SetFormat(const std::wstring& format) { m_format = format; }

    double Value() const;
    bool IsValid() const;
    std::wstring GetErrorText() const;

    // 1 and the value when the word is known; 0 otherwise. The base knows no words. Not const,
    // so that the fields' overrides (which keep no const) override it.
    virtual int examineVariables(double& value, const wchar_t* word);

    // Macros are process-wide; defining a name again replaces its function.
    static void DefineMacro(const std::wstring& name, const MacroFunc& macro);
    static void RemoveMacro(const std::wstring& name);

private:
    bool evaluate(double& value, std::wstring& error) const;

    std::wstring m_text;
    std::wstring m_format = L"%g";
};
