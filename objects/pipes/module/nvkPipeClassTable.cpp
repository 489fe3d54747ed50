// The module's class list: one record per runtime class Tubecore defines, in the order of the
// static registration records, and the class records of the application base made from it.
#include "nvkPipeRegistration.h"

#include <memory>

#include "NvkRxClassDecorator.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbBogenDispReps.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbEndbauteilDispReps.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbFlanschDispReps.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbFlexRohrDispReps.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbRohrDispReps.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbTStueckDispReps.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkDbUebergangDispReps.h"

namespace {

// Values of the table's fourth column. kApp stands on view rows only. kNotice stands on each part,
// dictionary and dictionary record row and on six views: the body and flat body views of
// nvkDbFlexRohr and nvkDbRohr, and the body and single line views of nvkDbTStueck. The abstract
// nvkDbPipeBaseObject carries a plain false.
constexpr bool kNotice = true;
constexpr bool kApp = false;

// Record order of the static registration records.
#define NVK_CLASS(cls) &cls::rxInit, &cls::desc

// The table is built at the first call, so a caller that runs while static objects are still being
// made finds it complete. It is const afterwards, so references and pointers to its rows stay
// valid.
const std::vector<nvkPipeClassRecord>& classTable()
{
    // To add a class, include its header and give it one row. The compiler checks only that rxInit
    // and desc exist: name, parent and DXF name are plain text, so a misspelt parent still builds.
    // A class without its own rxInit or desc takes the ones inherited from its base without an
    // error, and its row then points at the base's functions. The class name differs in every row,
    // but DXF names repeat: NVK_ROHRBEZUG_DISPREP stands on six rows. Parents need not come first:
    // nvkDbPipeBaseDataDict is last, after the dictionaries derived from it.
    static const std::vector<nvkPipeClassRecord> table = {
        {L"nvkDbFlexRohr", L"nvkDbPipeBaseObject", L"nvkDbFlexRohr", kNotice, false, NVK_CLASS(nvkDbFlexRohr)},
        {L"nvkDbFlexRohrBodyDispRep", L"NvkDbDispRep", L"NVK_ROHRBODY_DISPREP", kNotice, false, NVK_CLASS(nvkDbFlexRohrBodyDispRep)},
        {L"nvkDbFlexRohrSingleLineDispRep", L"NvkDbDispRep", L"NVK_ROHR_SINGLE_LINE_DISPREP", kApp, false, NVK_CLASS(nvkDbFlexRohrSingleLineDispRep)},
        {L"nvkDbFlexRohrFlatBodyDispRep", L"nvkDbFlexRohrBodyDispRep", L"NVK_ROHRFLATBODY_DISPREP", kNotice, false, NVK_CLASS(nvkDbFlexRohrFlatBodyDispRep)},
        {L"nvkDbFlexRohrInsulationDispRep", L"NvkDbDispRep", L"NVK_ROHRINSULATION_DISPREP", kApp, false, NVK_CLASS(nvkDbFlexRohrInsulationDispRep)},
        {L"nvkDbFlexRohrAxisDispRep", L"NvkDbDispRep", L"NVK_ROHRAXIS_DISPREP", kApp, false, NVK_CLASS(nvkDbFlexRohrAxisDispRep)},
        {L"nvkDbFlexRohrBezugDispRep", L"NvkDbDispRep", L"NVK_ROHRBEZUG_DISPREP", kApp, false, NVK_CLASS(nvkDbFlexRohrBezugDispRep)},
        {L"nvkDbPipeBaseObject", L"nvkDbMediumObject", nullptr, false, true, NVK_CLASS(nvkDbPipeBaseObject)},
        {L"nvkDbRohr", L"nvkDbPipeBaseObject", L"nvkDbRohr", kNotice, false, NVK_CLASS(nvkDbRohr)},
        {L"nvkDbRohrBodyDispRep", L"NvkDbDispRep", L"NVK_ROHRBODY_DISPREP", kNotice, false, NVK_CLASS(nvkDbRohrBodyDispRep)},
        {L"nvkDbRohrSingleLineDispRep", L"NvkDbDispRep", L"NVK_ROHR_SINGLE_LINE_DISPREP", kApp, false, NVK_CLASS(nvkDbRohrSingleLineDispRep)},
        {L"nvkDbRohrFlatBodyDispRep", L"nvkDbRohrBodyDispRep", L"NVK_ROHRFLATBODY_DISPREP", kNotice, false, NVK_CLASS(nvkDbRohrFlatBodyDispRep)},
        {L"nvkDbRohrInsulationDispRep", L"NvkDbDispRep", L"NVK_ROHRINSULATION_DISPREP", kApp, false, NVK_CLASS(nvkDbRohrInsulationDispRep)},
        {L"nvkDbRohrAxisDispRep", L"NvkDbDispRep", L"NVK_ROHRAXIS_DISPREP", kApp, false, NVK_CLASS(nvkDbRohrAxisDispRep)},
        {L"nvkDbRohrBezugDispRep", L"NvkDbDispRep", L"NVK_ROHRBEZUG_DISPREP", kApp, false, NVK_CLASS(nvkDbRohrBezugDispRep)},
        {L"nvkDbRohrDataDict", L"nvkDbPipeBaseDataDict", L"NVKDBROHRDATADICT", kNotice, false, NVK_CLASS(nvkDbRohrDataDict)},
        {L"nvkDbRohrDataDictRecord", L"nvkPartsDataDictRecord", L"nvkDbRohrDATADICTRECORD", kNotice, false, NVK_CLASS(nvkDbRohrDataDictRecord)},
        {L"nvkDbBogenDataDict", L"nvkDbPipeBaseDataDict", L"nvkDbBogenDATADICT", kNotice, false, NVK_CLASS(nvkDbBogenDataDict)},
        {L"nvkDbBogenDataDictRecord", L"nvkPartsDataDictRecord", L"nvkDbBogenDATADICTRECORD", kNotice, false, NVK_CLASS(nvkDbBogenDataDictRecord)},
        {L"nvkDbBogen", L"nvkDbPipeBaseObject", L"nvkDbBogen", kNotice, false, NVK_CLASS(nvkDbBogen)},
        {L"nvkDbBogenBodyDispRep", L"NvkDbDispRep", L"NVK_BOGENBODY_DISPREP", kApp, false, NVK_CLASS(nvkDbBogenBodyDispRep)},
        {L"nvkDbBogenSingleLineDispRep", L"NvkDbDispRep", L"NVK_BOGEN_SINGLE_LINE_DISPREP", kApp, false, NVK_CLASS(nvkDbBogenSingleLineDispRep)},
        {L"nvkDbBogenInsulationDispRep", L"NvkDbDispRep", L"NVK_BOGENINSULATION_DISPREP", kApp, false, NVK_CLASS(nvkDbBogenInsulationDispRep)},
        {L"nvkDbBogenAxisDispRep", L"NvkDbDispRep", L"NVK_BOGENAXIS_DISPREP", kApp, false, NVK_CLASS(nvkDbBogenAxisDispRep)},
        {L"nvkDbBogenBezugDispRep", L"NvkDbDispRep", L"NVK_ROHRBEZUG_DISPREP", kApp, false, NVK_CLASS(nvkDbBogenBezugDispRep)},
        {L"nvkDbTStueck", L"nvkDbPipeBaseObject", L"nvkDbTStueck", kNotice, false, NVK_CLASS(nvkDbTStueck)},
        {L"nvkDbTStueckBodyDispRep", L"NvkDbDispRep", L"NVK_TSTUECKBODY_DISPREP", kNotice, false, NVK_CLASS(nvkDbTStueckBodyDispRep)},
        {L"nvkDbTStueckSingleLineDispRep", L"NvkDbDispRep", L"NVK_TSTUECKSingleLine_DISPREP", kNotice, false, NVK_CLASS(nvkDbTStueckSingleLineDispRep)},
        {L"nvkDbTStueckInsulationDispRep", L"NvkDbDispRep", L"NVK_TSTUECKINSULATION_DISPREP", kApp, false, NVK_CLASS(nvkDbTStueckInsulationDispRep)},
        {L"nvkDbTStueckAxisDispRep", L"NvkDbDispRep", L"NVK_TSTUECKAXIS_DISPREP", kApp, false, NVK_CLASS(nvkDbTStueckAxisDispRep)},
        {L"nvkDbTStueckBezugDispRep", L"NvkDbDispRep", L"NVK_TSTUECKBEZUG_DISPREP", kApp, false, NVK_CLASS(nvkDbTStueckBezugDispRep)},
        {L"nvkDbTStueckDataDict", L"nvkDbPipeBaseDataDict", L"nvkDbTStueckDATADICT", kNotice, false, NVK_CLASS(nvkDbTStueckDataDict)},
        {L"nvkDbTStueckDataDictRecord", L"nvkPartsDataDictRecord", L"nvkDbTStueckDATADICTRECORD", kNotice, false, NVK_CLASS(nvkDbTStueckDataDictRecord)},
        {L"nvkDbUebergang", L"nvkDbPipeBaseObject", L"NVKDBUEBERGANG", kNotice, false, NVK_CLASS(nvkDbUebergang)},
        {L"nvkDbUebergangBodyDispRep", L"NvkDbDispRep", L"NVK_UebergangBODY_DISPREP", kApp, false, NVK_CLASS(nvkDbUebergangBodyDispRep)},
        {L"nvkDbUebergangSingleLineDispRep", L"NvkDbDispRep", L"NVK_UebergangSingleLine_DISPREP", kApp, false, NVK_CLASS(nvkDbUebergangSingleLineDispRep)},
        {L"nvkDbUebergangInsulationDispRep", L"NvkDbDispRep", L"NVK_UebergangINSULATION_DISPREP", kApp, false, NVK_CLASS(nvkDbUebergangInsulationDispRep)},
        {L"nvkDbUebergangAxisDispRep", L"NvkDbDispRep", L"NVK_UebergangAXIS_DISPREP", kApp, false, NVK_CLASS(nvkDbUebergangAxisDispRep)},
        {L"nvkDbUebergangBezugDispRep", L"NvkDbDispRep", L"NVK_ROHRBEZUG_DISPREP", kApp, false, NVK_CLASS(nvkDbUebergangBezugDispRep)},
        {L"nvkDbUebergangDataDict", L"nvkDbPipeBaseDataDict", L"NVKDBUEBERGANGDATADICT", kNotice, false, NVK_CLASS(nvkDbUebergangDataDict)},
        {L"nvkDbUebergangDataDictRecord", L"nvkPartsDataDictRecord", L"NVKDBUEBERGANGDATADICTRECORD", kNotice, false, NVK_CLASS(nvkDbUebergangDataDictRecord)},
        {L"nvkDbEndbauteil", L"nvkDbPipeBaseObject", L"NVKDBENDBAUTEIL", kNotice, false, NVK_CLASS(nvkDbEndbauteil)},
        {L"nvkDbEndbauteilBodyDispRep", L"NvkDbDispRep", L"NVK_EndbauteilBODY_DISPREP", kApp, false, NVK_CLASS(nvkDbEndbauteilBodyDispRep)},
        {L"nvkDbEndbauteilSingleLineDispRep", L"NvkDbDispRep", L"NVK_Endbauteil_SINGLE_LINE_DISPREP", kApp, false, NVK_CLASS(nvkDbEndbauteilSingleLineDispRep)},
        {L"nvkDbEndbauteilInsulationDispRep", L"NvkDbDispRep", L"NVK_EndbauteilINSULATION_DISPREP", kApp, false, NVK_CLASS(nvkDbEndbauteilInsulationDispRep)},
        {L"nvkDbEndbauteilAxisDispRep", L"NvkDbDispRep", L"NVK_EndbauteilAXIS_DISPREP", kApp, false, NVK_CLASS(nvkDbEndbauteilAxisDispRep)},
        {L"nvkDbEndbauteilBezugDispRep", L"NvkDbDispRep", L"NVK_ROHRBEZUG_DISPREP", kApp, false, NVK_CLASS(nvkDbEndbauteilBezugDispRep)},
        {L"nvkDbEndbauteilDataDict", L"nvkDbPipeBaseDataDict", L"NVKDBENDBAUTEILDATADICT", kNotice, false, NVK_CLASS(nvkDbEndbauteilDataDict)},
        {L"nvkDbEndbauteilDataDictRecord", L"nvkPartsDataDictRecord", L"NVKDBENDBAUTEILDATADICTRECORD", kNotice, false, NVK_CLASS(nvkDbEndbauteilDataDictRecord)},
        {L"nvkDbFlansch", L"nvkDbPipeBaseObject", L"NVKDBFlansch", kNotice, false, NVK_CLASS(nvkDbFlansch)},
        {L"nvkDbFlanschBodyDispRep", L"NvkDbDispRep", L"NVK_FlanschBODY_DISPREP", kApp, false, NVK_CLASS(nvkDbFlanschBodyDispRep)},
        {L"nvkDbFlanschSingleLineDispRep", L"NvkDbDispRep", L"NVK_FlanschSingleLine_DISPREP", kApp, false, NVK_CLASS(nvkDbFlanschSingleLineDispRep)},
        {L"nvkDbFlanschAxisDispRep", L"NvkDbDispRep", L"NVK_FlanschAXIS_DISPREP", kApp, false, NVK_CLASS(nvkDbFlanschAxisDispRep)},
        {L"nvkDbFlanschBezugDispRep", L"NvkDbDispRep", L"NVK_ROHRBEZUG_DISPREP", kApp, false, NVK_CLASS(nvkDbFlanschBezugDispRep)},
        {L"nvkDbFlanschDataDict", L"nvkDbPipeBaseDataDict", L"nvkDbFlanschDATADICT", kNotice, false, NVK_CLASS(nvkDbFlanschDataDict)},
        {L"nvkDbFlanschDataDictRecord", L"nvkPartsDataDictRecord", L"nvkDbFlanschDATADICTRECORD", kNotice, false, NVK_CLASS(nvkDbFlanschDataDictRecord)},
        {L"nvkDbPipeBaseDataDict", L"nvkPartsDataDict", L"NVKDBPIPEBASEDATADICT", kNotice, false, NVK_CLASS(nvkDbPipeBaseDataDict)},
    };
    return table;
}

#undef NVK_CLASS

}  // namespace

