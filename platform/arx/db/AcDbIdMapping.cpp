/*
 * Stores source-to-clone id pairs by source id, walks them in key order, and uses them to redirect
 * the ids held by clones. The map has to be complete before arxTranslateClonedIds runs, since an
 * id without a cloned pair stays as it is.
 */
#include "AcDbIdMapping.h"

#include "AcDbObject.h"
#include "DwgMemoryFiler.h"

Acad::ErrorStatus AcDbIdMapping::assign(const AcDbIdPair& pair)
{
    if (pair.key().isNull()) return Acad::eNullObjectId;
    m_pairs[pair.key()] = pair;
    return Acad::eOk;
}

bool AcDbIdMapping::compute(AcDbIdPair& pair) const
{
    auto it = m_pairs.find(pair.key());
    if (it == m_pairs.end()) return false;
    pair = it->second;
    return true;
}

// Unlike assign, this never adds a pair: an unknown key gives false.
bool AcDbIdMapping::change(const AcDbIdPair& pair)
{
    auto it = m_pairs.find(pair.key());
    if (it == m_pairs.end()) return false;
    it->second = pair;
    return true;
}

bool AcDbIdMapping::del(AcDbObjectId key) { return m_pairs.erase(key) > 0; }

AcDbIdMappingIter::AcDbIdMappingIter(const AcDbIdMapping& mapping)
    : m_mapping(mapping), m_it(mapping.pairs().begin())
{
}

void AcDbIdMappingIter::start() { m_it = m_mapping.pairs().begin(); }
bool AcDbIdMappingIter::done() const { return m_it == m_mapping.pairs().end(); }
bool AcDbIdMappingIter::next()
{
    // The iterator starts on the first pair, so call getMap before next; false means the end was
    // reached.
    if (done()) return false;
    ++m_it;
    return !done();
}
bool AcDbIdMappingIter::getMap(AcDbIdPair& pair) const
{
    if (done()) return false;
    pair = m_it->second;
    return true;
}

Acad::ErrorStatus arxTranslateClonedIds(AcDbIdMapping& idMap)
{
    for (const auto& [key, pair] : idMap.pairs()) {
        if (!pair.isCloned()) continue;
        AcDbObject* clone = nullptr;
        if (acdbOpenObject(clone, pair.value(), AcDb::kForWrite) != Acad::eOk) continue;
        DwgMemoryFiler filer(AcDb::kIdXlateFiler, clone->database());
        // The clone is written out and read back into itself; the translator is set in between, so
        // it acts on the reading.
        clone->dwgOutFields(&filer);
        filer.rewind();
        filer.setIdTranslator([&idMap](const AcDbObjectId& id) {
            AcDbIdPair lookup(id, AcDbObjectId::kNull, false);
            return idMap.compute(lookup) && lookup.isCloned() ? lookup.value() : id;
        });
        clone->dwgInFields(&filer);
        clone->close();
    }
    return Acad::eOk;
}
