// The object descriptor of Object items, with the file object of
// attachments and the extensions that some hosts add after the file name.
#include <algorithm>
#include <string_view>

#include "base/byte_reader.h"
#include "corvel/object.h"
#include "items/item_values.h"
#include "items/object_nodes.h"
#include "items/value_reader.h"

namespace delvane {
namespace {

constexpr std::uint16_t kObjectTypeMask = 0x0FFF;
constexpr std::uint16_t kObjectFlagMask = 0xF000;
constexpr std::uint16_t kHostMac = 0x200;
constexpr std::uint16_t kHostHpfs = 0x400;
constexpr std::uint32_t kMacExtensionSize = 22;
constexpr std::uint32_t kHpfsExtensionSize = 12;

constexpr SymbolEntry kObjectTypes[] = {
    FieldSymbol(kObjectTypeMask, 0, "File"),
    FieldSymbol(kObjectTypeMask, 3, "FilterLeftToDo"),
    FieldSymbol(kObjectTypeMask, 8, "AssistRunData"),
};

constexpr SymbolEntry kObjectFlags[] = {FlagSymbol(0x8000, "NoCopy"), FlagSymbol(0x4000, "Preserve")};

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

std::string_view TextAt(const std::uint8_t* data, std::uint32_t length) {
    return std::string_view(reinterpret_cast<const char*>(data), length);
}

// The 22 bytes after the file name of a Mac file.
void DescribeMacExtension(CInfoWriter& writer, const std::uint8_t* ext) {
    writer.BeginField("mac-ext");
    writer.AddStringField("file-creator", TextAt(ext, 4));
    writer.AddStringField("file-type", TextAt(ext + 4, 4));
    writer.AddUnsignedLongField("resources-start", ReadU32(ext + 8));
    writer.AddUnsignedLongField("resources-len", ReadU32(ext + 12));
    writer.AddFlagsField("compression-type", ReadU16(ext + 16), kCompressions);
    writer.AddDwordField("spare", ReadU32(ext + 18));
    writer.EndField();
}

// The 12 bytes after the file name of an HPFS file.
void DescribeHpfsExtension(CInfoWriter& writer, const std::uint8_t* ext) {
    writer.BeginField("hpfs-ext");
    writer.AddUnsignedLongField("ea-start", ReadU32(ext));
    writer.AddUnsignedLongField("ea-len", ReadU32(ext + 4));
    writer.AddDwordField("spare", ReadU32(ext + 8));
    writer.EndField();
}

struct HostExtension {
    std::uint16_t hostType;
    std::uint32_t size;
    void (*describe)(CInfoWriter& writer, const std::uint8_t* ext);
};

constexpr HostExtension kHostExtensions[] = {
    {kHostMac, kMacExtensionSize, DescribeMacExtension},
    {kHostHpfs, kHpfsExtensionSize, DescribeHpfsExtension},
};

}  // namespace

ObjectDescriptorView ReadObjectDescriptor(const void* value, std::uint32_t length) {
    const auto* data = static_cast<const std::uint8_t*>(value);
    ObjectDescriptorView view;
    if (length < corvel::kObjectDescriptorSize) return view;
    view.present = true;
    view.objectType = ReadU16(data) & kObjectTypeMask;
    view.objectId = ReadU32(data + 2);
    if (view.objectType != corvel::kObjectFile || length < corvel::kFileObjectSize) return view;
    const std::uint32_t nameLength = ReadU16(data + 6);
    view.fileName = TextAt(data + corvel::kFileObjectSize,
                           std::min(nameLength, length - static_cast<std::uint32_t>(corvel::kFileObjectSize)));
    return view;
}

std::int32_t DescribeObjectDescriptor(CInfoWriter& writer, const void* value, std::uint32_t length) {
    const auto* data = static_cast<const std::uint8_t*>(value);
    if (length < corvel::kObjectDescriptorSize) {
        return DescribeShortValue(writer, "object-descriptor", data, length, corvel::kObjectDescriptorSize);
    }
    const std::uint16_t typeAndFlags = ReadU16(data);
    writer.BeginField("object-descriptor");
    writer.AddFlagsField("type", typeAndFlags & kObjectTypeMask, kObjectTypes);
    writer.AddFlagsField("flags", typeAndFlags & kObjectFlagMask, kObjectFlags);
    writer.AddHexLongField("rrv", ReadU32(data + 2));
    writer.EndField();
    if ((typeAndFlags & kObjectTypeMask) != corvel::kObjectFile) return corvel::kObjectDescriptorSize;

    if (length < corvel::kFileObjectSize) {
        return DescribeShortValue(writer, "file-object", data + corvel::kObjectDescriptorSize,
                                  length - corvel::kObjectDescriptorSize, corvel::kFileObjectSize);
    }
    const std::uint32_t nameLength = ReadU16(data + 6);
    const std::uint16_t hostType = ReadU16(data + 8);
    std::uint32_t consumed = corvel::kFileObjectSize + nameLength;
    writer.BeginField("file-object");
    writer.AddStringField("file-name", ReadObjectDescriptor(data, length).fileName);
    writer.AddFlagsField("host-type", hostType, kHostTypes);
    writer.AddFlagsField("compression-type", ReadU16(data + 10), kCompressions);
    writer.AddFlagsField("attributes", ReadU16(data + 12), kFileAttributes);
    writer.AddFlagsField("flags", ReadU16(data + 14), kFileFlags);
    writer.AddUnsignedLongField("size", ReadU32(data + 16));
    writer.AddTimeDateField("created", ReadPacked<corvel::TIMEDATE>(data + 20));
    writer.AddTimeDateField("modified", ReadPacked<corvel::TIMEDATE>(data + 28));
    for (const HostExtension& extension : kHostExtensions) {
        if (extension.hostType != hostType) continue;
        // An extension cut short is not read; the caller reports the bytes it lacks.
        if (consumed + extension.size <= length) extension.describe(writer, data + consumed);
        consumed += extension.size;
    }
    writer.EndField();
    return ClampCount(consumed);
}

}  // namespace delvane
