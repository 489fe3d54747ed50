// Entity filters of selections, given as a result-buffer chain of DXF groups:
//
//   0     entity type: the class's DXF name ("LINE", "INSERT", "POLYLINE") or its runtime
//         class name (module classes are often named so: "NvkDbLabel"); wildcards, any
//         case; "~X" leaves out a class when either name matches X. A proxy answers with
//         the names of the class it stands for.
//   8     layer name, wildcards          2     block name of a block reference, wildcards
//   6     line type name, wildcards      1001  extended data of a matching application
//   62    colour index (0 by block, 256 by layer); 67 space (0 model, 1 paper)
//   -4    "<OR" ... "OR>", "<AND" ... "AND>", "<XOR" two tests "XOR>", "<NOT" one test
//         "NOT>", nestable; or a relational operator ("=", "!=", "/=", "<>", "<", "<=",
//         ">", ">=", "*", "&", "&=") for the numeric test that follows.
//
// Items outside groups must all hold (an implied AND). An empty chain accepts everything.
// A chain that does not parse (unbalanced group, wrong operand count, a group code or
// value kind not listed) is refused as a whole with a message.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcDbObjectId.h"

struct resbuf;
class AcDbEntity;

class SelectionFilter {
public:
    SelectionFilter();
    ~SelectionFilter();
    SelectionFilter(const SelectionFilter&) = delete;
    SelectionFilter& operator=(const SelectionFilter&) = delete;

    // Reads the chain; false (with the reason in error) when it cannot be used.
    bool parse(const resbuf* chain, std::wstring& error);
    bool isEmpty() const;

    // Evaluates an open entity.
    bool accepts(const AcDbEntity* entity) const;
    // Opens the entity for reading; an entity that cannot be opened is not accepted
    // unless the filter is empty.
    bool accepts(AcDbObjectId id) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};
