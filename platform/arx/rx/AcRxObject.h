// Root of every runtime-typed object: class identity, kind tests, casts, clone and copy.
#pragma once

#include "Acad.h"
#include "AcRx.h"

class AcRxClass;

// Per-class runtime-type members. Each class has a static descriptor, a virtual isA and a
// checked cast; rxInit registers the class (parents first) with the class dictionary.
#define ACRX_DECLARE_MEMBERS(CLASS_NAME)                                   \
public:                                                                    \
    static AcRxClass* desc();                                              \
    static CLASS_NAME* cast(const AcRxObject* object)                      \
    {                                                                      \
        return object && object->isKindOf(CLASS_NAME::desc())              \
                   ? const_cast<CLASS_NAME*>(static_cast<const CLASS_NAME*>(object)) \
                   : nullptr;                                              \
    }                                                                      \
    AcRxClass* isA() const override;                                       \
    static void rxInit();                                                  \
    static AcRxClass* gpDesc

class AcRxObject {
public:
    virtual ~AcRxObject() = default;

    static AcRxClass* desc();
    static AcRxObject* cast(const AcRxObject* object) { return const_cast<AcRxObject*>(object); }
    virtual AcRxClass* isA() const;

    bool isKindOf(const AcRxClass* other) const;

    // A new object of the same class holding a copy of this one's data (null when the
    // class can't copy itself).
    virtual AcRxObject* clone() const;
    virtual Acad::ErrorStatus copyFrom(const AcRxObject* other);
    virtual bool isEqualTo(const AcRxObject* other) const;
    virtual AcRx::Ordering comparedTo(const AcRxObject* other) const;
    virtual AcRxObject* subQueryX(const AcRxClass* protocolClass) const;
    AcRxObject* queryX(const AcRxClass* protocolClass) const { return subQueryX(protocolClass); }

    static AcRxClass* gpDesc;
};
