// Base of everything stored in a drawing: identity, owner, open/close protocol, erase,
// extended data and filing. Derived classes file their base first, then their version,
// then their own fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AcDb.h"
#include "AcDbObjectId.h"
#include "AcGiDrawable.h"
#include "Acad.h"

class AcDbDatabase;
class AcDbDwgFiler;
class AcDbDxfFiler;
class AcDbAuditInfo;
class AcDbIdMapping;
class AcDbObjectReactor;
struct resbuf;

class AcDbObject : public AcGiDrawable {
public:
    ACRX_DECLARE_MEMBERS(AcDbObject);

    AcDbObject();
    ~AcDbObject() override;
    AcDbObject(const AcDbObject&) = delete;
    AcDbObject& operator=(const AcDbObject&) = delete;

    AcDbObjectId objectId() const { return m_id; }
    AcDbObjectId ownerId() const { return m_ownerId; }
    virtual Acad::ErrorStatus setOwnerId(AcDbObjectId ownerId);
    AcDbDatabase* database() const;
    AcDbHandle getDbHandle() const;
    void getAcDbHandle(AcDbHandle& handle) const { handle = getDbHandle(); }

    // --- Open state ---
    bool isReadEnabled() const { return m_readers > 0 || m_writeOpen || m_notifyOpen || !isResident(); }
    bool isWriteEnabled() const { return m_writeOpen || !isResident(); }
    bool isNotifyEnabled() const { return m_notifyOpen; }
    bool isResident() const { return !m_id.isNull(); }
    bool isNewObject() const { return m_isNew; }
    bool isModified() const { return m_modified; }
    bool isErased() const;
    bool isAProxy() const { return m_isProxy; }
    bool isReallyClosing() const { return true; }

    // Checks the object is open for reading (writing); a breach is a programming error of
    // the caller: it is logged and counted (arxProtocolErrorCount), the call goes on.
    void assertReadEnabled() const;
    void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
    void assertNotifyEnabled() const;
    void recordGraphicsModified(bool set = true) { if (set) m_modified = true; }

    Acad::ErrorStatus close();
    // Undoes every change since the object was opened for write, then closes it.
    Acad::ErrorStatus cancel();
    Acad::ErrorStatus upgradeOpen();
    Acad::ErrorStatus downgradeOpen();
    Acad::ErrorStatus upgradeFromNotify(bool& wasWritable);
    Acad::ErrorStatus downgradeToNotify(bool wasWritable);

    // erase(true) marks the object erased, erase(false) brings it back; needs write access.
    Acad::ErrorStatus erase(bool eraseIt = true);

    // --- Filing ---
    Acad::ErrorStatus dwgIn(AcDbDwgFiler* filer);
    Acad::ErrorStatus dwgOut(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dxfIn(AcDbDxfFiler* filer);
    Acad::ErrorStatus dxfOut(AcDbDxfFiler* filer) const;
    virtual Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    virtual Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
    virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;

    virtual Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo);

    // --- Copies ---
    // A non-resident copy made through a copy filer.
    AcRxObject* clone() const override;
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;
    Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                bool isPrimary = true) const;
    Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                  bool isPrimary = true) const;

    // --- Extended data ---
    // The chain of one application's data (1001 first), or of all applications for null;
    // the caller frees it with acutRelRb. Null when there is none.
    resbuf* xData(const wchar_t* appName = nullptr) const;
    // Replaces the data of each application named in the chain; a 1001 item alone removes
    // that application's data. Applications must be registered in the database.
    Acad::ErrorStatus setXData(const resbuf* xdata);
    std::vector<std::wstring> xDataApplications() const;

    // --- Extension dictionary ---
    AcDbObjectId extensionDictionary() const { return m_extensionDictionary; }
    Acad::ErrorStatus createExtensionDictionary();

    // Notification of host commands; the default does nothing.
    virtual void modified(const AcDbObject* dbObj) {}
    virtual void erased(const AcDbObject* dbObj, bool erasing = true) {}

    // --- Reactors (AcDbObjectReactor.h) ---
    void addReactor(AcDbObjectReactor* reactor) const;
    void removeReactor(AcDbObjectReactor* reactor) const;
    void addPersistentReactor(AcDbObjectId reactorId);
    Acad::ErrorStatus removePersistentReactor(AcDbObjectId reactorId);
    bool hasPersistentReactor(AcDbObjectId reactorId) const;

protected:
    // True for classes that hand out parts of their state for writing (a part's ports): the
    // state before a command changed them is then taken when the object is opened for write,
    // so UNDO gives back what was written past the write check too. Off by default: taking a
    // copy at every write open would cost a large block the square of its size.
    virtual bool keepsStateFromWriteOpen() const { return false; }
    virtual Acad::ErrorStatus subErase(bool erasing);
    virtual Acad::ErrorStatus subOpen(AcDb::OpenMode mode) { return Acad::eOk; }
    virtual Acad::ErrorStatus subClose() { return Acad::eOk; }
    virtual Acad::ErrorStatus subCancel() { return Acad::eOk; }
    virtual Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clonedObject,
                                           AcDbIdMapping& idMap, bool isPrimary) const;
    virtual Acad::ErrorStatus subWblockClone(AcRxObject* owner, AcDbObject*& clonedObject,
                                             AcDbIdMapping& idMap, bool isPrimary) const;
    void setAProxy(bool proxy) { m_isProxy = proxy; }

private:
    friend class AcDbDatabase;
    friend Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*&, AcDbObjectId, AcDb::OpenMode, bool);
    struct XDataEntry;
    // Gives the object's slot a new change stamp (see AcDbObjectSlot).
    void noteChanged();
    // At a write open inside an undo group: the state before it (keepsStateFromWriteOpen).
    void keepStateAtWriteOpen();
    // At the end of a write open no write check saw: a state that changed all the same is
    // recorded for undo with the state kept at the open.
    void recordUnannouncedChange();

    AcDbObjectId m_id;
    AcDbObjectId m_ownerId;
    AcDbObjectId m_extensionDictionary;
    std::vector<XDataEntry>* m_xdata = nullptr;
    std::unique_ptr<std::vector<std::uint8_t>> m_undoSnapshot;  // state at the first write
    int m_readers = 0;
    bool m_writeOpen = false;
    bool m_notifyOpen = false;
    bool m_modified = false;
    bool m_isNew = false;
    bool m_isProxy = false;
    bool m_writeRecorded = false;
};

// Opens an object by id. Opening for write fails while another opener holds it for write
// (eWasOpenForWrite) or for read (eWasOpenForRead); erased objects need openErased.
Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);
Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased = false);

// Opens as class T: fails with eNotThatKindOfClass (object left closed) for other classes.
template <typename T>
Acad::ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased = false)
{
    object = nullptr;
    AcDbObject* raw = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbObject(raw, id, mode, openErased);
    if (es != Acad::eOk) return es;
    T* typed = T::cast(raw);
    if (!typed) {
        raw->close();
        return Acad::eNotThatKindOfClass;
    }
    object = typed;
    return Acad::eOk;
}

// Protocol breaches (write without write-open ...) seen so far; tests read it.
int arxProtocolErrorCount();
void arxResetProtocolErrorCount();

// Asked before every open for write that would succeed (the document manager checks for
// locks); false refuses the open with eLockViolation.
using ArxWriteOpenObserver = bool (*)(const AcDbObject* object);
void arxSetWriteOpenObserver(ArxWriteOpenObserver observer);
