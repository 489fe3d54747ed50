// nvkLineTypeUtil: line types offered to the planner from a line-type file of the installation.
#pragma once

#include <string>
#include <vector>

class CComboBox;

class nvkLineTypeUtil {
public:
    // Fills the combo box with the names of every line type of the file, in file order, and
    // answers how many it added. A bare file name ("acad.lin") is looked up in the
    // installation's "linetypes" folder, a path with a folder is taken as it is. With
    // withContinuous "Continuous" comes first (the files hold only patterned types, and it is
    // the usual setting). A missing file is said in the log; the combo then holds
    // "Continuous" alone (or nothing).
    static int fillAllTypes(CComboBox* combo, const wchar_t* fileName, bool withContinuous);
    // The names of the line types of a file ("*NAME,description" lines); false when it cannot
    // be read.
    static bool readTypeNames(const std::wstring& fileName, std::vector<std::wstring>& names);
    // Where a line-type file of that name is read from.
    static std::wstring lineTypeFilePath(const std::wstring& fileName);
};
