// The damaged-catalogue check: each stored number of a catalogue table or row in a drawing is
// replaced in turn by an absurd value (AbsurdNumberFiler, every variant) and read into the object
// in place; while it is there the caller's check runs, then the good record is put back.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "AbsurdNumberFiler.h"
#include "AcDbObject.h"
#include "DwgMemoryFiler.h"

template <class Stored>
void withEachStoredNumberDamaged(AcDbObjectId id, const std::function<void(const char* replaced)>& check)
{
    DwgMemoryFiler good(AcDb::kFileFiler, nullptr);
    {
        Stored* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
        const Acad::ErrorStatus written = object->dwgOutFields(&good);
        object->close();
        ASSERT_EQ(written, Acad::eOk);
    }
    AbsurdNumberFiler counter(-1, 0);
    counter.setBytes(good.bytes());
    {
        Stored plain;
        ASSERT_EQ(plain.dwgInFields(&counter), Acad::eOk);
    }
    auto readInto = [&](DwgMemoryFiler& filer) {
        Stored* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk) return false;
        const bool read = object->dwgInFields(&filer) == Acad::eOk;
        object->close();
        return read;
    };
    for (int target = 0; target < counter.numbersRead(); ++target) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(testing::Message() << "number " << target << " variant " << variant);
            AbsurdNumberFiler damaged(target, variant);
            damaged.setBytes(good.bytes());
            if (readInto(damaged)) check(damaged.replaced());
            DwgMemoryFiler again(AcDb::kFileFiler, nullptr);
            again.setBytes(good.bytes());
            ASSERT_TRUE(readInto(again));
        }
    }
}
