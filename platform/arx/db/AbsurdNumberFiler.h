// A test tool: a drawing file's filer that hands back an absurd value in place of the n-th
// number an object reads, so a test can walk every stored field of a record and check that the
// object reads it as damage or with a safe value.
#pragma once

#include <limits>

#include "AcGePoint2d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "DwgMemoryFiler.h"

// Reads a record as a drawing file's filer does, but hands back an absurd value in place of the
// n-th number it reads (counting every int, double, point and vector item): a damaged or foreign
// drawing may hold anything in any stored field. Variant 0 gives -1 (an int) or NaN (a double,
// or one coordinate of a point or vector), 1 the type's largest value or 1e300, 2 its smallest
// value or -1e300. A target of -1 replaces nothing and only counts.
class AbsurdNumberFiler : public DwgMemoryFiler {
public:
    AbsurdNumberFiler(int target, int variant) : DwgMemoryFiler(AcDb::kFileFiler, nullptr), m_target(target), m_variant(variant) {}
    int numbersRead() const { return m_count; }
    // The kind of item replaced ("Int32", "Double", ...), for the failure message.
    const char* replaced() const { return m_replaced; }

    Acad::ErrorStatus readInt8(Adesk::Int8* v) override { return integer(DwgMemoryFiler::readInt8(v), v, "Int8"); }
    Acad::ErrorStatus readInt16(Adesk::Int16* v) override { return integer(DwgMemoryFiler::readInt16(v), v, "Int16"); }
    Acad::ErrorStatus readInt32(Adesk::Int32* v) override { return integer(DwgMemoryFiler::readInt32(v), v, "Int32"); }
    Acad::ErrorStatus readUInt8(Adesk::UInt8* v) override { return integer(DwgMemoryFiler::readUInt8(v), v, "UInt8"); }
    Acad::ErrorStatus readUInt16(Adesk::UInt16* v) override { return integer(DwgMemoryFiler::readUInt16(v), v, "UInt16"); }
    Acad::ErrorStatus readUInt32(Adesk::UInt32* v) override { return integer(DwgMemoryFiler::readUInt32(v), v, "UInt32"); }
    Acad::ErrorStatus readDouble(double* v) override
    {
        const Acad::ErrorStatus es = DwgMemoryFiler::readDouble(v);
        if (hit("Double")) *v = absurdDouble();
        return es;
    }
    Acad::ErrorStatus readPoint2d(AcGePoint2d* v) override
    {
        const Acad::ErrorStatus es = DwgMemoryFiler::readPoint2d(v);
        if (hit("Point2d")) v->y = absurdDouble();
        return es;
    }
    Acad::ErrorStatus readPoint3d(AcGePoint3d* v) override
    {
        const Acad::ErrorStatus es = DwgMemoryFiler::readPoint3d(v);
        if (hit("Point3d")) v->x = absurdDouble();
        return es;
    }
    Acad::ErrorStatus readVector3d(AcGeVector3d* v) override
    {
        const Acad::ErrorStatus es = DwgMemoryFiler::readVector3d(v);
        if (hit("Vector3d")) v->y = absurdDouble();
        return es;
    }

private:
    bool hit(const char* kind)
    {
        if (m_count++ != m_target) return false;
        m_replaced = kind;
        return true;
    }
    double absurdDouble() const
    {
        switch (m_variant) {
        case 0: return std::numeric_limits<double>::quiet_NaN();
        case 1: return 1e300;
        default: return -1e300;
        }
    }
    template <class T>
    Acad::ErrorStatus integer(Acad::ErrorStatus es, T* v, const char* kind)
    {
        if (!hit(kind)) return es;
        switch (m_variant) {
        case 0: *v = static_cast<T>(-1); break;
        case 1: *v = std::numeric_limits<T>::max(); break;
        default: *v = std::numeric_limits<T>::min(); break;
        }
        return es;
    }

    int m_target;
    int m_variant;
    int m_count = 0;
    const char* m_replaced = "";
};

