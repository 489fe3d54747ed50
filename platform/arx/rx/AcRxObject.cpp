/*
 * Gives the root class its descriptor lookup and the defaults for classes that override nothing:
 * no clone, no copy, equality by identity, no ordering and a null query answer.
 */
#include "AcRxObject.h"

#include "AcRxClass.h"

AcRxClass* AcRxObject::gpDesc = nullptr;

AcRxClass* AcRxObject::desc()
{
    if (!gpDesc) gpDesc = acrxFindClass(L"AcRxObject");
    return gpDesc;
}

AcRxClass* AcRxObject::isA() const { return AcRxObject::desc(); }

bool AcRxObject::isKindOf(const AcRxClass* other) const
{
    // isA is virtual, so the test starts at the object's own class; without a registered
    // descriptor the object is a kind of nothing.
    const AcRxClass* mine = isA();
    return mine && mine->isDerivedFrom(other);
}

AcRxObject* AcRxObject::clone() const { return nullptr; }

Acad::ErrorStatus AcRxObject::copyFrom(const AcRxObject* other)
{
    return other ? Acad::eNotImplementedYet : Acad::eInvalidInput;
}

bool AcRxObject::isEqualTo(const AcRxObject* other) const { return other == this; }

AcRx::Ordering AcRxObject::comparedTo(const AcRxObject*) const { return AcRx::kNotOrderable; }

AcRxObject* AcRxObject::subQueryX(const AcRxClass*) const { return nullptr; }
