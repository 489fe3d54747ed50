// Opens an object by id for the lifetime of the holder and closes it on every path; an
// object that was never made resident (acquired) is deleted instead.
#pragma once

#include "AcDbObject.h"

template <typename T>
class AcDbObjectPointer {
public:
    AcDbObjectPointer() = default;
    AcDbObjectPointer(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false)
    {
        m_status = acdbOpenObject(m_object, id, mode, openErased);
    }
    ~AcDbObjectPointer() { release(); }
    AcDbObjectPointer(const AcDbObjectPointer&) = delete;
    AcDbObjectPointer& operator=(const AcDbObjectPointer&) = delete;

    Acad::ErrorStatus open(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false)
    {
        release();
        m_status = acdbOpenObject(m_object, id, mode, openErased);
        return m_status;
    }
    // Takes over an object that is not in a database (a new one the caller made).
    Acad::ErrorStatus acquire(T*& object)
    {
        release();
        m_object = object;
        object = nullptr;
        m_status = m_object ? Acad::eOk : Acad::eNullObjectId;
        return m_status;
    }
    // Hands the object back to the caller, who closes or deletes it.
    T* detach()
    {
        T* object = m_object;
        m_object = nullptr;
        m_status = Acad::eNullObjectId;
        return object;
    }
    Acad::ErrorStatus close()
    {
        release();
        return Acad::eOk;
    }

    Acad::ErrorStatus openStatus() const { return m_status; }
    T* object() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void release()
    {
        if (!m_object) return;
        if (m_object->isResident()) m_object->close();
        else delete m_object;
        m_object = nullptr;
    }

    T* m_object = nullptr;
    Acad::ErrorStatus m_status = Acad::eNullObjectId;
};
