// Internal: the indexes behind the drawing's lookups, kept beside the objects they serve (by the
// object's slot, which is never reused) so the tables' and blocks' layouts stay as they are.
// - A symbol table's records by folded name (each character as the case-blind compare reads
//   it), in table order, erased ones included: built at the first lookup, kept in step by add,
//   dropped when the table's list is read back (undo, a file) or one of its records is renamed
//   (its name set, or read back by an undo).
// - A block's entities by class, as positions in its entity list: built at the first question,
//   kept in step by appends, dropped when the list changes otherwise (an entity taken out, the
//   list read back).
// Objects outside a drawing have no index: their lookups walk the list as before.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "AcDbObjectId.h"

class AcDbBlockTableRecord;
class AcDbSymbolTable;
class AcDbSymbolTableRecord;
class AcRxClass;

// The records of the table whose name folds to the key of name, in table order; null when the
// table has no index (then walk every record).
const std::vector<AcDbObjectId>* arxRecordsNamed(const AcDbSymbolTable* table, const wchar_t* name);
void arxRecordAdded(const AcDbSymbolTable* table, AcDbObjectId record, const std::wstring& name);
void arxRecordListReplaced(const AcDbSymbolTable* table);
// A record's name changed: its owner's index (if built) is dropped.
void arxRecordRenamed(const AcDbSymbolTableRecord* record);

// The block's entities whose class is one of the kinds or derives from one, in list order,
// erased ones included.
std::vector<AcDbObjectId> arxBlockEntitiesOfKinds(const AcDbBlockTableRecord* block,
                                                  const std::vector<const AcRxClass*>& kinds);
void arxBlockEntityAppended(const AcDbBlockTableRecord* block);  // at the end of the list
void arxBlockEntityListChanged(const AcDbBlockTableRecord* block);
