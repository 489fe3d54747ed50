// The catalogue table kinds of the module, in record order, each with the factory of the
// table class that serves it. The records live as long as the module is loaded.
#include "nvkDbBogenDataDict.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkPartsDataDictDecorator.h"

namespace {

// Ties the name of each catalogue table kind to a function that creates the matching table object.
// The six factories take no argument and keep no pointer: each call returns a new table through
// its nvkPartsDataDict base, so whoever calls one holds the only pointer to it. Several kinds
// share a factory, so the created class alone does not tell which kind was asked for.
nvkPartsDataDict* makeRohrTable() { return new nvkDbRohrDataDict(); }
nvkPartsDataDict* makeBogenTable() { return new nvkDbBogenDataDict(); }
nvkPartsDataDict* makeTStueckTable() { return new nvkDbTStueckDataDict(); }
nvkPartsDataDict* makeUebergangTable() { return new nvkDbUebergangDataDict(); }
nvkPartsDataDict* makeEndbauteilTable() { return new nvkDbEndbauteilDataDict(); }
nvkPartsDataDict* makeFlanschTable() { return new nvkDbFlanschDataDict(); }

// Position in the array is the record order, so a row inserted in the middle shifts those after
// it. The text is what separates kinds with a common factory: "Flanschdichtung rawData V1" and
// "Schraubuebergang rawData V1" both lead to a new nvkDbUebergangDataDict.
const nvkPartsDataDictDecorator kKinds[] = {
    {&makeRohrTable, L"einfache Rohre"},
    {&makeRohrTable, L"Rohre rawData"},
    {&makeRohrTable, L"Rohre rawData V2"},
    {&makeRohrTable, L"Flexrohre rawData V1"},
    {&makeBogenTable, L"variable Boegen"},
    {&makeBogenTable, L"feste Boegen"},
    {&makeBogenTable, L"Boegen rawData"},
    {&makeTStueckTable, L"einfaches TStueck"},
    {&makeTStueckTable, L"reduzierendes TStueck"},
    {&makeTStueckTable, L"doppel-reduzierendes TStueck"},
    {&makeTStueckTable, L"TStueck rawData V1"},
    {&makeUebergangTable, L"Reduzierung rawData V1"},
    {&makeUebergangTable, L"Reduzierung rotbody V1"},
    {&makeUebergangTable, L"ExzReduzierung rawData V1"},
    {&makeUebergangTable, L"Flanschdichtung rawData V1"},
    {&makeUebergangTable, L"Schraubuebergang rawData V1"},
    {&makeUebergangTable, L"Uebergang rawData V1"},
    {&makeUebergangTable, L"Uebergang rotbody V1"},
    {&makeEndbauteilTable, L"Boden rawData V1"},
    {&makeEndbauteilTable, L"Flachboden rawData V1"},
    {&makeEndbauteilTable, L"Blindflansch rawData V1"},
    {&makeFlanschTable, L"Flansch rawData V1"},
};

}  // namespace
