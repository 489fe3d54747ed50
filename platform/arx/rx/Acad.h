// Status values of the host runtime. The numbered ones are what stored drawings, modules
// and callers compare against; the rest are our own choices, kept clear of those numbers.
#pragma once

namespace Acad {

enum ErrorStatus : int {
    eOk = 0,
    eNotImplementedYet = 1,      // DXF out to a file filer: nothing written
    eNotApplicable = 2,          // e.g. the plane of a non-planar part
    eInvalidInput = 3,           // index or value out of range, missing port, degenerate input
    eWrongObjectType = 34,       // an entity of another class given to a class-bound function
    eInvalidDxfCode = 52,        // DXF read refused, or subclass marker missing
    eFixedAllErrors = 120,       // audit: error fixed
    eLeftErrorsUnfixed = 122,    // audit without fixing: error found
    eNotRecoverable = 123,       // audit: part not recoverable, deleted
    eMakeMeProxy = 132,          // base record of an old layout: the class reads its own
    eNewerVersion = 301,         // stored version newer than the reader's (or 0/negative)
    eInvalidGripName = 431,      // grip name not of this class

    // Values of our own choosing (named by the callers only by symbol).
    eNotThatKindOfClass = 1001,  // open "as class X" of an object of another class
    eKeyNotFound = 1002,         // dictionary or table key not found
    eWasOpenForWrite = 1003,     // a second write open of one object
    eWasOpenForRead = 1004,      // write open while readers hold the object
    eWasErased = 1005,           // open of an erased object without the open-erased flag
    eNullObjectId = 1006,
    eInvalidObjectId = 1007,     // id of another database, or not resident
    eNotOpenForWrite = 1008,
    eNotOpenForRead = 1009,
    eWasNotOpenForWrite = 1010,
    eDuplicateKey = 1011,
    eFilerError = 1012,          // read past the end, or a value of the wrong kind
    eFileNotFound = 1013,
    eFileAccessErr = 1014,       // the file can't be opened, written or renamed
    eBadDwgHeader = 1015,        // the file is not one of our drawings (a real DWG included)
    eDwgCorrupt = 1016,          // our drawing, but damaged
    eNoDatabase = 1017,
    eAlreadyInDb = 1018,
    eNotInDatabase = 1019,
    eOutOfMemory = 1020,
    eNotImplemented = 1021,
    eInvalidOpenState = 1022,
    eDuplicateRecordName = 1023,
    eAtMaxReaders = 1024,
    eLockViolation = 1025,       // modeless change without a document lock
    eCannotNestBlockDefs = 1026,
    eHadMultipleReaders = 1027,
    eIsWriteProtected = 1028,
    eEndOfFile = 1029,
};

const char* errorStatusName(ErrorStatus es);

}  // namespace Acad
