// The map from source to clone ids that deep clone and wblock fill.
#pragma once

#include <map>

#include "AcDb.h"
#include "AcDbObjectId.h"
#include "Acad.h"

class AcDbIdPair {
public:
    AcDbIdPair() = default;
    AcDbIdPair(AcDbObjectId key, AcDbObjectId value, bool isCloned, bool isPrimary = false,
               bool isOwnerXlated = true)
        : m_key(key), m_value(value), m_isCloned(isCloned), m_isPrimary(isPrimary),
          m_isOwnerXlated(isOwnerXlated) {}

    AcDbObjectId key() const { return m_key; }
    AcDbObjectId value() const { return m_value; }
    bool isCloned() const { return m_isCloned; }
    bool isPrimary() const { return m_isPrimary; }
    bool isOwnerXlated() const { return m_isOwnerXlated; }
    void setKey(AcDbObjectId key) { m_key = key; }
    void setValue(AcDbObjectId value) { m_value = value; }
    void setIsCloned(bool cloned) { m_isCloned = cloned; }
    void setIsPrimary(bool primary) { m_isPrimary = primary; }
    void setIsOwnerXlated(bool xlated) { m_isOwnerXlated = xlated; }

private:
    AcDbObjectId m_key;
    AcDbObjectId m_value;
    bool m_isCloned = false;
    bool m_isPrimary = false;
    bool m_isOwnerXlated = true;
};

class AcDbIdMapping {
public:
    AcDbIdMapping() = default;

    // Adds or replaces the pair of pair.key().
    Acad::ErrorStatus assign(const AcDbIdPair& pair);
    // Fills pair from the pair of pair.key(); false when the key has none.
    bool compute(AcDbIdPair& pair) const;
    bool change(const AcDbIdPair& pair);
    bool del(AcDbObjectId key);

    AcDbDatabase* destDb() const { return m_destDb; }
    void setDestDb(AcDbDatabase* db) { m_destDb = db; }
    AcDbDatabase* origDb() const { return m_origDb; }
    void setOrigDb(AcDbDatabase* db) { m_origDb = db; }
    AcDb::DeepCloneType deepCloneContext() const { return m_context; }
    void setDeepCloneContext(AcDb::DeepCloneType context) { m_context = context; }
    AcDb::DuplicateRecordCloning duplicateRecordCloning() const { return m_drc; }
    void setDuplicateRecordCloning(AcDb::DuplicateRecordCloning drc) { m_drc = drc; }

    const std::map<AcDbObjectId, AcDbIdPair>& pairs() const { return m_pairs; }

private:
    std::map<AcDbObjectId, AcDbIdPair> m_pairs;
    AcDbDatabase* m_destDb = nullptr;
    AcDbDatabase* m_origDb = nullptr;
    AcDb::DeepCloneType m_context = AcDb::kDcCopy;
    AcDb::DuplicateRecordCloning m_drc = AcDb::kDrcIgnore;
};

// Walks the pairs of a mapping in key order.
// Rewrites the ids a clone holds through the map (ids of objects not cloned stay as they
// are): the host's deferred translation after a deep clone.
Acad::ErrorStatus arxTranslateClonedIds(AcDbIdMapping& idMap);

class AcDbIdMappingIter {
public:
    explicit AcDbIdMappingIter(const AcDbIdMapping& mapping);
    void start();
    bool done() const;
    bool next();
    bool getMap(AcDbIdPair& pair) const;

private:
    const AcDbIdMapping& m_mapping;
    std::map<AcDbObjectId, AcDbIdPair>::const_iterator m_it;
};
