/*
 * Holds the jig behaviour that derived jigs share: owned dimension data, undo and redo that
 * decline by default, and the id of the appended part.
 */
#include "nvk3dBaseJigger.h"

#include "AcDbGripData.h"

nvk3dBaseJigger::nvk3dBaseJigger() = default;

nvk3dBaseJigger::~nvk3dBaseJigger()
{
    // The array holds plain pointers, so its entries must come from new and belong to this jig
    // alone.
    for (AcDbDimData* dim : m_dimData) delete dim;
    m_dimData.removeAll();
}

bool nvk3dBaseJigger::undoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData*, nvk3dBaseConstructData*) { return false; }

bool nvk3dBaseJigger::redoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData*, nvk3dBaseConstructData*) { return false; }

AcArray<AcDbDimData*>* nvk3dBaseJigger::dimData(double) { return m_dimData.isEmpty() ? nullptr : &m_dimData; }

Acad::ErrorStatus nvk3dBaseJigger::setDimValue(const AcDbDimData* dim, double value)
{
    for (int i = 0; i < m_dimData.length(); ++i) {
        // The dimension is matched by address, and its index tells the derived jig which value
        // changed.
        if (m_dimData[i] == dim) return setDynDimensionValue(i, value) ? Acad::eOk : Acad::eInvalidInput;
    }
    return Acad::eInvalidInput;
}

AcDbObjectId nvk3dBaseJigger::append()
{
    m_appendedId = AcEdJig::append();
    return m_appendedId;
}
