// A whole data directory from a manifest (docs/store-json.md): its stores,
// its client settings file and its directory link files.
#include <filesystem>
#include <fstream>
#include <ostream>

#include "json_reader.h"
#include "vdb.h"

namespace vdb {
namespace {

namespace fs = std::filesystem;

// A path that stays inside the directory being built.
fs::path InsidePath(const Node& n) {
    // Normalising first collapses "..", so "stores/../x.vdb" becomes "x.vdb" and is accepted,
    // while "a/../../x" becomes "../x" and is refused by the first-element test.
    fs::path p = fs::path(n.Text()).lexically_normal();
    if (p.empty() || p.is_absolute() || *p.begin() == "..") n.Fail("a relative path inside the directory being built");
    return p;
}

// description is already resolved against the manifest's folder; output stays relative to the
// directory being built.
struct Store {
    std::string description;
    fs::path output;
};

// file and targetInside are both relative to the directory being built. target is kept as written,
// because that text is what the link file stores.
struct Link {
    fs::path file;
    std::string target;
    fs::path targetInside;  // the target folder, relative to the directory being built
    std::vector<std::string> users;
};

struct Server {
    std::string label, name;
    fs::path directory;
};

struct Manifest {
    fs::path dataDirectory;
    std::vector<Server> servers;
    std::vector<Store> stores;
    std::vector<Link> links;
};

// "servers" and "links" are read only if present. Every path is checked while reading, so nothing
// touches the disk until the whole manifest is accepted.
Manifest ReadManifest(const Node& root, const fs::path& base) {
    root.ExpectObject({"settings", "stores", "links"});
    Manifest m;
    Node settings = root["settings"];
    settings.ExpectObject({"directory", "servers"});
    m.dataDirectory = InsidePath(settings["directory"]);
    if (auto list = settings.Find("servers")) {
        for (const Node& s : list->Elements()) {
            s.ExpectObject({"label", "name", "directory"});
            m.servers.push_back({s["label"].Text(), s["name"].Text(), InsidePath(s["directory"])});
            if (m.servers.back().label.empty() || m.servers.back().name.empty())
                s.Fail("a server has a label and a name");
        }
    }
    for (const Node& s : root["stores"].Elements()) {
        s.ExpectObject({"description", "output"});
        // A store description is found beside the manifest (base is the manifest's folder), not
        // beside the output.
        m.stores.push_back({(base / s["description"].Text()).string(), InsidePath(s["output"])});
    }
    if (auto list = root.Find("links")) {
        for (const Node& l : list->Elements()) {
            l.ExpectObject({"file", "target", "users"});
            Link link{InsidePath(l["file"]), l["target"].Text(), {}, {}};
            // The extension is checked after normalising, on the last path element.
            if (link.file.extension() != ".dir") l["file"].Fail("a link file's name ends in \".dir\"");
            // The engine reads a relative target from the data directory.
            link.targetInside = (m.dataDirectory / link.target).lexically_normal();
            if (fs::path(link.target).is_absolute() || *link.targetInside.begin() == "..")
                l["target"].Fail("a folder inside the directory being built, relative to the data directory");
            if (auto users = l.Find("users"))
                for (const Node& u : users->Elements()) link.users.push_back(u.Text());
            m.links.push_back(std::move(link));
        }
    }
    return m;
}

// The stream state is checked only after close, so a failure to open, to write or to flush all end
// in the same refusal. The file is truncated first.
bool WriteText(const fs::path& path, const std::string& text, Problem* problem) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (out) return true;
    *problem = Problem{path.string(), "", "cannot write the file"};
    return false;
}

}  // namespace

// The path comes from a macro fixed at compile time.
std::string DefaultManifest() { return VDB_DEMO_MANIFEST; }

// The steps run in order: parse, read the whole manifest, create the folders, build each store,
// write client.ini, then the link files. A failure part way stops there and leaves whatever was
// already made.
bool BuildDemo(const std::string& manifestPath, const std::string& directory, std::ostream& log, Problem* problem) {
    Json json;
    if (!ParseJsonFile(manifestPath, &json, problem)) return false;
    Manifest m;
    if (!Refusing([&] { m = ReadManifest(Node(json, ""), fs::path(manifestPath).parent_path()); }, problem))
        return false;
    const fs::path root(directory);
    // Link targets are created as folders too, so each target exists even when no store is built
    // into it.
    std::vector<fs::path> folders = {m.dataDirectory};
    for (const Server& s : m.servers) folders.push_back(s.directory);
    for (const Store& s : m.stores) folders.push_back(s.output.parent_path());
    for (const Link& l : m.links) folders.push_back(l.targetInside), folders.push_back(l.file.parent_path());
    for (const fs::path& f : folders) {
        std::error_code ec;
        // create_directories does not fail on a folder that already exists, so folders repeated in
        // the list are harmless.
        fs::create_directories(root / f, ec);
        if (ec) {
            *problem = Problem{(root / f).string(), "", "cannot create the folder: " + ec.message()};
            return false;
        }
    }
    for (const Store& s : m.stores) {
        BuildResult result;
        // BuildStore fills problem itself, with the description file and the JSON pointer.
        if (!BuildStore(s.description, (root / s.output).string(), problem, &result)) return false;
        log << s.output.generic_string() << ": " << result.notes << " notes\n";
    }
    // generic_string writes forward slashes on every platform.
    std::string ini = "; Client settings of the demo data, written by vdb demo.\n[Corvel]\nDirectory=" +
                      m.dataDirectory.generic_string() + "\n";
    for (const Server& s : m.servers)
        ini += "\n[Server " + s.label + "]\nName=" + s.name + "\nDirectory=" + s.directory.generic_string() + "\n";
    if (!WriteText(root / "client.ini", ini, problem)) return false;
    for (const Link& l : m.links) {
        // A link file holds the target as written on its first line, then one user per line.
        std::string text = l.target + "\n";
        for (const std::string& u : l.users) text += u + "\n";
        if (!WriteText(root / l.file, text, problem)) return false;
    }
    return true;
}

}  // namespace vdb
