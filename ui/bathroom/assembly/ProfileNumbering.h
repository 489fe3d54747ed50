// Item numbers of the frame profiles: every profile block ("PROFIL", "_PROFIL") of the drawing
// gets the number of its length (its X scale), equal lengths sharing one, stored as extended
// data "NORVAK_POSNR"; without the edition switch each also gets an item-number label in model
// space, whose handle it keeps in "NORVAK_POSKREIS".
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

extern const wchar_t* const kPosNrApp;     // "NORVAK_POSNR"
extern const wchar_t* const kPosKreisApp;  // "NORVAK_POSKREIS"
// Label kinds this module makes in the layouts.
extern const wchar_t* const kProfileLabelKind;  // "BP_Profile_Label"
extern const wchar_t* const kHeightMarkKind;    // "BP_METERRISS"

// clearItemNumbers, then numberProfiles; BP_PositionComponent.
int renumberProfiles();
// Removes the numbers of every profile and erases every item-number label of the drawing
// (also one whose profile is gone) and the profile labels of the layouts; the layouts' height
// marks, which show no number, stay. 1.
int clearItemNumbers();
// 1 when numbered; 0 when the document cannot be locked, there is no profile or one cannot be
// opened for writing (then nothing is written).
int numberProfiles();
// The item-number text of a number by "DIGITS_POSNR", "POSNR_PREFIX" and "POSNR_POSTFIX".
std::wstring formatItemNumber(int number);
// A label colour index stored under key. A stored value beyond 0..256 (a damaged drawing) is named
// (what: whose colour, for the message) and the default used; the stored value is kept, since the
// 16-bit colour of a label would otherwise turn it into another colour or none.
int storedLabelColour(const wchar_t* key, int defaultColour, const wchar_t* what);
// The colour index of the item-number labels, "POS_FARBE_NR" (default 1).
int itemNumberColour();
// The number a profile carries; 0 when it has none.
int itemNumberOf(AcDbObjectId profile);
int createPosNrLabel(const AcGePoint3d& aim, const AcGePoint3d& position, const std::wstring& text,
                     AcDbObjectId part, const std::wstring& layer);
void cmdPositionComponent();
