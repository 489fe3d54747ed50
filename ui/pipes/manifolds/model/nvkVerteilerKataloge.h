// The process-wide catalogues the manifold set-ups refer to: the manifold types of the
// "MANIFOLD2" catalogues with the empty default type, and the material sets (parts sets) of
// the installation. Each is read on first use and kept until freed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerMaterialSet.h"

using nvkVerteilerTypListe = std::vector<std::unique_ptr<nvkVerteilerBalkenDaten>>;
using nvkVerteilerMaterialSetListe = std::vector<std::unique_ptr<nvkVerteilerMaterialSet>>;

// The types, read from every "MANIFOLD2" catalogue when the list is empty.
const nvkVerteilerTypListe& getVerteilerTypen();
// The type whose translated type name is name and whose selection label is dimension (any
// label when dimension is empty); first match.
const nvkVerteilerBalkenDaten* findVerteilerTyp(const std::wstring& name, const std::wstring& dimension);
const nvkVerteilerBalkenDaten* findVerteilerTypByName(const std::wstring& displayName);
// The record standing for "no type chosen": all defaults, made once.
const nvkVerteilerBalkenDaten* getDefaultVerteilerTyp();
// The translated type name of a type (data text of its type name).
std::wstring translatedTypeName(const nvkVerteilerBalkenDaten& type);

const nvkVerteilerMaterialSetListe& getVerteilerMaterialSets();
// Material equal, and maker equal or the maker argument the translation of "Alle".
const nvkVerteilerMaterialSet* findMaterialSet(const std::wstring& material, const std::wstring& maker);
const nvkVerteilerMaterialSet* findMaterialSetByName(const std::wstring& partsSet);

// Puts the types in place of those of the catalogues (a set-up made from types that come from
// elsewhere, as tests and benchmarks do); read from the catalogues again after a free.
void setVerteilerTypen(nvkVerteilerTypListe list);

// Empties the type list and the material sets (the default type stays: set-ups refer to it).
void freeVerteilerKataloge();
