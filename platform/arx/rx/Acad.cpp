/*
 * Turns a status value into the text of its enumerator's name through one switch with a case for
 * each enumerator; the results are string literals, so a caller may keep the pointer and must not
 * free it.
 */
#include "Acad.h"

const char* Acad::errorStatusName(ErrorStatus es)
{
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a status that was added to the enum but not here.
    switch (es) {
    case eOk: return "eOk";
    case eNotImplementedYet: return "eNotImplementedYet";
    case eNotApplicable: return "eNotApplicable";
    case eInvalidInput: return "eInvalidInput";
    case eWrongObjectType: return "eWrongObjectType";
    case eInvalidDxfCode: return "eInvalidDxfCode";
    case eFixedAllErrors: return "eFixedAllErrors";
    case eLeftErrorsUnfixed: return "eLeftErrorsUnfixed";
    case eNotRecoverable: return "eNotRecoverable";
    case eMakeMeProxy: return "eMakeMeProxy";
    case eNewerVersion: return "eNewerVersion";
    case eInvalidGripName: return "eInvalidGripName";
    case eNotThatKindOfClass: return "eNotThatKindOfClass";
    case eKeyNotFound: return "eKeyNotFound";
    case eWasOpenForWrite: return "eWasOpenForWrite";
    case eWasOpenForRead: return "eWasOpenForRead";
    case eWasErased: return "eWasErased";
    case eNullObjectId: return "eNullObjectId";
    case eInvalidObjectId: return "eInvalidObjectId";
    case eNotOpenForWrite: return "eNotOpenForWrite";
    case eNotOpenForRead: return "eNotOpenForRead";
    case eWasNotOpenForWrite: return "eWasNotOpenForWrite";
    case eDuplicateKey: return "eDuplicateKey";
    case eFilerError: return "eFilerError";
    case eFileNotFound: return "eFileNotFound";
    case eFileAccessErr: return "eFileAccessErr";
    case eBadDwgHeader: return "eBadDwgHeader";
    case eDwgCorrupt: return "eDwgCorrupt";
    case eNoDatabase: return "eNoDatabase";
    case eAlreadyInDb: return "eAlreadyInDb";
    case eNotInDatabase: return "eNotInDatabase";
    case eOutOfMemory: return "eOutOfMemory";
    case eNotImplemented: return "eNotImplemented";
    case eInvalidOpenState: return "eInvalidOpenState";
    case eDuplicateRecordName: return "eDuplicateRecordName";
    case eAtMaxReaders: return "eAtMaxReaders";
    case eLockViolation: return "eLockViolation";
    case eCannotNestBlockDefs: return "eCannotNestBlockDefs";
    case eHadMultipleReaders: return "eHadMultipleReaders";
    case eIsWriteProtected: return "eIsWriteProtected";
    case eEndOfFile: return "eEndOfFile";
    }
    // Reached by a number that is no enumerator, such as 4 cast to ErrorStatus. The answer is
    // still a valid string and never null, so it can be printed without a check.
    return "unknown status";
}
