/*
 * Pairs the administrator's words with the driver's narrow names for paper sources and media
 * types, as two constant tables read through spans. Import finds a row by its word and export by
 * its name, each taking the first equal row, so row order is part of the behaviour. In the media
 * table "Card Stock" exports CARDSTOCK_GP, while CARDSTOCK_GP and CARDSTOCK both import as "Card
 * Stock".
 */
#include "settings/admin/DMCNameTables.h"

namespace dmc {
namespace {

// No name and no word occurs twice here, so row order does not affect a lookup in this table.
// Spaces belong to the names: the word Tray3 stands for "Tray 3", while Tray3_500 is spelled alike
// on both sides.
constexpr DMCNameRow kPaperSources[] = {
    {"Auto Select", u"PrinterSelect"}, {"Envelope Feeder", u"EnvFeed"}, {"Manual Feed", u"ManualFeed"},
    {"Tray 1", u"Tray1"},              {"Tray 2", u"Tray2"},            {"Tray2_500", u"Tray2_500"},
    {"Tray 3", u"Tray3"},              {"Tray3_500", u"Tray3_500"},     {"Tray3_250", u"Tray3_250"},
    {"Tray3_1500", u"Tray3_1500"},     {"Tray4_500", u"Tray4_500"},     {"Tray4_1500", u"Tray4_1500"},
    {"Tray4_2000", u"Tray4_2000"},     {"Tray 4", u"Tray4"},            {"Tray 5", u"Tray5"},
    {"Tray 6", u"Tray6"},              {"Tray 7", u"Tray7"},            {"Tray 8", u"Tray8"},
    {"Tray 9", u"Tray9"},              {"Tray 10", u"Tray10"},          {"Tray 11", u"Tray11"},
    {"Tray 12", u"Tray12"},
};

// A key that two rows share exports the earlier row's word; the later rows are import
// aliases.
constexpr DMCNameRow kMediaTypes[] = {
    {"", u"AUTO"},
    {"Plain", u"PLAIN"},
    {"KZ Laser Paper", u"KZ_LASER_PAPER"},
    {"KZ Photo Gloss", u"KZ_PHOTO_GLOSS"},
    {"KZ Photo Matte", u"KZ_PHOTO_MATTE"},
    {"KZ Premium Photo Gloss", u"KZ_PREMIUM_PHOTO_GLOSS"},
    {"KZ Premium Photo Matte", u"KZ_PREMIUM_PHOTO_MATTE"},
    {"KZ Brochure Gloss", u"KZ_BROCHURE_GLOSS"},
    {"KZ Brochure Matte", u"KZ_BROCHURE_MATTE"},
    {"KZ Inkjet Paper", u"KZ_INKJET_PAPER"},
    {"KZ Transparency", u"KZ_TRANSPARENCY"},
    {"Preprinted", u"PREPRINTED"},
    {"Letterhead", u"LETTERHEAD"},
    {"Transparency", u"TRANSPARENCY"},
    {"Prepunched", u"PREPUNCHED"},
    {"Labels", u"LABELS"},
    {"Bond", u"BOND"},
    {"Recycled", u"RECYCLED"},
    {"Color", u"COLOR"},
    {"Card Stock", u"CARDSTOCK_GP"},
    {"Card Stock", u"CARDSTOCK"},
    {"Rough", u"ROUGH"},
    {"Heavy", u"HEAVY_GP"},
    {"Light", u"LIGHT_GP"},
    {"Gloss", u"GLOSS"},
    {"Heavy", u"HEAVY"},
    {"Light", u"LIGHT"},
    {"Heavy Gloss", u"HEAVY_GLOSSY"},
    {"NKZ Heavy Gloss", u"NON_KZ_HEAVY_GLOSSY"},
    {"Heavy Gloss", u"HEAVY_GLOSSY_GP"},
    {"Gloss Film", u"GLOSSY_FILM"},
    {"Type28lb1", u"28_LB_TYPE1"},
    {"Type28lb2", u"28_LB_TYPE2"},
    {"Envelope", u"ENVELOPE"},
    {"Gloss", u"GLOSSY(75_105GM2)"},
    {"Light", u"LIGHT"},
    {"Heavy Gloss", u"HEAVY_GLOSSY"},
    {"KZ Cover Matte", u"KZ_COVER_MATTE"},
    {"KZ Cover Gloss", u"KZ_COVER_GLOSS"},
    {"KZ Tough Paper", u"KZ_TOUGH_PAPER"},
    {"KZ Heavy Brochure Gloss", u"KZ_HEAVY_BROCHURE_GLOSS"},
    {"KZ Heavy Brochure Matte", u"KZ_HEAVY_BROCHURE_MATTE"},
    {"KZ Presentation Gloss", u"KZ_PRESENTATION_GLOSS"},
    {"KZ Presentation Matte", u"KZ_PRESENTATION_MATTE"},
    {"KZ Color Laser Paper", u"KZ_COLOR_LASER_PAPER"},
    {"KZ Inkjet Transparency", u"KZ_INKJET_TRANSPARENCY"},
    {"KZ Photo Gloss", u"KZ_PHOTO_GLOSSY"},
};

// Adding or dropping a row fails the build until the count is changed too; swapping two rows
// passes unnoticed.
static_assert(std::size(kPaperSources) == 22);
static_assert(std::size(kMediaTypes) == 47);

}  // namespace

// The spans only point at the arrays above, which live as long as the program, so no row is
// copied. The extern declarations in the header give these constants the external linkage that a
// const at namespace scope lacks by itself.
const std::span<const DMCNameRow> kPaperSourceRows = kPaperSources;
const std::span<const DMCNameRow> kMediaTypeRows = kMediaTypes;

}  // namespace dmc
