// A line type: description and dash pattern (positive dashes, negative gaps, 0 dots).
#pragma once

#include <vector>

#include "AcDbSymbolTableRecord.h"

// The sign of each entry carries its meaning, so the pattern has to be handed over signed;
// patternLength adds the magnitudes.
class AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
public:
    ACRX_DECLARE_MEMBERS(AcDbLinetypeTableRecord);

    const wchar_t* comments() const { return m_comments.c_str(); }
    Acad::ErrorStatus setComments(const wchar_t* text);
    int numDashes() const { return static_cast<int>(m_dashes.size()); }
    double dashLengthAt(int index) const;
    Acad::ErrorStatus setDashes(const std::vector<double>& dashes);
    // Refers to the record's own list, so it changes with the next setDashes or dwgInFields; copy
    // it to keep the values.
    const std::vector<double>& dashes() const { return m_dashes; }
    double patternLength() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    std::wstring m_comments;
    std::vector<double> m_dashes;
};
