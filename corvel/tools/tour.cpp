// `vdb tour`: what the engine sees, walked the way a reader would walk it:
// directory searches from the data directory and from each known server.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "corvel/corvel.h"
#include "json_reader.h"
#include "vdb.h"

namespace vdb {
namespace {

using namespace corvel;

// directory is true when the $Type summary value is exactly "$DIR"; link is true when "Link"
// appears anywhere in $Properties.
struct Entry {
    std::string path;
    bool directory = false;
    bool link = false;
};

// The buffer starts empty, so if the call writes nothing the result is an empty string.
std::string SummaryText(const ITEM_TABLE* summary, const char* name) {
    char buffer[kMaxPath * 2] = "";
    GetSummaryValueText(summary, name, buffer, sizeof buffer);
    return buffer;
}

// Walks one tree of folders, printing databases and subfolders as it goes, and remembers whether
// any step failed; a failure does not stop the walk.
class Walker {
public:
    Walker(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    // Lists one folder ("server!!" + relative path) and everything below it.
    void Walk(const std::string& prefix, const std::string& relative, int depth) {
        DBHANDLE dir = 0;
        if (STATUS s = OpenDatabase((prefix + relative).c_str(), &dir)) {
            Fail(prefix + relative, s);
            return;
        }
        std::vector<Entry> entries;
        auto collect = [](void* context, const SEARCH_MATCH*, const ITEM_TABLE* summary) -> STATUS {
            std::string properties = SummaryText(summary, "$Properties");
            static_cast<std::vector<Entry>*>(context)->push_back({SummaryText(summary, "$Path"),
                                                                  SummaryText(summary, "$Type") == "$DIR",
                                                                  properties.find("Link") != std::string::npos});
            return 0;
        };
        // Two searches fill the same vector: first databases with folders and links, then
        // templates, so templates print after everything else in a folder. After a failed search,
        // the entries already collected are still printed.
        for (std::uint16_t kind : {kFileDatabases | kFileWithDirs | kFileWithLinks, int{kFileTemplates}})
            if (STATUS s = VDBSearch(dir, 0, nullptr, kSearchFileType | kSearchSummary, kind, nullptr, collect,
                                     &entries, nullptr))
                Fail(prefix + relative, s);
        // The folder is closed before its entries are visited, so recursion never keeps the
        // parents' handles open.
        CloseDatabase(dir);
        // Two spaces per level; the top call passes depth 1.
        const std::string indent(2 * depth, ' ');
        for (const Entry& e : entries) {
            if (!e.directory) {
                Database(prefix + e.path, indent);
                continue;
            }
            out_ << indent << e.path << "/" << (e.link ? "  (linked folder)" : "") << "\n";
            // $Path is joined only to prefix, never to relative, so the code treats it as a path
            // from the top of the data directory or server.
            Walk(prefix, e.path, depth + 1);
        }
    }

    // Returns 1 once anything failed, in any folder or on any server.
    int status() const { return failed_ ? 1 : 0; }

private:
    void Fail(const std::string& what, STATUS s) {
        err_ << "vdb tour: " << what << ": " << StatusText(s) << "\n";
        failed_ = true;
    }

    // One line: path, title, notes by class, deletion stubs, ACL entries.
    void Database(const std::string& path, const std::string& indent) {
        DBHANDLE db = 0;
        if (STATUS s = OpenDatabase(path.c_str(), &db)) {
            Fail(path, s);
            return;
        }
        char info[kDbInfoSize] = "", title[kDbInfoSize] = "";
        GetDatabaseInfo(db, info);
        GetDatabaseInfoField(info, sizeof info, kInfoTitle, title, sizeof title);
        std::map<std::uint16_t, int> counts;  // by class; kMatchClassStub for stubs
        auto count = [](void* context, const SEARCH_MATCH* m, const ITEM_TABLE*) -> STATUS {
            auto& c = *static_cast<std::map<std::uint16_t, int>*>(context);
            // A stub is counted under kMatchClassStub alone, not under its class; other notes are
            // counted under their class bits masked with kNoteClassAll.
            ++c[(m->NoteClass & kMatchClassStub) ? kMatchClassStub
                                                 : static_cast<std::uint16_t>(m->NoteClass & kNoteClassAll)];
            return 0;
        };
        if (STATUS s = VDBSearch(db, 0, nullptr, kSearchStubs, kNoteClassAll, nullptr, count, &counts, nullptr))
            Fail(path, s);
        out_ << indent << path << "  \"" << title << "\"\n" << indent << "    notes:";
        const char* separator = " ";
        for (const auto& [noteClass, n] : counts) {
            // The map is ordered, so classes print in ascending number; stubs get their own figure
            // below.
            if (noteClass == kMatchClassStub) continue;
            std::string_view name = SymbolName(kNoteClasses, noteClass);
            // A class word with no exact name, such as one with two bits set, prints as its
            // number.
            out_ << separator << (name.empty() ? std::to_string(noteClass) : std::string(name)) << " " << n;
            separator = ", ";
        }
        // operator[] inserts 0 when there were no stubs, so this figure is printed even then.
        out_ << "; deletion stubs: " << counts[kMatchClassStub];
        MEMHANDLE acl = 0;
        // A missing or unreadable ACL is shown on the line but does not mark the tour as failed.
        if (STATUS s = ReadAcl(db, &acl)) {
            out_ << "; ACL: " << StatusText(s) << "\n";
        } else {
            int entries = 0;
            EnumAclEntries(
                acl,
                [](void* context, const char*, std::uint16_t, const std::uint8_t*, std::uint16_t) -> STATUS {
                    ++*static_cast<int*>(context);
                    return 0;
                },
                &entries);
            FreeMemHandle(acl);
            out_ << "; ACL entries: " << entries << "\n";
        }
        CloseDatabase(db);
    }

    std::ostream& out_;
    std::ostream& err_;
    bool failed_ = false;
};

}  // namespace

int Tour(const char* settings, std::ostream& out, std::ostream& err) {
    // With nullptr settings, the library starts with its defaults.
    STATUS s = settings ? InitClientLibraryWithSettings(settings) : InitClientLibrary();
    if (s) {
        err << "vdb tour: cannot start the client library: " << StatusText(s) << "\n";
        return 1;
    }
    Walker tour(out, err);
    char dataDirectory[kMaxPath * 4] = "";
    GetDataDirectory(dataDirectory, sizeof dataDirectory);
    out << "Corvel client build " << GetClientBuildNumber() << "\n\nData directory " << dataDirectory << "\n";
    // An empty prefix makes every path relative to the local data directory.
    tour.Walk("", "", 1);

    MEMHANDLE list = 0;
    // If the list cannot be fetched, no server is visited and the exit status is unchanged.
    if (GetServerList(nullptr, &list) == 0) {
        // Count, the name lengths, then the names back to back.
        const auto* bytes = static_cast<const std::uint8_t*>(LockMemHandle(list));
        // The count is a little-endian 16-bit value taken from the first two bytes.
        std::uint16_t n = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
        // Names start after the count and n two-byte lengths: with n = 3, they start at byte 8.
        std::size_t offset = 2 + 2 * std::size_t{n};
        for (std::uint16_t i = 0; i < n; ++i) {
            std::size_t length = bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8);
            // Names carry no terminator, so each string is built from a pointer and a length.
            std::string server(reinterpret_cast<const char*>(bytes) + offset, length);
            offset += length;
            std::uint32_t toServer = 0, fromServer = 0;
            std::uint16_t build = 0;
            out << "\nServer " << server;
            // A server that does not answer is reported on out and skipped, without changing the
            // exit status.
            if (STATUS ls = GetServerLatency(server.c_str(), 0, &toServer, &fromServer, &build)) {
                out << ": " << StatusText(ls) << "\n";
                continue;
            }
            out << " (build " << build << ", " << toServer + fromServer << " ms round trip)\n";
            // "server!!" is put in front of every path opened on that server.
            tour.Walk(server + "!!", "", 1);
        }
        UnlockMemHandle(list);
        FreeMemHandle(list);
    }
    // Ends the client library after all walks and before the status is returned.
    TermClientLibrary();
    return tour.status();
}

}  // namespace vdb
