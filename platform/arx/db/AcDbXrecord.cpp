/*
 * Owns a chain of typed values and copies it on the way in and out, so no caller shares memory
 * with the record. Filing writes the item count ahead of the items, and reading builds a complete
 * new chain before the old one is released.
 */
#include "AcDbXrecord.h"

#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "ResbufFiling.h"
#include "resbuf.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbXrecord, AcDbObject, 25, 0, 0, XRECORD, AcDb)

AcDbXrecord::AcDbXrecord() = default;

AcDbXrecord::~AcDbXrecord() { acutRelRb(m_data); }

// An empty record still answers eOk.
Acad::ErrorStatus AcDbXrecord::rbChain(resbuf** chain) const
{
    if (!chain) return Acad::eInvalidInput;
    assertReadEnabled();
    *chain = acutCopyRb(m_data);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf* chain)
{
    assertWriteEnabled();
    acutRelRb(m_data);
    m_data = acutCopyRb(chain);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    AcDbObject::dwgOutFields(filer);
    filer->writeInt32(1);
    Adesk::Int32 count = 0;
    // The chain carries no length, so it is walked once to count and once to write.
    for (const resbuf* rb = m_data; rb; rb = rb->rbnext) ++count;
    filer->writeInt32(count);
    for (const resbuf* rb = m_data; rb; rb = rb->rbnext) writeResbufItem(filer, rb);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, 1, version)) != Acad::eOk) return es;
    Adesk::Int32 count = 0;
    filer->readInt32(&count);
    if (filer->filerStatus() != Acad::eOk || count < 0 || count > 1000000) return Acad::eFilerError;
    resbuf* head = nullptr;
    // tail points at the link to fill next: first head, then the rbnext of the last item. This
    // keeps the filed order without a special case for the first item.
    resbuf** tail = &head;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        resbuf* rb = readResbufItem(filer);
        if (!rb) {
            // Frees the items read so far; the record keeps its earlier data.
            acutRelRb(head);
            return Acad::eFilerError;
        }
        *tail = rb;
        tail = &rb->rbnext;
    }
    // The old chain goes only after all items have been read. A count of 0 leaves the record
    // empty.
    acutRelRb(m_data);
    m_data = head;
    return Acad::eOk;
}
