// The object descriptor of Object items, with the file object of
// attachments and the extensions that some hosts add after the file name.
#include <string_view>

#include "corvel/object.h"
#include "corvel/types.h"
#include "items/item_values.h"
#include "items/object_nodes.h"

namespace delvane {
namespace {

// The type word packs the object type into its low 12 bits and flags into its top 4. For example,
// 0x8000 decodes as File with NoCopy.
constexpr std::uint16_t kObjectTypeMask = 0x0FFF;
constexpr std::uint16_t kObjectFlagMask = 0xF000;
// Extensions are chosen by comparing the whole host-type word with these values. A word of 0x200
// selects the Mac extension; any other bits set in the word mean no extension matches.
constexpr std::uint16_t kHostMac = 0x200;
constexpr std::uint16_t kHostHpfs = 0x400;
constexpr std::size_t kMacExtensionSize = 22;
constexpr std::size_t kHpfsExtensionSize = 12;

// The fields of a file object, by their offsets in the value.
constexpr std::size_t kNameLengthOffset = 6;
constexpr std::size_t kHostTypeOffset = 8;
constexpr std::size_t kCompressionOffset = 10;
constexpr std::size_t kAttributesOffset = 12;
constexpr std::size_t kFileFlagsOffset = 14;
constexpr std::size_t kSizeOffset = 16;
constexpr std::size_t kCreatedOffset = 20;
constexpr std::size_t kModifiedOffset = 28;

// Types are matched on the low 12 bits only: 0 File, 3 FilterLeftToDo, 8 AssistRunData.
constexpr SymbolEntry kObjectTypes[] = {
    FieldSymbol(kObjectTypeMask, 0, "File"),
    FieldSymbol(kObjectTypeMask, 3, "FilterLeftToDo"),
    FieldSymbol(kObjectTypeMask, 8, "AssistRunData"),
};

constexpr SymbolEntry kObjectFlags[] = {FlagSymbol(0x8000, "NoCopy"), FlagSymbol(0x4000, "Preserve")};

// Host types are matched on bits 0xF00 alone, so a word such as 0x201 is still named Mac.
constexpr SymbolEntry kHostTypes[] = {
    FieldSymbol(0xF00, 0x000, "MS-DOS"),       FieldSymbol(0xF00, 0x100, "OLE"),
    FieldSymbol(0xF00, 0x200, "Mac"),          FieldSymbol(0xF00, 0x300, "Unknown"),
    FieldSymbol(0xF00, 0x400, "HPFS"),         FieldSymbol(0xF00, 0x500, "OLELib"),
    FieldSymbol(0xF00, 0x600, "ByteArrayExt"), FieldSymbol(0xF00, 0x700, "ByteArrayPage"),
    FieldSymbol(0xF00, 0x800, "CdStorage"),    FieldSymbol(0xF00, 0x900, "Stream"),
    FieldSymbol(0xF00, 0xA00, "Link"),         FieldSymbol(0xF00, 0xF00, "Local"),
};

constexpr SymbolEntry kCompressions[] = {
    FieldSymbol(0xF, 0, "None"),
    FieldSymbol(0xF, 1, "Huffman"),
    FieldSymbol(0xF, 2, "Lempel-Zev class 1 (LZ1)"),
    FieldSymbol(0xF, 3, "Huffman on LZ1 servers"),
};

constexpr SymbolEntry kFileAttributes[] = {FlagSymbol(0x1, "ReadOnly"), FlagSymbol(0x2, "Private")};

// Bits 0x38 hold one encoding value beside three single-bit flags. For example, 0x0D decodes as
// Sign, Mime and EncBase64.
constexpr SymbolEntry kFileFlags[] = {
    FlagSymbol(0x1, "Sign"),
    FlagSymbol(0x2, "InDoc"),
    FlagSymbol(0x4, "Mime"),
    FieldSymbol(0x38, 0x00, "EncNone"),
    FieldSymbol(0x38, 0x08, "EncBase64"),
    FieldSymbol(0x38, 0x10, "EncQP"),
    FieldSymbol(0x38, 0x18, "EncUUEncode"),
    FieldSymbol(0x38, 0x20, "EncExtension"),
};

// A word at a known offset of the file object, named through its table.
void AddWordField(CInfoWriter& writer, ByteCursor& value, std::size_t offset, const char* name, SymbolTable table) {
    // The word is read at its fixed offset in the value, wherever the cursor stands after the file
    // name; LastRange gives the field its byte range.
    const std::uint16_t word = value.U16At(offset);
    writer.At(value.LastRange()).AddFlagsField(name, word, table);
}

// The 22 bytes after the file name of a Mac file.
void DescribeMacExtension(CInfoWriter& writer, ByteCursor& ext) {
    // 4 + 4 + 4 + 4 + 2 + 4 bytes make the 22 of kMacExtensionSize.
    writer.BeginField("mac-ext");
    const std::string_view creator = ext.TakeText(4);
    writer.At(ext.LastRange()).AddStringField("file-creator", creator);
    const std::string_view type = ext.TakeText(4);
    writer.At(ext.LastRange()).AddStringField("file-type", type);
    const std::uint32_t resourcesStart = ext.TakeU32();
    writer.At(ext.LastRange()).AddUnsignedLongField("resources-start", resourcesStart);
    const std::uint32_t resourcesLength = ext.TakeU32();
    writer.At(ext.LastRange()).AddUnsignedLongField("resources-len", resourcesLength);
    const std::uint16_t compression = ext.TakeU16();
    writer.At(ext.LastRange()).AddFlagsField("compression-type", compression, kCompressions);
    const std::uint32_t spare = ext.TakeU32();
    writer.At(ext.LastRange()).AddDwordField("spare", spare);
    writer.EndField();
}

// The 12 bytes after the file name of an HPFS file.
void DescribeHpfsExtension(CInfoWriter& writer, ByteCursor& ext) {
    // Three 32-bit words make the 12 of kHpfsExtensionSize.
    writer.BeginField("hpfs-ext");
    const std::uint32_t eaStart = ext.TakeU32();
    writer.At(ext.LastRange()).AddUnsignedLongField("ea-start", eaStart);
    const std::uint32_t eaLength = ext.TakeU32();
    writer.At(ext.LastRange()).AddUnsignedLongField("ea-len", eaLength);
    const std::uint32_t spare = ext.TakeU32();
    writer.At(ext.LastRange()).AddDwordField("spare", spare);
    writer.EndField();
}

struct HostExtension {
    std::uint16_t hostType;
    std::size_t size;
    void (*describe)(CInfoWriter& writer, ByteCursor& ext);
};

constexpr HostExtension kHostExtensions[] = {
    {kHostMac, kMacExtensionSize, DescribeMacExtension},
    {kHostHpfs, kHpfsExtensionSize, DescribeHpfsExtension},
};

// The file object after the descriptor: fixed fields at known offsets of
// the value, the name, and the extension of some hosts.
void DescribeFileObject(CInfoWriter& writer, ByteCursor& value) {
    // The descriptor has already been taken, so skipping the rest of the fixed file object brings
    // the cursor to the file name. Passing kObjectDescriptorSize keeps the descriptor's bytes,
    // shown already, out of the short-value field.
    value.Skip(corvel::kFileObjectSize - corvel::kObjectDescriptorSize);
    if (DescribeShortValue(writer, "file-object", value, corvel::kObjectDescriptorSize)) return;
    // The name length and the host type are read before anything is written, because the name that
    // follows and the choice of extension depend on them.
    const std::uint16_t nameLength = value.U16At(kNameLengthOffset);
    const std::uint16_t hostType = value.U16At(kHostTypeOffset);
    writer.BeginField("file-object");
    const std::string_view fileName = value.TakeText(nameLength);
    writer.At(value.LastRange()).AddStringField("file-name", fileName);
    AddWordField(writer, value, kHostTypeOffset, "host-type", kHostTypes);
    AddWordField(writer, value, kCompressionOffset, "compression-type", kCompressions);
    AddWordField(writer, value, kAttributesOffset, "attributes", kFileAttributes);
    AddWordField(writer, value, kFileFlagsOffset, "flags", kFileFlags);
    const std::uint32_t size = value.U32At(kSizeOffset);
    writer.At(value.LastRange()).AddUnsignedLongField("size", size);
    const auto created = value.At<corvel::TIMEDATE>(kCreatedOffset);
    writer.At(value.LastRange()).AddTimeDateField("created", created);
    const auto modified = value.At<corvel::TIMEDATE>(kModifiedOffset);
    writer.At(value.LastRange()).AddTimeDateField("modified", modified);
    // The extension comes straight after the name, so Sub takes its bytes from where TakeText
    // stopped.
    for (const HostExtension& extension : kHostExtensions) {
        if (extension.hostType != hostType) continue;
        // An extension cut short is not read; the caller reports the bytes it lacks.
        ByteCursor ext = value.Sub(extension.size);
        if (!value.Overran()) extension.describe(writer, ext);
    }
    writer.EndField();
}

}  // namespace

// Answers an empty view when the 6 bytes of type and id are not all there. A view with only type
// and id is returned for objects that are not files, and for file objects too short for their
// fixed part.
ObjectDescriptorView ReadObjectDescriptor(const void* data, std::uint32_t length) {
    ByteCursor value(data, length);
    ObjectDescriptorView view;
    view.objectType = value.TakeU16() & kObjectTypeMask;
    view.objectId = value.TakeU32();
    if (value.Overran()) return {};
    view.present = true;
    if (view.objectType != corvel::kObjectFile) return view;
    const std::uint16_t nameLength = value.U16At(kNameLengthOffset);
    value.Skip(corvel::kFileObjectSize - corvel::kObjectDescriptorSize);
    if (value.Overran()) return view;
    view.fileSize = value.U32At(kSizeOffset);
    // The name is read after the skip, because it follows the fixed part of the file object.
    view.fileName = value.TakeText(nameLength);
    return view;
}

// The caller's field name is not used; the descriptor is always written as "object-descriptor".
// `start` lets the field's range cover both words.
void DescribeObjectDescriptor(CInfoWriter& writer, const char* /*name*/, ByteCursor& value) {
    const std::size_t start = value.Offset();
    const std::uint16_t typeAndFlags = value.TakeU16();
    const ByteRange typeRange = value.LastRange();
    const std::uint32_t rrv = value.TakeU32();
    // Fewer than 6 bytes: the bytes present are shown and neither the descriptor nor a file object
    // is written.
    if (DescribeShortValue(writer, "object-descriptor", value)) return;
    writer.At(value.RangeFrom(start)).BeginField("object-descriptor");
    writer.At(typeRange).AddFlagsField("type", typeAndFlags & kObjectTypeMask, kObjectTypes);
    writer.At(typeRange).AddFlagsField("flags", typeAndFlags & kObjectFlagMask, kObjectFlags);
    writer.At(value.LastRange()).AddHexLongField("rrv", rrv);
    writer.EndField();
    // The cursor now stands past the descriptor, where DescribeFileObject expects it.
    if ((typeAndFlags & kObjectTypeMask) == corvel::kObjectFile) DescribeFileObject(writer, value);
}

}  // namespace delvane
