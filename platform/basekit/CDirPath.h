// CDirPath and CFilePath: folder and file paths in the callers' Windows form (backslashes).
// They stay texts; only basekit::hostPath turns them into host paths when a file is opened.
//
// Choices: Normalize turns '/' into '\', folds repeated separators, resolves "." and ".."
// (a ".." above the start is kept) and ends a folder with one '\'. IsAbsolute: a leading
// '\' or '/', a drive ("C:"), or a leading environment variable ("%SystemRoot%").
// operator^ joins with exactly one '\'; an empty left side gives an empty path (the callers
// use it to mean "no folder, no file").
#pragma once

#include <string>

class CDirPath {
public:
    CDirPath() = default;
    CDirPath(const std::wstring& path) : m_path(path) {}
    CDirPath(const wchar_t* path) : m_path(path ? path : L"") {}

    const std::wstring& str() const { return m_path; }
    operator const std::wstring&() const { return m_path; }
    bool IsEmpty() const { return m_path.empty(); }

    CDirPath& Normalize();
    // The folder above, with its trailing '\' ("A\B\" -> "A\"); empty at the top.
    CDirPath GetParentDirPath() const;
    // Without the trailing separator ("A\" -> "A").
    CDirPath Trimmed() const;
    // The last folder name ("A\B\" -> "B").
    std::wstring GetDirName() const;
    bool IsAbsolute() const;

private:
    std::wstring m_path;
};

class CFilePath {
public:
    CFilePath() = default;
    CFilePath(const std::wstring& path) : m_path(path) {}
    CFilePath(const wchar_t* path) : m_path(path ? path : L"") {}

    const std::wstring& str() const { return m_path; }
    operator const std::wstring&() const { return m_path; }
    bool IsEmpty() const { return m_path.empty(); }

    std::wstring GetFileName() const;
    CDirPath GetDirPath() const;
    // Moves the file name into another folder ("A\x.bmp" with "C:\B" -> "C:\B\x.bmp").
    void SetDirPath(const CDirPath& folder);

private:
    std::wstring m_path;
};

CDirPath operator^(const CDirPath& folder, const std::wstring& name);
CDirPath operator^(const CDirPath& folder, const wchar_t* name);

// folder + name + "." + extension, unless the name already ends with that extension
// (compared without regard to case).
std::wstring CompleteFilePath(const std::wstring& folder, const std::wstring& name, const std::wstring& extension);

// Creates the folder and every missing parent; true when it exists afterwards.
bool nvkRecurseCreateDir(const std::wstring& folder);
