// CPrintEngine: lays a print data tree (CDataTree) out on pages after a print mask and renders
// the pages into a device context (a printer DC makes a PDF that keeps its text) or writes them
// as a plain text file.
//
// The mask (".prx") is this engine's own line format, UTF-8, one instruction a line, fields
// separated by ';', lines starting with ';' or '#' ignored:
//   TITEL;<text>                      the list title, on top of every page
//   SEITE;<width>;<height>;<margin>   paper and margin in mm (default 210;297;15)
//   SCHRIFT;<points>                  text size (default 8)
//   KOPF;<label>;<key>                a head line "label: value" from the head node, every page
//   GRUPPE;<key>                      the value of a group node that heads its lines
//   SPALTE;<key>;<title>;<width>;<L|R>  a column of the line nodes, width in mm
// The tree: the root's first child is the head node, its children the groups, their children
// the lines. A cell text may hold line breaks ("\r\n" or "\n"); long texts wrap at the column.
//
// Choices of this stand-in:
// - WriteTempFile(n) paginates in memory; n is the number printed on the first page (-1 or 0
//   counts from 1). Without a tree one page with the title and head lines is laid out.
// - The current page is 0-based; RenderPage(first, last) renders the pages current + first to
//   current + last; between two pages on a printer DC it ends the page and starts the next.
// - OutputToTextFile(path, 1) replaces the file, flag 0 appends; pages are separated by a
//   form feed line; UTF-8.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CDC;
class CDataTree;
class CTranslationModule;

class CPrintEngine {
public:
    static CPrintEngine* newInstance(CTranslationModule* translation);
    ~CPrintEngine();
    CPrintEngine(const CPrintEngine&) = delete;
    CPrintEngine& operator=(const CPrintEngine&) = delete;

    // Loads the mask; false (the mask emptied, lastError set) when it cannot be read.
    bool SetMaskFilePath(const std::wstring& path);
    const std::wstring& GetMaskFilePath() const { return m_maskPath; }
    void SetDataPtr(CDataTree* tree) { m_tree = tree; }
    CDataTree* GetDataPtr() const { return m_tree; }
    void SetCurPage(int page) { m_curPage = page; }
    int GetCurPage() const { return m_curPage; }
    void SetEngineDC(CDC* dc) { m_dc = dc; }

    // Lays the tree out; answers the page count.
    int WriteTempFile(int firstPageNumber);
    int GetPageCount() const;
    bool RenderPage(int first, int last);
    bool OutputToTextFile(const std::wstring& path, int flag);

    const std::wstring& lastError() const { return m_lastError; }

    // The laid-out pages as plain text lines (tests, text output).
    std::vector<std::wstring> pageText(int page) const;

    struct Column {
        std::wstring key;
        std::wstring title;
        double width = 20.0;
        bool right = false;
    };
    struct Mask {
        std::wstring title;
        double pageWidth = 210.0;
        double pageHeight = 297.0;
        double margin = 15.0;
        double fontPoints = 8.0;
        std::vector<std::pair<std::wstring, std::wstring>> headLines;  // label, key
        std::wstring groupKey;
        std::vector<Column> columns;
    };
    const Mask& mask() const { return m_mask; }

private:
    explicit CPrintEngine(CTranslationModule* translation) : m_translation(translation) {}

    struct Row {
        bool group = false;
        std::vector<std::vector<std::wstring>> cells;  // per column its wrapped lines
        int height = 1;                                 // text lines
    };
    struct Page {
        int number = 1;
        std::vector<Row> rows;
    };

    int charsFor(double widthMm) const;
    double lineHeightMm() const;
    int headLineCount() const;
    std::wstring headValue(const std::wstring& key) const;
    void renderOne(const Page& page);

    CTranslationModule* m_translation = nullptr;
    std::wstring m_maskPath;
    Mask m_mask;
    CDataTree* m_tree = nullptr;
    CDC* m_dc = nullptr;
    int m_curPage = 0;
    std::vector<Page> m_pages;
    std::wstring m_lastError;
};
