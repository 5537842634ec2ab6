// Writes the help pages of the desktop program from its own tables: one
// page per node type and per item type, named by help context, and the
// index that links them and the hand-written pages.
//   delvane-help-pages OUTPUT-DIRECTORY [HAND-WRITTEN-PAGE.html...]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "context/item_types.h"
#include "nodes/expand_lots.h"
#include "nodes/node_types.h"

namespace {

using delvane::NodeType;

// A page's file name, relative to the output directory, together with the title used for its
// heading and its index entry.
struct Page {
    std::string file;
    std::string title;
};

// Lowercase hex without a 0x prefix; for example, context 4660 gives "1234.html". Thirty-two bytes
// hold the longest 32-bit value.
std::string PageName(std::uint32_t context) {
    char name[32];
    std::snprintf(name, sizeof name, "%x.html", context);
    return name;
}

// Replaces only <, > and &; quotes and every other character pass through unchanged.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += c;
        }
    }
    return out;
}

// Creates or truncates the file and writes the whole page, with a link back to index.html. The
// result is the stream's state after writing, so it is false if the file could not be opened or a
// write failed.
bool WritePage(const std::filesystem::path& directory, const Page& page, const std::string& body) {
    std::ofstream out(directory / page.file);
    out << "<html><head><meta charset=\"utf-8\"><title>" << Escape(page.title) << "</title></head><body>\n<h2>"
        << Escape(page.title) << "</h2>\n"
        << body << "<p><a href=\"index.html\">Contents</a></p>\n</body></html>\n";
    return static_cast<bool>(out);
}

// Gives the type number and its one-character settings code. If the built-in Expand Lots set for
// the type is not empty, it lists the named types in that set in type order and skips types
// without a name.
std::string NodeTypeBody(NodeType type) {
    std::string body = "<p>A node of the tree: type " + std::to_string(type) + ", settings code <code>" +
                       std::string(1, delvane::NodeTypeCode(type)) + "</code>.</p>\n";
    const delvane::TypeSet lots = delvane::ExpandLotsSets::BuiltIn().For(type);
    if (!lots.IsEmpty()) {
        body += "<p>Expand Lots on this node expands, at any depth below it:</p>\n<ul>\n";
        for (int other = 0; other < delvane::kNodeTypeCount; ++other) {
            const char* name = delvane::NodeTypeName(static_cast<NodeType>(other));
            if (lots.Has(static_cast<NodeType>(other)) && name) body += "<li>" + Escape(name) + "</li>\n";
        }
        body += "</ul>\n";
    }
    body +=
        "<p>Select the node to read its fields in the info pane; expand it to read its children from the "
        "store. What's This? (Shift+F1) opens this page.</p>\n";
    return body;
}

// Shows the value as four uppercase hex digits and in decimal, for example 0x001F (31). Each class
// whose value equals the masked type code adds a Class line. The class table ends at the first
// entry without a name.
std::string ItemTypeBody(const delvane::SymbolEntry& entry) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", entry.value);
    std::string body = "<p>An item whose value has the type code <code>" + std::string(code) + "</code> (" +
                       std::to_string(entry.value) + ").</p>\n";
    for (const delvane::SymbolEntry& itemClass : delvane::ItemClassSymbols()) {
        if (!itemClass.name) break;
        if ((entry.value & delvane::kTypeClassMask) == itemClass.value)
            body += "<p>Class: " + Escape(itemClass.name) + ".</p>\n";
    }
    body +=
        "<p>The info pane shows the item's name, flags and the value decoded field by field; bytes the "
        "decoder cannot explain are shown in hexadecimal.</p>\n";
    return body;
}

}  // namespace

// Exits with 2 on a missing output directory and with 1 if any page could not be written.
// Otherwise it exits with 0.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: delvane-help-pages OUTPUT-DIRECTORY [PAGE.html...]\n";
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::filesystem::create_directories(directory);
    std::vector<Page> nodePages, itemPages, handPages;
    bool ok = true;
    // Types without a name get no page. The page file is named by the type's help context.
    for (int type = 0; type < delvane::kNodeTypeCount; ++type) {
        const char* name = delvane::NodeTypeName(static_cast<NodeType>(type));
        if (!name) continue;
        const Page page{PageName(delvane::NodeTypeHelpContext(static_cast<NodeType>(type))), name};
        // WritePage comes before && ok, so every page is still written after an earlier failure,
        // and a single failure is enough to make ok false.
        ok = WritePage(directory, page, NodeTypeBody(static_cast<NodeType>(type))) && ok;
        nodePages.push_back(page);
    }
    // Item pages are numbered after the items node's own context. Adding 1 keeps value 0 from
    // taking that context: with a base of 0x2000, value 5 gives context 0x2006 and the file
    // "2006.html".
    const std::uint32_t itemBase = delvane::NodeTypeHelpContext(delvane::kNodeItems);
    for (const delvane::SymbolEntry& entry : delvane::ItemTypeSymbols()) {
        if (!entry.name) break;
        const Page page{PageName(itemBase + entry.value + 1), std::string("Item type ") + entry.name};
        ok = WritePage(directory, page, ItemTypeBody(entry)) && ok;
        itemPages.push_back(page);
    }
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path source = argv[i];
        // Hand-written pages are copied over any earlier copy. This overload of copy_file throws
        // on failure, which ends the program.
        std::filesystem::copy_file(source, directory / source.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(source);
        // The title defaults to the file name without its extension. It is taken from the first
        // line that holds both tags, so a title split over two lines is not found.
        std::string line, title = source.stem().string();
        while (std::getline(in, line)) {
            const auto start = line.find("<title>"), end = line.find("</title>");
            if (start != std::string::npos && end != std::string::npos) {
                // 7 is the length of "<title>". For "<title>Menus</title>" the title becomes
                // "Menus".
                title = line.substr(start + 7, end - start - 7);
                break;
            }
        }
        handPages.push_back(Page{source.filename().string(), title});
    }
    std::string index;
    // The sections come in a fixed order: hand-written pages, then node types, then item types.
    // The lists are referred to by pointer, not copied.
    for (const auto& [heading, pages] : {std::pair{"The program", &handPages}, std::pair{"Node types", &nodePages},
                                         std::pair{"Item types", &itemPages}}) {
        index += std::string("<h3>") + heading + "</h3>\n<ul>\n";
        for (const Page& page : *pages)
            index += "<li><a href=\"" + page.file + "\">" + Escape(page.title) + "</a></li>\n";
        index += "</ul>\n";
    }
    // The index is written last, once every page title is known. Its result joins the same ok
    // flag.
    ok = WritePage(directory, Page{"index.html", "Delvane Help"}, index) && ok;
    if (!ok) std::cerr << "delvane-help-pages: cannot write the pages in " << directory << '\n';
    return ok ? 0 : 1;
}
