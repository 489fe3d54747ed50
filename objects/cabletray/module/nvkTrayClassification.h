// IFC classification of cable-tray parts, registered with the base library's classification
// service.
#pragma once

#include <string>

class AcDbEntity;

// Fills system, category, type text, IFC entity class, IFC type class and predefined type of
// a cable-tray part (the fourth text stays untouched; null outputs are skipped). False for
// any other entity.
bool classify(const AcDbEntity* entity, std::wstring* system, std::wstring* category, std::wstring* typeText,
              std::wstring* fourth, std::wstring* ifcClass, std::wstring* ifcTypeClass, std::wstring* predefinedType);
// The module maps no type texts back to parts: false, nothing touched.
bool classifyReverse(const std::wstring& kind, const std::wstring& category, const std::wstring& type,
                     const std::wstring& further, int& groupType, int& code1, int& code2, int& code3);
