// Registers the runtime's own classes, parents before children, when the class
// dictionary is first used.
#include "AcRxClass.h"
#include "AcRxDictionary.h"
#include "AcGiDrawable.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbGroup.h"
#include "AcDbEntity.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLayout.h"
#include "AcDbPlotSettings.h"
#include "AcDbLinetypeTableRecord.h"
#include "AcDbMaterial.h"
#include "AcDbViewport.h"
#include "AcDbViewportTableRecord.h"
#include "AcDbXrecord.h"
#include "AcDbProxyObject.h"
#include "AcDbSymbolTables.h"
#include "BuiltinEntities.h"
#include "BuiltinSolids.h"

// The first three classes are put into the dictionary by hand because they declare no rxInit.
// AcRxObject and AcRxDictionary therefore get their cached descriptor only when desc() first looks
// the name up, while the rxInit macros store it in gpDesc at once.
void arxRegisterBuiltinClasses()
{
    AcRxDictionary* dict = acrxClassDictionary();
    // The empty parent name marks the root of the class tree. This function is meant to run once:
    // atPut would replace these three descriptors on a second run, while a gpDesc already filled
    // would go on naming the earlier ones.
    dict->atPut(L"AcRxObject", new AcRxClass(L"AcRxObject", L"", 0, 0, 0, nullptr, L"", L""));
    dict->atPut(L"AcRxClass", new AcRxClass(L"AcRxClass", L"AcRxObject", 0, 0, 0, nullptr, L"", L""));
    dict->atPut(L"AcRxDictionary", new AcRxClass(L"AcRxDictionary", L"AcRxObject", 0, 0, 0, nullptr, L"", L""));
    AcGiDrawable::rxInit();
    AcDbDatabase::rxInit();
    AcDbObject::rxInit();
    AcDbEntity::rxInit();
    AcDbDictionary::rxInit();
    AcDbGroup::rxInit();
    AcDbMaterial::rxInit();
    AcDbXrecord::rxInit();
    AcDbPlotSettings::rxInit();
    AcDbLayout::rxInit();
    AcDbViewportTableRecord::rxInit();
    AcDbSymbolTable::rxInit();
    AcDbBlockTable::rxInit();
    AcDbLayerTable::rxInit();
    AcDbLinetypeTable::rxInit();
    AcDbRegAppTable::rxInit();
    AcDbTextStyleTable::rxInit();
    AcDbSymbolTableRecord::rxInit();
    AcDbBlockTableRecord::rxInit();
    AcDbLayerTableRecord::rxInit();
    AcDbLinetypeTableRecord::rxInit();
    AcDbRegAppTableRecord::rxInit();
    AcDbTextStyleTableRecord::rxInit();
    AcDbProxyObject::rxInit();
    AcDbProxyEntity::rxInit();
    arxRegisterBuiltinEntityClasses();
    AcDbViewport::rxInit();
    arxRegisterBuiltinSolidClasses();
}
