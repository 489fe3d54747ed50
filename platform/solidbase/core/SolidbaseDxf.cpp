/*
 * Writes and reads the shared DXF header of the stored classes and gives them typed readers for
 * single items. dxfOutHeader and dxfInHeader mirror each other, and a class files its own items
 * after the header. The typed readers go through readExpected, which takes one item and checks its
 * group code, so a class must read its items in the order it wrote them.
 */
#include "SolidbaseDxf.h"

#include "resbuf.h"

namespace solidbase {

Acad::ErrorStatus refuseDxfFile(AcDbDxfFiler* filer)
{
    filer->setError(Acad::eInvalidDxfCode, L"dxfNotSupported");
    return Acad::eInvalidDxfCode;
}

Acad::ErrorStatus dxfOutHeader(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 version)
{
    if (isDxfFile(filer)) return Acad::eNotImplementedYet;
    filer->writeItem(AcDb::kDxfSubclass, className);
    (void)filer->dwgVersion();  // asked as the host's filers expect; the layout does not vary with it
    // The bag filer gets no version, which is why dxfInHeader has to treat group 90 as optional.
    if (filer->filerType() != AcDb::kBagFiler) filer->writeInt32(AcDb::kDxfInt32, version);
    return filer->filerStatus();
}

Acad::ErrorStatus dxfInHeader(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 newest,
                              Adesk::Int32& version)
{
    if (isDxfFile(filer)) return refuseDxfFile(filer);
    if (!filer->atSubclassData(className)) return Acad::eInvalidDxfCode;
    version = newest;
    resbuf item{};
    if (filer->readItem(&item) != Acad::eOk) return filer->filerStatus();
    if (item.restype == AcDb::kDxfInt32) {
        version = item.resval.rlong;
        // With newest 1, a stored 1 passes while 0, -1 and 2 are refused.
        if (version > newest || version <= 0) return Acad::eNewerVersion;
    } else {
        // The item belongs to the class's own data, so its first typed read must find it again.
        filer->pushBackItem();
    }
    return filer->filerStatus();
}

namespace {

// A wrong group code leaves the item in the filer; the callers store a value only on eOk, so
// theirs stays unchanged on failure.
Acad::ErrorStatus readExpected(AcDbDxfFiler* filer, int groupCode, resbuf& item)
{
    item = resbuf{};
    Acad::ErrorStatus es = filer->readItem(&item);
    if (es != Acad::eOk) return es;
    if (item.restype != groupCode) {
        filer->pushBackItem();
        return Acad::eInvalidDxfCode;
    }
    return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus readDxfReal(AcDbDxfFiler* filer, int groupCode, double& value)
{
    resbuf item;
    Acad::ErrorStatus es = readExpected(filer, groupCode, item);
    if (es == Acad::eOk) value = item.resval.rreal;
    return es;
}

Acad::ErrorStatus readDxfInt32(AcDbDxfFiler* filer, int groupCode, Adesk::Int32& value)
{
    resbuf item;
    Acad::ErrorStatus es = readExpected(filer, groupCode, item);
    if (es == Acad::eOk) value = item.resval.rlong;
    return es;
}

Acad::ErrorStatus readDxfInt16(AcDbDxfFiler* filer, int groupCode, Adesk::Int16& value)
{
    resbuf item;
    Acad::ErrorStatus es = readExpected(filer, groupCode, item);
    if (es == Acad::eOk) value = item.resval.rint;
    return es;
}

Acad::ErrorStatus readDxfText(AcDbDxfFiler* filer, int groupCode, std::wstring& value)
{
    resbuf item;
    Acad::ErrorStatus es = readExpected(filer, groupCode, item);
    // A text item without a string reads as empty text, because a std::wstring must not be built
    // from a null pointer.
    if (es == Acad::eOk) value = item.resval.rstring ? item.resval.rstring : L"";
    return es;
}

Acad::ErrorStatus readDxfPoint(AcDbDxfFiler* filer, int groupCode, AcGePoint3d& value)
{
    resbuf item;
    Acad::ErrorStatus es = readExpected(filer, groupCode, item);
    if (es == Acad::eOk) value.set(item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]);
    return es;
}

Acad::ErrorStatus readDxfVector(AcDbDxfFiler* filer, int groupCode, AcGeVector3d& value)
{
    resbuf item;
    Acad::ErrorStatus es = readExpected(filer, groupCode, item);
    if (es == Acad::eOk) value.set(item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]);
    return es;
}

}  // namespace solidbase