// Gives other source files the same 57 rows on each call, by reference and not as a copy. A caller
// that picks a row by number counts from 0, with nvkDbRohr at 8, so a row inserted in the middle
// moves the numbers of those after it.
const std::vector<nvkPipeClassRecord>& nvkPipeClassTable() { return classTable(); }

namespace {

// Owns the decorators from nvkMakePipeClassRecords until nvkDropPipeClassRecords. They are held
// through unique_ptr, so when the vector grows only the pointers move and each decorator keeps the
// address it was made at.
std::vector<std::unique_ptr<NvkRxClassDecorator>>& classRecords()
{
    static std::vector<std::unique_ptr<NvkRxClassDecorator>> records;
    return records;
}

}  // namespace

// Runs when the library is attached, after the module handle has been stored. It hands the address
// of the handle, not its value, to each decorator, so the variable behind it should outlive the
// records; TubecoreEntry.cpp passes a namespace-scope variable.
void nvkMakePipeClassRecords(HINSTANCE* moduleInstance)
{
    auto& records = classRecords();
    // Makes a repeated call do nothing. Without this check a second call would take the list from
    // 57 decorators to 114, two for each class. The moduleInstance of such a repeated call is
    // ignored.
    if (!records.empty()) return;
    // The decorators are constructed in table order, so moving a row also changes when its
    // decorator is made in relation to the others.
    for (const auto& record : classTable()) {
        // Name and parent point to string literals, and the two functions are static members, so
        // what a decorator receives from its row remains valid for as long as the library is
        // loaded.
        records.push_back(std::make_unique<NvkRxClassDecorator>(record.name, record.parent, record.initialiser,
                                                                record.desc, moduleInstance, -1, -1));
    }
}

// Destroys the decorators at process detach and leaves an empty list, which is what lets a later
// nvkMakePipeClassRecords get past its check and build them again. The table itself is not
// touched.
void nvkDropPipeClassRecords() { classRecords().clear(); }
