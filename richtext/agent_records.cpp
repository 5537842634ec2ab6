/*
 * Decodes the records of agent queries and actions. Per-signature functions read a record's fields
 * in stored order through a RecordReader and write named fields, flags and texts. The tables at
 * the end map each signature to a kind row (name, number, icon) and to a decoder. Most decoders
 * first peek at length words by their offset in the record with U16At or U32At, then read the
 * fixed fields and Skip the length words when they are reached, so the variable texts that follow
 * are read with their lengths. The Find functions search by signature and return null for a
 * signature without a row.
 */
#include "richtext/agent_records.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "context/item_types.h"
#include "richtext/record_reader.h"

namespace delvane {
namespace {

// Returned by QueryRecordSymbols; these names need not match the kind names below, since ByDate
// and ByAuthor appear there as By Field kinds.
constexpr SymbolEntry kQuerySymbols[] = {
    EnumSymbol(0x0081, "Header"), EnumSymbol(0xFF82, "TextTerm"), EnumSymbol(0xFF83, "ByField"),
    EnumSymbol(0xFF84, "ByDate"), EnumSymbol(0xFF85, "ByAuthor"), EnumSymbol(0xFF86, "ByFormula"),
    EnumSymbol(0xFF87, "ByForm"), EnumSymbol(0xFF88, "ByFolder"), EnumSymbol(0xFF89, "UsesForm"),
    EnumSymbol(0xFF8A, "Topic"),
};

// Returned by ActionRecordSymbols. FormulaOnly (0xFF92) is named here but has no row in
// kActionKinds or kActionDecoders, so the finders return null for it.
constexpr SymbolEntry kActionSymbols[] = {
    EnumSymbol(0x0081, "Header"),       EnumSymbol(0xFF82, "ModifyField"),      EnumSymbol(0xFF83, "Reply"),
    EnumSymbol(0xFF84, "Formula"),      EnumSymbol(0xFF85, "KelmarScript"),     EnumSymbol(0xFF86, "SendMail"),
    EnumSymbol(0xFF87, "DbCopy"),       EnumSymbol(0x0088, "Delete"),           EnumSymbol(0xFF89, "ByForm"),
    EnumSymbol(0x008A, "MarkRead"),     EnumSymbol(0x008B, "MarkUnread"),       EnumSymbol(0xFF8C, "MoveToFolder"),
    EnumSymbol(0xFF8D, "CopyToFolder"), EnumSymbol(0xFF8E, "RemoveFromFolder"), EnumSymbol(0xFF8F, "Newsletter"),
    EnumSymbol(0xFF90, "RunAgent"),     EnumSymbol(0x0091, "SendDocument"),     EnumSymbol(0xFF92, "FormulaOnly"),
    EnumSymbol(0xFF93, "JavaAgent"),
};

constexpr SymbolEntry kQueryHeaderFlags[] = {FlagSymbol(0x1, "IncludeDescendants")};
constexpr SymbolEntry kTextTermFlags[] = {
    FlagSymbol(0x1, "Raw"),    FlagSymbol(0x2, "Verity"), FlagSymbol(0x4, "And"),
    FlagSymbol(0x8, "Accrue"), FlagSymbol(0x10, "Near"),  FlagSymbol(0x20, "PlainText"),
};
constexpr SymbolEntry kByFieldFlags[] = {FlagSymbol(0x1, "ByDate"), FlagSymbol(0x2, "ByAuthor")};
// Values of the operator WORD read by DecodeByField, numbered from 1.
constexpr SymbolEntry kByFieldOperators[] = {
    EnumSymbol(1, "Greater"),    EnumSymbol(2, "Less"),      EnumSymbol(3, "NotEqual"),
    EnumSymbol(4, "Between"),    EnumSymbol(5, "NotWithin"), EnumSymbol(6, "Equal"),
    EnumSymbol(7, "Contains"),   EnumSymbol(8, "InTheLast"), EnumSymbol(9, "InTheNext"),
    EnumSymbol(10, "OlderThan"), EnumSymbol(11, "DueIn"),    EnumSymbol(12, "DoesNotContain"),
};
constexpr SymbolEntry kPlainTextFlags[] = {FlagSymbol(0x1, "PlainText")};
constexpr SymbolEntry kByFolderFlags[] = {FlagSymbol(0x1, "Private")};
// Operators of one assist field in DecodeAssistField, numbered from 1.
constexpr SymbolEntry kAssistOperators[] = {
    EnumSymbol(1, "Replace"),
    EnumSymbol(2, "Append"),
    EnumSymbol(3, "Remove"),
};

constexpr SymbolEntry kModifyFieldFlags[] = {FlagSymbol(0x1, "Replace"), FlagSymbol(0x2, "Append")};
constexpr SymbolEntry kReplyFlags[] = {
    FlagSymbol(0x1, "ReplyToAll"),   FlagSymbol(0x2, "IncludeDoc"), FlagSymbol(0x4, "SaveMail"),
    FlagSymbol(0x8, "NoAgentReply"), FlagSymbol(0x10, "ReplyOnce"),
};
constexpr SymbolEntry kFormulaFlags[] = {FlagSymbol(0x1, "SelectDocs"), FlagSymbol(0x2, "NewCopy")};

// The address and subject texts of a mail are formulas when these flags say so.
constexpr std::uint32_t kToFormula = 0x8;
constexpr std::uint32_t kCcFormula = 0x10;
constexpr std::uint32_t kBccFormula = 0x20;
constexpr std::uint32_t kSubjectFormula = 0x40;
// SendMail and Newsletter share the four formula bits from 0x8 to 0x40, so DecodeMailTexts tests
// them with the same constants for either record.
constexpr SymbolEntry kSendMailFlags[] = {
    FlagSymbol(0x1, "IncludeDoc"),
    FlagSymbol(0x2, "IncludeLink"),
    FlagSymbol(0x4, "SaveMail"),
    FlagSymbol(kToFormula, "ToFormula"),
    FlagSymbol(kCcFormula, "CcFormula"),
    FlagSymbol(kBccFormula, "BccFormula"),
    FlagSymbol(kSubjectFormula, "SubjectFormula"),
};
constexpr SymbolEntry kNewsletterFlags[] = {
    FlagSymbol(0x1, "Summary"),
    FlagSymbol(0x2, "Gather"),
    FlagSymbol(0x4, "IncludeAll"),
    FlagSymbol(kToFormula, "ToFormula"),
    FlagSymbol(kCcFormula, "CcFormula"),
    FlagSymbol(kBccFormula, "BccFormula"),
    FlagSymbol(kSubjectFormula, "SubjectFormula"),
};
constexpr SymbolEntry kDbCopyFlags[] = {FlagSymbol(0x1, "Move")};
constexpr SymbolEntry kFolderFlags[] = {FlagSymbol(0x1, "NewFolder"), FlagSymbol(0x2, "PrivateFolder")};

// Number of length DWORDs, one per word slot, at offsets 8 to 47 of a Text Term.
constexpr std::size_t kTextTermWords = 10;
// Bytes of an assist field before its two texts: the total, the operator, the two lengths, the
// data type and the spare, one WORD each.
constexpr std::size_t kAssistFieldHeader = 12;

// ---- Shared parts --------------------------------------------------------------

void DecodeNothing(RecordReader& /*reader*/) {}

// Records whose only field is a DWORD of flags without names.
void DecodeFlagsOnly(RecordReader& reader) { reader.Flags<std::uint32_t>("flags", {}); }

// One field that a form sets: operator, type and the two texts. The next
// starts where its total length says, kept inside the record and never
// before the end of what this one read.
void DecodeAssistField(RecordReader& reader) {
    // Offsets are taken from Consumed, so the lengths are peeked relative to where this field
    // begins inside the record.
    const std::size_t start = reader.Consumed();
    const std::uint16_t total = reader.U16At(start);
    const std::uint16_t nameLength = reader.U16At(start + 4);
    const std::uint16_t valueLength = reader.U16At(start + 6);
    CInfoWriter& writer = reader.Writer();
    writer.BeginField("assist-field");
    reader.Skip(2);  // the total length, read ahead
    reader.Flags<std::uint16_t>("operator", kAssistOperators);
    reader.Skip(4);  // the text lengths, read ahead
    reader.Flags<std::uint16_t>("value-data-type", ItemTypeSymbols());
    reader.SpareBytes("spare", 2);
    reader.String("field-name", nameLength);
    reader.String("value", valueLength);
    writer.EndField();
    // Example: a total of 30 with a 5-byte name and a 7-byte value means 24 bytes read, so 6 are
    // skipped. A total of 20 is less than the 24 read, so nothing is skipped and reading never
    // goes back. min keeps a large total from moving past End.
    const std::size_t next = std::min(start + total, reader.End());
    if (reader.Consumed() < next) reader.Skip(next - reader.Consumed());
}

// The query term and the action that pick documents by form: the fields
// that the form sets, then the form's name.
void DecodeByForm(RecordReader& reader) {
    // Offsets 8 and 10 follow the flags DWORD at 4, so after Skip(4) the fields start at 12, the
    // number in the By Form rows.
    const std::uint16_t count = reader.U16At(8);
    const std::uint16_t nameLength = reader.U16At(10);
    reader.Flags<std::uint32_t>("flags", {});
    reader.Skip(4);  // the count and the name's length, read ahead
    // The loop stops before count when a whole 12-byte field header no longer fits, so a count
    // larger than the data cannot read past End; the form name is read afterwards in either case.
    for (std::uint16_t i = 0; i < count && reader.Consumed() + kAssistFieldHeader <= reader.End(); ++i) {
        DecodeAssistField(reader);
    }
    reader.String("form-name", nameLength);
}

// The addresses and subject of a mail (each a formula when its flag is set),
// then its body; their lengths are the five WORDs at `lengthsAt`.
void DecodeMailTexts(RecordReader& reader, std::uint32_t flags, std::size_t lengthsAt) {
    struct Part {
        const char* name;
        std::uint32_t formulaFlag;
    };
    constexpr std::array<Part, 4> kParts{{
        {"to", kToFormula},
        {"cc", kCcFormula},
        {"bcc", kBccFormula},
        {"subject", kSubjectFormula},
    }};
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        // The length of part i is the i-th WORD: with lengthsAt 8, to is at 8, cc at 10, bcc at
        // 12, subject at 14 and the body at 16.
        reader.TextOrFormula(kParts[i].name, (flags & kParts[i].formulaFlag) != 0, reader.U16At(lengthsAt + 2 * i));
    }
    reader.String("body", reader.U16At(lengthsAt + 2 * kParts.size()));
}

// ---- Query records ---------------------------------------------------------------

void DecodeQueryHeader(RecordReader& reader) { reader.Flags<std::uint32_t>("flags", kQueryHeaderFlags); }

// Up to ten words, each with its own length; an empty word is not listed.
void DecodeTextTerm(RecordReader& reader) {
    std::array<std::uint32_t, kTextTermWords> lengths{};
    // Lengths are peeked before the flags are read; they sit after the flags DWORD, and the Skip
    // below passes them.
    for (std::size_t i = 0; i < lengths.size(); ++i) lengths[i] = reader.U32At(8 + 4 * i);
    reader.Flags<std::uint32_t>("flags", kTextTermFlags);
    reader.Skip(4 * kTextTermWords);
    CInfoWriter& writer = reader.Writer();
    writer.BeginField("text");
    writer.BeginList();
    // Words follow each other in slot order with no gaps, so a zero slot consumes nothing and
    // leaves no list item; the list does not show which slot a word came from.
    for (const std::uint32_t length : lengths) {
        if (length == 0) continue;
        const std::span<const std::uint8_t> word = reader.TakeBytes(length);
        writer.WriteString({reinterpret_cast<const char*>(word.data()), word.size()}, kDoubleQuotes, false);
        writer.EndListItem();
    }
    writer.EndField();
}

void DecodeByField(RecordReader& reader) {
    // The two text lengths are the last WORDs of the fixed part, peeked here and skipped just
    // before the texts; the By Field, By Date and By Author signatures all use this layout.
    const std::uint16_t nameLength = reader.U16At(44);
    const std::uint16_t valueLength = reader.U16At(46);
    reader.Flags<std::uint32_t>("flags", kByFieldFlags);
    reader.Flags<std::uint16_t>("data-type", ItemTypeSymbols());
    reader.Flags<std::uint16_t>("operator", kByFieldOperators);
    reader.TimeDate("date1");
    reader.TimeDate("date2");
    reader.Number("number1");
    reader.Number("number2");
    reader.Skip(4);  // the text lengths, read ahead
    // An empty name or value writes no field, unlike DecodeModifyField, which writes both texts
    // whatever their length.
    if (nameLength != 0) reader.String("field-name", nameLength);
    if (valueLength != 0) reader.String("value", valueLength);
}

void DecodeQueryFormula(RecordReader& reader) {
    reader.Flags<std::uint32_t>("flags", kPlainTextFlags);
    // Unlike DecodeActionFormula, the length is shown as its own field and Formula is given no
    // length.
    reader.Signed<std::uint16_t>("formula-len");
    reader.Formula("formula");
}

void DecodeByFolder(RecordReader& reader) {
    const std::uint16_t nameLength = reader.U16At(8);
    reader.Flags<std::uint32_t>("flags", kByFolderFlags);
    reader.Skip(2);  // the name's length, read ahead
    reader.String("folder-name", nameLength);
}

void DecodeUsesForm(RecordReader& reader) {
    reader.Flags<std::uint32_t>("flags", {});
    reader.TextList("forms");
}

void DecodeTopic(RecordReader& reader) {
    const std::uint16_t queryLength = reader.U16At(8);
    const std::uint16_t dataLength = reader.U16At(10);
    reader.Flags<std::uint32_t>("flags", {});
    reader.Skip(4);  // the lengths, read ahead
    reader.String("topic-query", queryLength);
    // The data after the query is listed as raw bytes of the peeked length.
    reader.Uninterpreted("data", dataLength);
}

// ---- Action records ----------------------------------------------------------------

void DecodeModifyField(RecordReader& reader) {
    const std::uint16_t nameLength = reader.U16At(8);
    const std::uint16_t valueLength = reader.U16At(10);
    reader.Flags<std::uint32_t>("flags", kModifyFieldFlags);
    reader.Skip(4);  // the text lengths, read ahead
    reader.String("field-name", nameLength);
    reader.String("value", valueLength);
}

void DecodeReply(RecordReader& reader) {
    const std::uint16_t bodyLength = reader.U16At(8);
    reader.Flags<std::uint32_t>("flags", kReplyFlags);
    reader.Skip(2);  // the body's length, read ahead
    reader.String("body", bodyLength);
}

void DecodeActionFormula(RecordReader& reader) {
    const std::uint16_t formulaLength = reader.U16At(8);
    reader.Flags<std::uint32_t>("flags", kFormulaFlags);
    reader.Skip(2);  // the formula's length, read ahead
    reader.Formula("formula", formulaLength);
}

void DecodeKelmarScript(RecordReader& reader) {
    // The length is a DWORD, so the Skip below passes 4 bytes rather than 2.
    const std::uint32_t scriptLength = reader.U32At(8);
    reader.Flags<std::uint32_t>("flags", {});
    reader.Skip(4);  // the script's length, read ahead
    reader.String("script", scriptLength);
}

void DecodeSendMail(RecordReader& reader) {
    // Flags are peeked so DecodeMailTexts can tell which texts are formulas; Skip(10) passes the
    // five length WORDs at 8 to 17, and the texts start at 18.
    const std::uint32_t flags = reader.U32At(4);
    reader.Flags<std::uint32_t>("flags", kSendMailFlags);
    reader.Skip(10);  // the text lengths, read ahead
    DecodeMailTexts(reader, flags, 8);
}

void DecodeDbCopy(RecordReader& reader) {
    const std::uint16_t serverLength = reader.U16At(8);
    const std::uint16_t databaseLength = reader.U16At(10);
    reader.Flags<std::uint32_t>("flags", kDbCopyFlags);
    reader.Skip(4);  // the text lengths, read ahead
    reader.String("server", serverLength);
    reader.String("database", databaseLength);
}

// Shared by Move To Folder, Copy To Folder and Remove From Folder; the name begins after the
// length WORD and two spare bytes, at 12.
void DecodeFolder(RecordReader& reader) {
    const std::uint16_t nameLength = reader.U16At(8);
    reader.Flags<std::uint32_t>("flags", kFolderFlags);
    reader.Skip(2);  // the name's length, read ahead
    reader.SpareBytes("spare", 2);
    reader.String("folder-name", nameLength);
}

void DecodeNewsletter(RecordReader& reader) {
    const std::uint32_t flags = reader.U32At(4);
    // The view name's length at 12 follows the flags and the gather value, and the mail lengths
    // sit at 16 to 25 after two spare bytes, so the view name is read first, at 26, and the mail
    // texts after it.
    const std::uint16_t viewNameLength = reader.U16At(12);
    reader.Flags<std::uint32_t>("flags", kNewsletterFlags);
    reader.Unsigned("gather");
    reader.Skip(2);  // the view name's length, read ahead
    reader.SpareBytes("spare", 2);
    reader.Skip(10);  // the text lengths, read ahead
    reader.String("view-name", viewNameLength);
    DecodeMailTexts(reader, flags, 16);
}

void DecodeRunAgent(RecordReader& reader) {
    const std::uint16_t nameLength = reader.U16At(8);
    reader.Flags<std::uint32_t>("flags", {});
    reader.Skip(2);  // the name's length, read ahead
    reader.SpareBytes("spare", 2);
    reader.String("agent-name", nameLength);
}

void DecodeJavaAgent(RecordReader& reader) {
    constexpr std::array<const char*, 4> kTexts{"class-name", "code-path", "file-list", "library-list"};
    constexpr std::array<const char*, 4> kLengths{"class-name-len", "code-path-len", "file-list-bytes",
                                                  "library-list-bytes"};
    std::array<std::uint16_t, 4> lengths{};
    // Unlike the other actions, the four WORD lengths start at offset 4 with no flags DWORD; each
    // is also written as a field under its kLengths name, in the same order as kTexts.
    for (std::size_t i = 0; i < lengths.size(); ++i) lengths[i] = reader.U16At(4 + 2 * i);
    for (const char* name : kLengths) reader.Signed<std::uint16_t>(name);
    reader.Skip(2);  // not shown
    reader.SpareBytes("dw-spare", 4);
    // Texts are read in kTexts order with the lengths peeked from 4 to 11; they start at 18, after
    // the skipped WORD and the four spare bytes.
    for (std::size_t i = 0; i < kTexts.size(); ++i) reader.String(kTexts[i], lengths[i]);
}

// ---- Tables ---------------------------------------------------------------------------

constexpr RecordKind kQueryKinds[] = {
    {0x0081, "Query Header", 6, QueryStrip(8)}, {0xFF82, "Text Term", 48, QueryStrip(1)},
    {0xFF83, "By Field", 48, QueryStrip(2)},    {0xFF84, "By Field", 48, QueryStrip(2)},
    {0xFF85, "By Field", 48, QueryStrip(2)},    {0xFF86, "Formula", 10, QueryStrip(5)},
    {0xFF87, "By Form", 12, QueryStrip(6)},     {0xFF88, "By Folder", 10, QueryStrip(7)},
    {0xFF89, "Uses Form", 8, QueryStrip(6)},    {0xFF8A, "Topic", 12, QueryStrip(0)},
};

// Same signatures in the same order as kQueryKinds; a kind and its decoder are each found
// separately by FindRow.
constexpr RecordDecoder kQueryDecoders[] = {
    {0x0081, nullptr, DecodeQueryHeader}, {0xFF82, nullptr, DecodeTextTerm}, {0xFF83, nullptr, DecodeByField},
    {0xFF84, nullptr, DecodeByField},     {0xFF85, nullptr, DecodeByField},  {0xFF86, nullptr, DecodeQueryFormula},
    {0xFF87, nullptr, DecodeByForm},      {0xFF88, nullptr, DecodeByFolder}, {0xFF89, nullptr, DecodeUsesForm},
    {0xFF8A, nullptr, DecodeTopic},
};

// Only the Java Agent row uses strip index 1.
constexpr RecordKind kActionKinds[] = {
    {0x0081, "Action Header", 2, ActionStrip(0)},   {0xFF82, "Modify Field", 12, ActionStrip(0)},
    {0xFF83, "Reply", 10, ActionStrip(0)},          {0xFF84, "Formula", 10, ActionStrip(0)},
    {0xFF85, "KelmarScript", 12, ActionStrip(0)},   {0xFF86, "Send Mail", 18, ActionStrip(0)},
    {0xFF87, "Db Copy", 12, ActionStrip(0)},        {0x0088, "Delete", 6, ActionStrip(0)},
    {0xFF89, "By Form", 12, ActionStrip(0)},        {0x008A, "Mark Read", 6, ActionStrip(0)},
    {0x008B, "Mark Unread", 6, ActionStrip(0)},     {0xFF8C, "Move To Folder", 12, ActionStrip(0)},
    {0xFF8D, "Copy To Folder", 12, ActionStrip(0)}, {0xFF8E, "Remove From Folder", 12, ActionStrip(0)},
    {0xFF8F, "Newsletter", 26, ActionStrip(0)},     {0xFF90, "Run Agent", 12, ActionStrip(0)},
    {0x0091, "Send Document", 6, ActionStrip(0)},   {0xFF93, "Java Agent", 18, ActionStrip(1)},
};

// The header decodes nothing, and Delete, Mark Read, Mark Unread and Send Document have only their
// flags DWORD.
constexpr RecordDecoder kActionDecoders[] = {
    {0x0081, nullptr, DecodeNothing},       {0xFF82, nullptr, DecodeModifyField},  {0xFF83, nullptr, DecodeReply},
    {0xFF84, nullptr, DecodeActionFormula}, {0xFF85, nullptr, DecodeKelmarScript}, {0xFF86, nullptr, DecodeSendMail},
    {0xFF87, nullptr, DecodeDbCopy},        {0x0088, nullptr, DecodeFlagsOnly},    {0xFF89, nullptr, DecodeByForm},
    {0x008A, nullptr, DecodeFlagsOnly},     {0x008B, nullptr, DecodeFlagsOnly},    {0xFF8C, nullptr, DecodeFolder},
    {0xFF8D, nullptr, DecodeFolder},        {0xFF8E, nullptr, DecodeFolder},       {0xFF8F, nullptr, DecodeNewsletter},
    {0xFF90, nullptr, DecodeRunAgent},      {0x0091, nullptr, DecodeFlagsOnly},    {0xFF93, nullptr, DecodeJavaAgent},
};

// Linear search returning the first row with the signature, or nullptr; a repeated signature would
// hide every row after the first.
template <class Row>
const Row* FindRow(std::span<const Row> rows, std::uint16_t signature) {
    const auto row =
        std::find_if(rows.begin(), rows.end(), [signature](const Row& r) { return r.signature == signature; });
    return row != rows.end() ? &*row : nullptr;
}

}  // namespace

SymbolTable QueryRecordSymbols() { return kQuerySymbols; }
SymbolTable ActionRecordSymbols() { return kActionSymbols; }

const RecordKind* FindQueryKind(std::uint16_t signature) { return FindRow<RecordKind>(kQueryKinds, signature); }
const RecordKind* FindActionKind(std::uint16_t signature) { return FindRow<RecordKind>(kActionKinds, signature); }
const RecordDecoder* FindQueryDecoder(std::uint16_t signature) {
    return FindRow<RecordDecoder>(kQueryDecoders, signature);
}
const RecordDecoder* FindActionDecoder(std::uint16_t signature) {
    return FindRow<RecordDecoder>(kActionDecoders, signature);
}

}  // namespace delvane
