// The data of the assembly plans that the installation ships, made by code: the layout template
// "IwMontageVorlagen.dwt" (two A3 layouts, each with a drawing frame whose title block has "DWG_"
// attributes and wall viewports carrying their viewport data) and the label blocks in "Labels/"
// (item-number circle and rectangle, the height mark). Written into a support folder.
#pragma once

#include <filesystem>
#include <string>

// The two template layouts.
extern const wchar_t* const kTemplateLayoutPrewall;  // "Vorwand A3"
extern const wchar_t* const kTemplateLayoutCorner;   // "Ecke A3"

// Writes the template and the label blocks below the folder; false with the reason.
bool writeMontageTemplate(const std::filesystem::path& supportFolder, std::wstring& error);
