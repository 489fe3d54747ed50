// What an audit run collects: whether errors are to be fixed, the counts of errors found
// and fixed, and the printed messages the host shows at the end.
#pragma once

#include <string>
#include <vector>

class AcDbAuditInfo {
public:
    explicit AcDbAuditInfo(bool fixErrors = false) : m_fixErrors(fixErrors) {}

    bool fixErrors() const { return m_fixErrors; }
    void setFixErrors(bool fix) { m_fixErrors = fix; }
    void errorsFound(int count) { m_found += count; }
    void errorsFixed(int count) { m_fixed += count; }
    int numErrors() const { return m_found; }
    int numFixes() const { return m_fixed; }
    // Only the message text is shown (the other fields are accepted for the callers' sake);
    // it also goes to the command-line log.
    void printError(const wchar_t* name, const wchar_t* value, const wchar_t* validation,
                    const wchar_t* defaultValue);
    const std::vector<std::wstring>& messages() const { return m_messages; }

private:
    bool m_fixErrors;
    int m_found = 0;
    int m_fixed = 0;
    std::vector<std::wstring> m_messages;
};
