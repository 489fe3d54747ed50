// Template and control ids of the vessel builder dialog and its seven pages.
#pragma once

namespace behIds {

// Templates.
constexpr unsigned kMainDialog = 31400;
// Template ids and control ids are separate number spaces; a control id here has to be unique
// within its own page or dialog, not across all of them.
constexpr unsigned kBehMainPage = 31401;
constexpr unsigned kRoundPage = 31402;
constexpr unsigned kRectPage = 31403;
constexpr unsigned kStMainPage = 31404;
constexpr unsigned kStRoundBodyPage = 31405;
constexpr unsigned kStRoundTopPage = 31406;
constexpr unsigned kStRectPage = 31407;

// The builder dialog.
constexpr int kNeu = 3101;
constexpr int kLaden = 3102;
constexpr int kSpeichern = 3103;
constexpr int kZeichnen = 3104;
constexpr int kAendern = 3105;
constexpr int kHolen = 3106;
constexpr int kMassblaetter = 3107;
constexpr int kVorschau = 3108;
// The template adds the page index 0 to 6, which takes up 3110 to 3116. The ids have to stay
// consecutive and clear of the view buttons that start at 3120.
constexpr int kPageButton0 = 3110;  // "Grundkörper", then the six nozzle pages
// The view index 0 to 9 is added to this base, so 3120 to 3129 are taken and kPicture follows at
// once with 3130. An eleventh view would collide with it.
constexpr int kViewButton0 = 3120;  // ten view buttons
constexpr int kPicture = 3130;
constexpr int kPreview = 3131;
constexpr int kFrameMain = 3132;
constexpr int kFrameSub = 3133;
constexpr int kPreviewStatic = 3134;

// Vessel main page.
constexpr int kTyp = 3201;
constexpr int kAusfuehrung = 3202;
constexpr int kDruck = 3203;
constexpr int kPascal = 3204;
constexpr int kBeschreibung = 3205;

// Round and rectangular vessel pages.
constexpr int kMatKoerper = 3301;
constexpr int kMatDeckel = 3302;
constexpr int kMatBoden = 3303;
// The round page shows this as a drop-down list; the rectangular page has no such field and gives
// width and depth instead.
constexpr int kNennweite = 3304;
constexpr int kHoehe1Caption = 3305;
// Both vessel pages use kHoehe1 and kHoehe2 for H1 and H2. They are separate windows, so the
// shared ids don't clash.
constexpr int kHoehe1 = 3306;
constexpr int kHoehe2Caption = 3307;
constexpr int kHoehe2 = 3308;
constexpr int kHoehe3Caption = 3309;
constexpr int kHoehe3 = 3310;
constexpr int kFussForm = 3311;
constexpr int kFussAnzahl = 3312;
constexpr int kFussAnzahlY = 3313;
constexpr int kFussAbstandX = 3314;
constexpr int kFussAbstandY = 3315;
constexpr int kFussBreite = 3316;
constexpr int kFussTiefe = 3317;
constexpr int kBreite = 3318;
constexpr int kTiefe = 3319;
constexpr int kGesamt = 3320;

// Nozzle pages.
constexpr int kStList = 3401;
constexpr int kStNeu = 3402;
constexpr int kStKopieren = 3403;
constexpr int kStLoeschen = 3404;
constexpr int kStBeschreibung = 3405;
constexpr int kStMatRohr = 3410;
constexpr int kStMatFlansch = 3411;
constexpr int kStNennweite = 3412;
// The body page adds 0 to 3 to this base and to kStPos1, giving captions 3413 to 3416 and edits
// 3417 to 3420. Both runs have to stay unbroken, and kStAuskragung follows directly at 3421.
constexpr int kStPosCaption1 = 3413;  // four caption / edit pairs
constexpr int kStPos1 = 3417;
constexpr int kStAuskragung = 3421;
constexpr int kStWinkel = 3422;
constexpr int kStAusrichtung = 3423;
constexpr int kStAxial = 3424;
constexpr int kStR = 3430;
constexpr int kStAlpha = 3431;
constexpr int kStX = 3432;
constexpr int kStY = 3433;
constexpr int kStL1 = 3434;
constexpr int kStL2 = 3435;
constexpr int kStRadial = 3436;
constexpr int kStY1 = 3440;
constexpr int kStY2 = 3441;
constexpr int kStYFCaption = 3442;
constexpr int kStYF = 3443;
constexpr int kStX1 = 3444;
constexpr int kStX2 = 3445;
constexpr int kStYA = 3446;
constexpr int kStXA = 3447;
constexpr int kStL = 3448;

}  // namespace behIds
