/*
 * Files a kernel body in a drawing record, reads it back, and chooses how finely bodies are
 * faceted for drawing. The record is a presence flag followed by format, byte count, checksum and
 * bytes, and the reader takes them in the same order, so the two sides must change together. A
 * body reaches the caller only after the size, the checksum and the kernel have accepted it.
 */
#include "SolidFiling.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "AcGi.h"

namespace solidfiling {

namespace {

constexpr Adesk::Int32 kFormatText = 1;
constexpr Adesk::UInt32 kMaxBytes = 512u * 1024u * 1024u;
constexpr std::size_t kChunk = 1u << 20;

// Each byte is mixed in before the multiplication, so order counts as well as value; the unsigned
// arithmetic wraps at 32 bits. Changing either constant makes existing records fail their check.
Adesk::UInt32 checksum(const std::string& bytes)
{
    Adesk::UInt32 hash = 2166136261u;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

Acad::ErrorStatus writeShape(AcDbDwgFiler* filer, const solidkernel::Shape& shape)
{
    std::string bytes;
    if (shape.isNull() || solidkernel::toBytes(shape, bytes) != Acad::eOk || bytes.size() > kMaxBytes) {
        filer->writeInt32(0);
        return filer->filerStatus();
    }
    filer->writeInt32(1);
    filer->writeInt32(kFormatText);
    filer->writeUInt32(static_cast<Adesk::UInt32>(bytes.size()));
    filer->writeUInt32(checksum(bytes));
    filer->writeBytes(bytes.data(), bytes.size());
    return filer->filerStatus();
}

Acad::ErrorStatus readShape(AcDbDwgFiler* filer, solidkernel::Shape& shape)
{
    Adesk::Int32 present = 0;
    if (filer->readInt32(&present) != Acad::eOk) return filer->filerStatus();
    // A flag of 0 ends the record, so nothing more may be read here.
    if (present == 0) {
        shape = solidkernel::Shape();
        return Acad::eOk;
    }
    if (present != 1) return Acad::eDwgCorrupt;
    Adesk::Int32 format = 0;
    Adesk::UInt32 size = 0, sum = 0;
    if (filer->readInt32(&format) != Acad::eOk || filer->readUInt32(&size) != Acad::eOk ||
        filer->readUInt32(&sum) != Acad::eOk)
        return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : Acad::eDwgCorrupt;
    if (format != kFormatText || size == 0 || size > kMaxBytes) return Acad::eDwgCorrupt;
    // Read in pieces so that a damaged count can't make us allocate what isn't there.
    std::string bytes;
    while (bytes.size() < size) {
        // A size of 2,500,000 is read as two pieces of 1,048,576 bytes and a last one of 402,848.
        std::size_t piece = std::min<std::size_t>(kChunk, size - bytes.size());
        std::size_t old = bytes.size();
        bytes.resize(old + piece);
        if (filer->readBytes(&bytes[old], piece) != Acad::eOk) return Acad::eDwgCorrupt;
    }
    if (checksum(bytes) != sum) return Acad::eDwgCorrupt;
    solidkernel::Shape read;
    // Bodies from a drawing file are outside input; copies and undo records were written
    // by this process a moment ago.
    Acad::ErrorStatus es = filer->filerType() == AcDb::kFileFiler ? solidkernel::fromUntrustedBytes(bytes, read)
                                                                  : solidkernel::fromBytes(bytes, read);
    if (es != Acad::eOk) return Acad::eDwgCorrupt;
    shape = read;
    return Acad::eOk;
}

double facetDeviation(AcGiWorldDraw* worldDraw, const solidkernel::Shape& shape)
{
    AcGePoint3d lo, hi;
    double size = 1.0;
    if (solidkernel::boundingBox(shape, lo, hi) == Acad::eOk) size = std::max(lo.distanceTo(hi), 1e-6);
    double asked = worldDraw ? worldDraw->deviation(kAcGiMaxDevForFacet, lo + (hi - lo) * 0.5) : 0.0;
    // For a box diagonal of 50 the limits are 0.005 and 0.5, so a request of 0.001 becomes 0.005
    // and one of 2 becomes 0.5.
    double finest = size * 1e-4;
    double coarsest = size * 1e-2;
    // Written as a negation so that NaN is caught too; without a worldDraw, asked is 0 and the
    // coarsest value is used.
    if (!(asked > 0.0) || !std::isfinite(asked)) return coarsest;
    return std::clamp(asked, finest, coarsest);
}

}  // namespace solidfiling
