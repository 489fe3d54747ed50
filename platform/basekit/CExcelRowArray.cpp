/*
 * Builds export rows cell by cell: each Add call fills a local cell, whose kind tells which value
 * field counts, and appends a copy.
 */
#include "CExcelRowArray.h"

void CExcelRow::AddInt(const std::wstring& name, long long value)
{
    CExcelCell cell;
    cell.name = name;
    cell.kind = CExcelCell::Kind::Int;
    cell.intValue = value;
    m_cells.push_back(cell);
}

void CExcelRow::AddNumber(const std::wstring& name, double value)
{
    CExcelCell cell;
    cell.name = name;
    cell.kind = CExcelCell::Kind::Number;
    cell.number = value;
    m_cells.push_back(cell);
}

void CExcelRow::AddText(const std::wstring& name, const std::wstring& value)
{
    CExcelCell cell;
    cell.name = name;
    cell.kind = CExcelCell::Kind::Text;
    cell.text = value;
    m_cells.push_back(cell);
}

void CExcelRow::AddEmpty(const std::wstring& name)
{
    CExcelCell cell;
    cell.name = name;
    m_cells.push_back(cell);
}

const CExcelCell* CExcelRow::find(const std::wstring& name) const
{
    // Names may repeat; the cell added first wins.
    for (const CExcelCell& cell : m_cells)
        if (cell.name == name) return &cell;
    return nullptr;
}

CExcelRow& CExcelRowArray::AddRow()
{
    // Growing the vector may move the rows, so a reference from an earlier AddRow must not be used
    // after this call.
    m_rows.emplace_back();
    return m_rows.back();
}
