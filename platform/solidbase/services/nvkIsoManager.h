// The drawing's insulation records ("NVK_ISO_DICT"): the dictionary, lookups by name and id,
// new records, and the fill from the installation's insulation table.
#pragma once

#include <string>

#include "AcDb.h"
#include "AcDbObjectId.h"

class AcDbDatabase;
class AcDbDictionary;

class nvkIsoManager {
public:
    // The insulation dictionary opened in the mode (the caller closes it); null when the
    // drawing has none (for read) or it cannot be made (for write).
    static AcDbDictionary* getDict(AcDb::OpenMode mode, AcDbDatabase* database = nullptr);
    static AcDbObjectId findIsoDictRec(const std::wstring& name, AcDbDatabase* database = nullptr);
    // The record's name; empty for none.
    static std::wstring getIsoStrId(AcDbObjectId recordId);
    // A new record of that name (an existing one of that name is answered as it is).
    static AcDbObjectId createNewIsoDictRec(const std::wstring& name, AcDbDatabase* database = nullptr);
    // Fills an empty dictionary from the table file ("Daemmstoffe.tabelle"); see nvkIsoDictRec.
    static int loadIsoDictFromFile(const std::wstring& path, AcDbDatabase* database = nullptr,
                                   std::wstring* errorText = nullptr);
};
