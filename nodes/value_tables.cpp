/*
 * Holds the constant symbol tables that the value writers print names from, and the two lookups
 * over them. The palette is one array of names and 0xRRGGBB colours, indexed by colour number. A
 * compile-time table of enumeration rows is built from it, one row per index, and PaletteRgb reads
 * the colour bytes from the same array. The other tables are small arrays of enumeration or flag
 * rows, reached through accessor functions. FindEnumName scans any of them for an enumeration row
 * with a given value.
 */
#include "nodes/value_tables.h"

#include <array>

namespace delvane {
namespace {

// One palette row: the name used as the index's symbol, and its colour.
struct PaletteColour {
    const char* name;
    std::uint32_t rgb;  // 0xRRGGBB
};

// Indexed by palette number, so a row's position is its meaning. Names repeat (White appears at
// several indexes), so a name alone does not identify an index. The array is sized by
// kPaletteSize, the same bound the loop below and the range check in PaletteRgb use.
constexpr PaletteColour kPalette[kPaletteSize] = {
    {"Black", 0x000000},
    {"White", 0xFFFFFF},
    {"Red", 0xFF0000},
    {"Green", 0x00FF00},
    {"Blue", 0x0000FF},
    {"Magenta", 0xFF00FF},
    {"Yellow", 0xFFFF00},
    {"Cyan", 0x00FFFF},
    {"DarkRed", 0x800000},
    {"DarkGreen", 0x008000},
    {"DarkBlue", 0x000080},
    {"DarkMagenta", 0x800080},
    {"DarkYellow", 0x808000},
    {"DarkCyan", 0x008080},
    {"Gray", 0x808080},
    {"LightGray", 0xC0C0C0},
    {"White", 0xFFFFFF},
    {"Vanilla", 0xFFEFCE},
    {"Parchment", 0xFFFFC2},
    {"Ivory", 0xFFFFD0},
    {"PaleGreen", 0xE0FFBF},
    {"SeaMist", 0xE0FFDF},
    {"IceBlue", 0xE0FFFF},
    {"PowderBlue", 0xC2EFFF},
    {"ArcticBlue", 0xE0F1FF},
    {"LilacMist", 0xE0E0FF},
    {"PurpleWash", 0xE8E0FF},
    {"VioletFrost", 0xF1E0FF},
    {"Seashell", 0xFFE0FF},
    {"RosePearl", 0xFFE0F5},
    {"PaleCherry", 0xFFE0E6},
    {"White", 0xFFFFFF},
    {"Blush", 0xFFE1DC},
    {"Sand", 0xFFE1B0},
    {"LightYellow", 0xFFFF80},
    {"Honeydew", 0xF1F1B4},
    {"Celery", 0xC2FF91},
    {"PaleAqua", 0xC1FFD5},
    {"PaleBlue", 0xC1FFFF},
    {"CrystalBlue", 0xA1E2FF},
    {"LightCornflower", 0xC0E1FF},
    {"PaleLavender", 0xBFBFFF},
    {"GrapeFizz", 0xD2BFFF},
    {"PalePlum", 0xE1BFFF},
    {"PalePink", 0xFFC1FD},
    {"PaleRose", 0xFFC0E4},
    {"RoseQuartz", 0xFFC0CE},
    {"Gray5", 0xF7F7F7},
    {"RedSand", 0xFFC0B6},
    {"Buff", 0xFFC281},
    {"Lemon", 0xFFFF35},
    {"PaleLemonLime", 0xF1F180},
    {"MintGreen", 0x80FF80},
    {"PastelGreen", 0x82FFCA},
    {"PastelBlue", 0x80FFFF},
    {"Sapphire", 0x82E0FF},
    {"Cornflower", 0x82C0FF},
    {"LightLavender", 0x9F9FFF},
    {"PalePurple", 0xC29FFF},
    {"LightOrchid", 0xE29FFF},
    {"PinkOrchid", 0xFF9FFF},
    {"AppleBlossom", 0xFF9FCF},
    {"PinkCoral", 0xFF9FA9},
    {"Gray10", 0xEFEFEF},
    {"LightSalmon", 0xFF9F9F},
    {"LightPeach", 0xFF9F71},
    {"Yellow", 0xFFFF00},
    {"Avocado", 0xE0E074},
    {"LeafGreen", 0x41FF32},
    {"LightAqua", 0x42FFC7},
    {"LightTurquoise", 0x42FFFF},
    {"LightCerulean", 0x00BFFF},
    {"Azure", 0x5291EF},
    {"Lavender", 0x8080FF},
    {"LightPurple", 0xC082FF},
    {"DustyViolet", 0xE081FF},
    {"Pink", 0xFF7FFF},
    {"PastelPink", 0xFF82C2},
    {"PastelRed", 0xFF82A0},
    {"Gray15", 0xE1E1E1},
    {"Salmon", 0xFF8080},
    {"Peach", 0xFF8141},
    {"Mustard", 0xFFE118},
    {"LemonLime", 0xE1E140},
    {"NeonGreen", 0x00FF00},
    {"Aqua", 0x00FFB2},
    {"Turquoise", 0x00FFFF},
    {"Cerulean", 0x00A1E0},
    {"Wedgewood", 0x2181FF},
    {"Heather", 0x6181FF},
    {"PurpleHaze", 0xA160FF},
    {"Orchid", 0xC062FF},
    {"Flamingo", 0xFF5FFF},
    {"CherryPink", 0xFF60AF},
    {"RedCoral", 0xFF6088},
    {"Gray20", 0xD2D2D2},
    {"DarkSalmon", 0xFF4040},
    {"DarkPeach", 0xFF421E},
    {"Gold", 0xFFBF18},
    {"YellowGreen", 0xE1E100},
    {"LightGreen", 0x00E100},
    {"Caribbean", 0x00E1AD},
    {"DarkPastelBlue", 0x00E0E0},
    {"DarkCerulean", 0x0082BF},
    {"ManganeseBlue", 0x0080FF},
    {"Lilac", 0x4181FF},
    {"Purple", 0x8242FF},
    {"LightRedViolet", 0xC140FF},
    {"LightMagenta", 0xFF42F9},
    {"Rose", 0xFF40A0},
    {"CarnationPink", 0xFF4070},
    {"Gray25", 0xC0C0C0},
    {"Watermelon", 0xFF1F35},
    {"Tangerine", 0xFF1F10},
    {"Orange", 0xFF8100},
    {"Chartreuse", 0xBFBF00},
    {"Green", 0x00C200},
    {"Teal", 0x00C196},
    {"DarkTurquoise", 0x00C1C2},
    {"LightSlateBlue", 0x4181C0},
    {"MediumBlue", 0x0062E1},
    {"DarkLilac", 0x4141FF},
    {"RoyalPurple", 0x4200FF},
    {"Fuchsia", 0xC200FF},
    {"ConfettiPink", 0xFF22FF},
    {"PaleBurgundy", 0xF52B97},
    {"Strawberry", 0xFF2259},
    {"Gray30", 0xB2B2B2},
    {"Rouge", 0xE01F25},
    {"BurntOrange", 0xE12000},
    {"DarkOrange", 0xE26200},
    {"LightOlive", 0xA1A100},
    {"KellyGreen", 0x00A000},
    {"SeaGreen", 0x009F82},
    {"AztecBlue", 0x008080},
    {"DustyBlue", 0x0060A0},
    {"Blueberry", 0x0041C2},
    {"Violet", 0x0021BF},
    {"DeepPurple", 0x4100C2},
    {"RedViolet", 0x8100FF},
    {"HotPink", 0xFF00FF},
    {"DarkRose", 0xFF0080},
    {"PoppyRed", 0xFF0041},
    {"Gray35", 0xA2A2A2},
    {"Crimson", 0xC20000},
    {"Red", 0xFF0000},
    {"LightBrown", 0xBF4100},
    {"Olive", 0x808000},
    {"DarkGreen", 0x008000},
    {"DarkTeal", 0x008250},
    {"Spruce", 0x006062},
    {"SlateBlue", 0x004080},
    {"NavyBlue", 0x001FE2},
    {"BlueViolet", 0x4040C2},
    {"Amethyst", 0x4000A2},
    {"DarkRedViolet", 0x6000A1},
    {"Magenta", 0xE000E0},
    {"LightBurgundy", 0xDF007F},
    {"CherryRed", 0xC20041},
    {"Gray40", 0x8F8F8F},
    {"DarkCrimson", 0xA00000},
    {"DarkRed", 0xE10000},
    {"Hazelnut", 0xA13F00},
    {"DarkOlive", 0x626200},
    {"Emerald", 0x006000},
    {"Malachite", 0x00603C},
    {"DarkSpruce", 0x004041},
    {"SteelBlue", 0x002F80},
    {"Blue", 0x0000FF},
    {"Iris", 0x2020A0},
    {"Grape", 0x2200A1},
    {"Plum", 0x400080},
    {"DarkMagenta", 0xA1009F},
    {"Burgundy", 0xC0007F},
    {"Cranberry", 0x9F000F},
    {"Gray50", 0x808080},
    {"Mahogany", 0x600000},
    {"Brick", 0xC21212},
    {"DarkBrown", 0x824200},
    {"DeepOlive", 0x424200},
    {"DarkEmerald", 0x004200},
    {"Evergreen", 0x004023},
    {"BalticBlue", 0x00323F},
    {"BlueDenim", 0x002060},
    {"CobaltBlue", 0x0020C2},
    {"DarkIris", 0x2222C0},
    {"Midnight", 0x000080},
    {"DarkPlum", 0x1F007F},
    {"PlumRed", 0x800080},
    {"DarkBurgundy", 0x820040},
    {"Scarlet", 0x800000},
    {"Gray60", 0x5F5F5F},
    {"Chestnut", 0x400000},
    {"TerraCotta", 0xA11F12},
    {"Umber", 0x604200},
    {"Amazon", 0x212100},
    {"PeacockGreen", 0x002100},
    {"Pine", 0x00201F},
    {"SealBlue", 0x002041},
    {"DarkSlateBlue", 0x00204F},
    {"RoyalBlue", 0x0000E0},
    {"Lapis", 0x0000A1},
    {"DarkGrape", 0x000061},
    {"Aubergine", 0x1F0062},
    {"DarkPlumRed", 0x40005F},
    {"Raspberry", 0x620042},
    {"DeepScarlet", 0x620012},
    {"Gray70", 0x4F4F4F},
    {"RedGray", 0xD0B1A1},
    {"Tan", 0xE0A175},
    {"Khaki", 0xD2B06A},
    {"Putty", 0xC0C27C},
    {"BambooGreen", 0x82C168},
    {"GreenGray", 0x81C097},
    {"BalticGray", 0x7FC2BC},
    {"BlueGray", 0x71B2CF},
    {"RainCloud", 0xB1B1D2},
    {"LilacGray", 0x9F9FE0},
    {"LightPurpleGray", 0xC0A1E0},
    {"LightMauve", 0xE29FDE},
    {"LightPlumGray", 0xEF91EB},
    {"LightBurgundyGray", 0xE29FC8},
    {"RoseGray", 0xF18FBC},
    {"Gray80", 0x2F2F2F},
    {"DarkRedGray", 0x7F604F},
    {"DarkTan", 0xA16252},
    {"Safari", 0x806210},
    {"OliveGray", 0x82823F},
    {"Jade", 0x3F621F},
    {"DarkGreenGray", 0x3C613E},
    {"SpruceGray", 0x37605E},
    {"DarkBlueGray", 0x104160},
    {"AtlanticGray", 0x424282},
    {"DarkLilacGray", 0x6260A1},
    {"PurpleGray", 0x624181},
    {"Mauve", 0x603181},
    {"PlumGray", 0x602162},
    {"BurgundyGray", 0x622152},
    {"DarkRoseGray", 0x813F62},
    {"Black", 0x000000},
};

// The palette's symbol table: one enumeration row per index, named as above.
constexpr auto kPaletteSymbols = [] {
    // Built by an immediately invoked constexpr lambda, so the table exists at compile time. Row i
    // carries value i and the name of palette row i, so FindEnumName on this table returns an
    // index's colour name.
    std::array<SymbolEntry, kPaletteSize> rows{};
    for (std::uint32_t i = 0; i < kPaletteSize; ++i) rows[i] = EnumSymbol(i, kPalette[i].name);
    return rows;
}();

// Enumeration rows with consecutive values from 0, each naming one whole value.
// AddNumberFormatField prints the NFMT Format byte against this table and its Attributes byte
// against the next.
constexpr SymbolEntry kNumberFormats[] = {EnumSymbol(0, "General"), EnumSymbol(1, "Fixed"), EnumSymbol(2, "Scientific"),
                                          EnumSymbol(3, "Currency")};
// Flag rows: each names one bit, so several can apply to one value at once.
constexpr SymbolEntry kNumberAttributes[] = {FlagSymbol(1, "Punctuated"), FlagSymbol(2, "Parens"),
                                             FlagSymbol(4, "Percent"), FlagSymbol(8, "Varying")};
// AddTimeFormatField looks each of the four TFMT bytes up in one of these four tables, in the
// order date, time, zone, structure.
constexpr SymbolEntry kTimeDateParts[] = {EnumSymbol(0, "Full"), EnumSymbol(1, "CPartial"), EnumSymbol(2, "Partial"),
                                          EnumSymbol(3, "DPartial")};
constexpr SymbolEntry kTimeTimeParts[] = {EnumSymbol(0, "Full"), EnumSymbol(1, "Partial")};
constexpr SymbolEntry kTimeZoneParts[] = {EnumSymbol(0, "Never"), EnumSymbol(1, "Sometimes"), EnumSymbol(2, "Always")};
constexpr SymbolEntry kTimeStructures[] = {EnumSymbol(0, "Date"), EnumSymbol(1, "Time"), EnumSymbol(2, "DateTime"),
                                           EnumSymbol(3, "CDateTime")};
constexpr SymbolEntry kFontFaces[] = {EnumSymbol(0, "Roman"), EnumSymbol(1, "Swiss"), EnumSymbol(2, "Unicode"),
                                      EnumSymbol(3, "UserInterface"), EnumSymbol(4, "Typewriter")};
// The first four rows are single bits. The FieldSymbol rows take two numbers each and share bits
// (0x80 and 0x90 both lie under 0xB0), so each spans more than one bit.
constexpr SymbolEntry kFontAttributes[] = {
    FlagSymbol(0x1, "Bold"),           FlagSymbol(0x2, "Italic"),         FlagSymbol(0x4, "Underline"),
    FlagSymbol(0x8, "Strikeout"),      FieldSymbol(0x90, 0x10, "Super"),  FieldSymbol(0xA0, 0x20, "Sub"),
    FieldSymbol(0xB0, 0x80, "Shadow"), FieldSymbol(0xB0, 0x90, "Emboss"), FieldSymbol(0xB0, 0xA0, "Extrude")};
// The four reserved rows name the top four bits of the 16-bit flags word, listed from the highest
// down.
constexpr SymbolEntry kColourValueFlags[] = {FlagSymbol(0x1, "IsRgb"),        FlagSymbol(0x4, "NoColor"),
                                             FlagSymbol(0x8, "SystemColor"),  FlagSymbol(0x10, "HasGradient"),
                                             FlagSymbol(0x8000, "Reserved1"), FlagSymbol(0x4000, "Reserved2"),
                                             FlagSymbol(0x2000, "Reserved3"), FlagSymbol(0x1000, "Reserved4")};
// Consulted only for replica ids whose high word is zero; the value matched is the low word.
constexpr SymbolEntry kKnownReplicaIds[] = {EnumSymbol(0, "Uninitialized"), EnumSymbol(0x3301, "Catalog"),
                                            EnumSymbol(0x3302, "Event")};

}  // namespace

// Each accessor hands out one of the constant tables above, and callers reach the tables only
// through these functions.
SymbolTable PaletteSymbols() { return kPaletteSymbols; }

// The outputs are written only on success and are left untouched when false is returned. The bytes
// come from the 0xRRGGBB word, so 0x123456 gives red 0x12, green 0x34 and blue 0x56.
bool PaletteRgb(std::uint32_t index, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
    if (index >= kPaletteSize) return false;
    const std::uint32_t rgb = kPalette[index].rgb;
    *red = static_cast<std::uint8_t>(rgb >> 16);
    *green = static_cast<std::uint8_t>(rgb >> 8);
    *blue = static_cast<std::uint8_t>(rgb);
    return true;
}

SymbolTable NumberFormatSymbols() { return kNumberFormats; }
SymbolTable NumberAttributeSymbols() { return kNumberAttributes; }
SymbolTable TimeDatePartSymbols() { return kTimeDateParts; }
SymbolTable TimeTimePartSymbols() { return kTimeTimeParts; }
SymbolTable TimeZonePartSymbols() { return kTimeZoneParts; }
SymbolTable TimeStructureSymbols() { return kTimeStructures; }
SymbolTable FontFaceSymbols() { return kFontFaces; }
SymbolTable FontAttributeSymbols() { return kFontAttributes; }
SymbolTable ColourValueFlagSymbols() { return kColourValueFlags; }
SymbolTable KnownReplicaIdSymbols() { return kKnownReplicaIds; }

// Rows are scanned in order and the first match wins. A row with a null name ends the scan, and
// rows whose mask is not kSymbolEnum, such as flag rows, are passed over. In the known replica
// ids, 0x3302 finds Event; a value with no row gives nullptr.
const char* FindEnumName(SymbolTable table, std::uint32_t value) {
    for (const SymbolEntry& row : table) {
        if (row.name == nullptr) break;
        if (row.mask == kSymbolEnum && row.value == value) return row.name;
    }
    return nullptr;
}

}  // namespace delvane
