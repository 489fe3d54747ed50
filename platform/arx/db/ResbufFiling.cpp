/*
 * Writes and reads one result-buffer item as a 16-bit group code followed by its value. Both
 * directions choose the value's form through resbufValueKind, so the two switches must stay in
 * step, or every later read from the stream is shifted.
 */
#include "ResbufFiling.h"

#include "AcDbDwgFiler.h"
#include "resbuf.h"

void writeResbufItem(AcDbDwgFiler* filer, const resbuf* rb)
{
    filer->writeInt16(rb->restype);
    switch (resbufValueKind(rb->restype)) {
    // A null string is written as an empty one, so it does not come back as null.
    case ResbufValueKind::kString: filer->writeString(std::wstring(rb->resval.rstring ? rb->resval.rstring : L"")); break;
    case ResbufValueKind::kPoint:
        for (double v : rb->resval.rpoint) filer->writeDouble(v);
        break;
    case ResbufValueKind::kReal: filer->writeDouble(rb->resval.rreal); break;
    case ResbufValueKind::kInt16: filer->writeInt16(rb->resval.rint); break;
    case ResbufValueKind::kInt32: filer->writeInt32(rb->resval.rlong); break;
    case ResbufValueKind::kInt64: filer->writeInt64(rb->resval.mnInt64); break;
    case ResbufValueKind::kBinary:
        filer->writeInt16(rb->resval.rbinary.clen);
        filer->writeBytes(rb->resval.rbinary.buf, rb->resval.rbinary.buf ? rb->resval.rbinary.clen : 0);
        break;
    // Kinds not listed store the code alone, and the reader likewise takes no value for them.
    default: break;
    }
}

// The caller owns the returned item and releases it with acutRelRb.
resbuf* readResbufItem(AcDbDwgFiler* filer)
{
    Adesk::Int16 code = 0;
    if (filer->readInt16(&code) != Acad::eOk) return nullptr;
    resbuf* rb = acutNewRb(code);
    switch (resbufValueKind(code)) {
    case ResbufValueKind::kString: {
        std::wstring text;
        filer->readString(text);
        acutRbSetString(rb, text.c_str());
        break;
    }
    case ResbufValueKind::kPoint:
        for (double& v : rb->resval.rpoint) filer->readDouble(&v);
        break;
    case ResbufValueKind::kReal: filer->readDouble(&rb->resval.rreal); break;
    case ResbufValueKind::kInt16: filer->readInt16(&rb->resval.rint); break;
    case ResbufValueKind::kInt32: filer->readInt32(&rb->resval.rlong); break;
    case ResbufValueKind::kInt64: filer->readInt64(&rb->resval.mnInt64); break;
    case ResbufValueKind::kBinary: {
        Adesk::Int16 length = 0;
        filer->readInt16(&length);
        // Checked before the length reaches new; setting the status makes the common test below
        // release the item and return null. A length of 0 is valid and leaves a null buffer.
        if (length < 0) { filer->setFilerStatus(Acad::eFilerError); break; }
        rb->resval.rbinary.clen = length;
        rb->resval.rbinary.buf = length ? new char[length] : nullptr;
        filer->readBytes(rb->resval.rbinary.buf, length);
        break;
    }
    default: break;
    }
    // One test covers the value reads above, whose own results are ignored, so a half-read item is
    // not handed out.
    if (filer->filerStatus() != Acad::eOk) {
        acutRelRb(rb);
        return nullptr;
    }
    return rb;
}

