// CFile, CStdioFile and CFileException: files through the C library. CStdioFile opens in text
// mode unless typeBinary is given: a line end is written as CR LF and read back as LF; texts are
// UTF-8 on disk. Sharing modes are accepted and not enforced (one process, no locks).
// Failures: Open answers FALSE and fills the exception object it is given; the constructor that
// opens, Read, Write and Seek throw a CFileException* (the catcher calls Delete()).
#pragma once

#include "CDataExchange.h"
#include "CString.h"

#include <cstdio>

class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };
    explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr);
    BOOL GetErrorMessage(LPTSTR text, UINT maxChars, UINT* helpContext = nullptr) const override;
    // The cause of a C library error number.
    static int OsErrorToException(LONG osError);

    int m_cause = none;
    LONG m_lOsError = -1;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, LPCTSTR fileName = nullptr);

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(LPCTSTR path, UINT flags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(LPCTSTR path, UINT flags, CFileException* error = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG GetPosition() const;
    virtual void SetLength(ULONGLONG length);
    virtual void Flush();
    virtual void Close();
    void Abort();
    BOOL isOpen() const { return m_file != nullptr; }
    CString GetFilePath() const { return m_path; }
    CString GetFileName() const;
    CString GetFileTitle() const;

    static void Remove(LPCTSTR path);
    static void Rename(LPCTSTR from, LPCTSTR to);

protected:
    BOOL openAs(LPCTSTR path, UINT flags, bool text, CFileException* error);
    std::FILE* m_file = nullptr;
    CString m_path;
    bool m_text = false;
};

class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    CStdioFile(LPCTSTR path, UINT flags);
    BOOL Open(LPCTSTR path, UINT flags, CFileException* error = nullptr) override;
    // The next line without its line end; FALSE at the end of the file.
    virtual BOOL ReadString(CString& line);
    virtual void WriteString(LPCTSTR text);
};
