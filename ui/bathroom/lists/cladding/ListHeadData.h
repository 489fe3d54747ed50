// What the bathroom lists share: the head data of their text exports (today's date, the project
// information from the drawing's settings), the support folder, and the print engines and data
// trees of their print themes with the loading of a print mask and the paging.
#pragma once

#include <memory>
#include <string>

class CDC;
class CDataTree;
class CPrintEngine;
class CPrintInfo;
class CProjectInfo;

// A drawing setting as text (save type 2); empty when it has none.
std::wstring listSettingText(const wchar_t* key);
// Today's date (UTC) as "%02d.%02d.%02d" of day, month and four-digit year.
std::wstring utcDateText();
// The project's title: "PR_1 - PR_2", or the one of them that is set; empty without either.
std::wstring washplanProjectTitle();
// Project number PR_NR, the project's title and today's date; an empty number or title
// becomes one blank.
CProjectInfo washplanProjectInfo();
// The bathroom module's support folder (print masks, text and spreadsheet templates), ending
// in '/'; empty before the module is loaded.
std::wstring washplanSupportFolder();

// The print themes of the lists, each with a print engine (made on first use) and a data tree
// of its own.
enum class ListTheme { Cladding, Parts, SawSorted, SawOptimised };

class ListPrintTheme {
public:
    ListPrintTheme();
    ~ListPrintTheme();
    ListPrintTheme(const ListPrintTheme&) = delete;
    ListPrintTheme& operator=(const ListPrintTheme&) = delete;

    CPrintEngine& engine();
    CDataTree& tree();
    // Loads the print mask "PrintLayouts\<maskFile>" of the support folder (in the language of
    // the installation) into the engine, which then prints the tree, and adds the head node with
    // the module's head data and, when given, the cover title. The node the list's lines go
    // below; null, with the tree untouched, when the installation has no such mask.
    CDataTree* startPrintData(const wchar_t* maskFile, const std::wstring& coverTitle);
    // Lays the tree out from the print record's current page; the page count.
    int layoutPages(CDC* dc, CPrintInfo* info);
    // Renders the pages firstPage to lastPage (counted from 1).
    void renderPages(CDC* dc, int firstPage, int lastPage);
    // Empties the tree (a print's clean-up).
    void clear();
    // Frees the engine and empties the tree (module unload).
    void release();

private:
    std::unique_ptr<CPrintEngine> m_engine;
    std::unique_ptr<CDataTree> m_tree;
};

ListPrintTheme& listPrintTheme(ListTheme theme);
// Releases the engines and trees of all list themes.
void releaseListPrintThemes();
