// CExcelRowArray: the rows a spreadsheet export writes, each a list of named cells (an
// integer, a number, a text or a cell without value) and a row flag.
#pragma once

#include <string>
#include <vector>

struct CExcelCell {
    enum class Kind { Empty, Int, Number, Text };
    std::wstring name;
    Kind kind = Kind::Empty;
    long long intValue = 0;
    double number = 0.0;
    std::wstring text;
};

class CExcelRow {
public:
    void AddInt(const std::wstring& name, long long value);
    void AddNumber(const std::wstring& name, double value);
    void AddText(const std::wstring& name, const std::wstring& value);
    // A named cell that holds no value.
    void AddEmpty(const std::wstring& name);
    // A flagged row is a separator: the export writes it as an empty row.
    void SetFlag(bool flag) { m_flag = flag; }
    bool GetFlag() const { return m_flag; }
    const std::vector<CExcelCell>& cells() const { return m_cells; }
    // The cell of that name, or null.
    const CExcelCell* find(const std::wstring& name) const;

private:
    std::vector<CExcelCell> m_cells;
    bool m_flag = false;
};

class CExcelRowArray {
public:
    // A new row appended at the end; it stays owned by the array.
    CExcelRow& AddRow();
    int GetSize() const { return static_cast<int>(m_rows.size()); }
    const CExcelRow& GetAt(int index) const { return m_rows[static_cast<std::size_t>(index)]; }

private:
    std::vector<CExcelRow> m_rows;
};
