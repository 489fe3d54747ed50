// Enumerations of the drawing database: open modes, filer kinds, line weights, snap modes.
#pragma once

#include "Adesk.h"

namespace AcDb {

enum OpenMode : int { kForRead = 0, kForWrite = 1, kForNotify = 2 };

// The kind of a DWG or DXF filer. The file filer is 0 and the DXF bag filer 3: objects
// write strings and partner lists only for the file filer and leave group 90 out of bags.
enum FilerType : int {
    kFileFiler = 0,
    kCopyFiler = 1,
    kUndoFiler = 2,
    kBagFiler = 3,
    kIdXlateFiler = 4,
    kPageFiler = 5,
    kDeepCloneFiler = 6,
    kIdFiler = 7,
    kPurgeFiler = 8,
    kWblockCloneFiler = 9,
};

enum Visibility : int { kInvisible = 1, kVisible = 0 };

enum LineWeight : int {
    kLnWt000 = 0, kLnWt005 = 5, kLnWt009 = 9, kLnWt013 = 13, kLnWt015 = 15, kLnWt018 = 18,
    kLnWt020 = 20, kLnWt025 = 25, kLnWt030 = 30, kLnWt035 = 35, kLnWt040 = 40, kLnWt050 = 50,
    kLnWt053 = 53, kLnWt060 = 60, kLnWt070 = 70, kLnWt080 = 80, kLnWt090 = 90, kLnWt100 = 100,
    kLnWt106 = 106, kLnWt120 = 120, kLnWt140 = 140, kLnWt158 = 158, kLnWt200 = 200, kLnWt211 = 211,
    kLnWtByLayer = -1, kLnWtByBlock = -2, kLnWtByLwDefault = -3,
};

enum OsnapMode : int {
    kOsModeEnd = 1, kOsModeMid = 2, kOsModeCen = 3, kOsModeNode = 4, kOsModeQuad = 5,
    kOsModeIns = 7, kOsModePerp = 8, kOsModeTan = 9, kOsModeNear = 10, kOsModeCentroid = 11,
};

enum DuplicateRecordCloning : int {
    kDrcNotApplicable = 0, kDrcIgnore = 1, kDrcReplace = 2, kDrcXrefMangleName = 3,
    kDrcMangleName = 4, kDrcUnmangleName = 5,
};

enum DeepCloneType : int { kDcCopy = 0, kDcExplode = 1, kDcBlock = 2, kDcXrefBind = 3,
    kDcSymTableMerge = 4, kDcInsert = 6, kDcWblock = 7, kDcObjects = 8, kDcXrefInsert = 9,
    kDcInsertCopy = 10, kDcWblkObjects = 11 };

// DXF group codes the system writes and reads.
enum DxfCode : int {
    kDxfInvalid = -9999,
    kDxfStart = 0,
    kDxfText = 1,
    kDxfXCoord = 10,
    kDxfReal = 40,
    kDxfInt16 = 70,
    kDxfInt32 = 90,
    kDxfSubclass = 100,
    kDxfHardPointerId = 340,
    kDxfXdAsciiString = 1000,
    kDxfRegAppName = 1001,
    kDxfXdControlString = 1002,
    kDxfXdHandle = 1005,
    kDxfXdXCoord = 1010,
    kDxfXdReal = 1040,
    kDxfXdInteger16 = 1070,
    kDxfXdInteger32 = 1071,
};

// Drawing format versions given to saveAs (the values callers pass are kept as given).
enum AcDbDwgVersion : int { kDHL_Unknown = 0, kDHL_CURRENT = 31 };

}  // namespace AcDb
