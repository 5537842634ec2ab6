// A store description (docs/store-json.md) turned into a store through the
// writer API. Every value is checked where it is read, so a refusal names
// the JSON pointer of the offending value.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <span>

#include "corvel/corvel.h"
#include "corvel/record_builder.h"
#include "corvel/writer.h"
#include "json_reader.h"
#include "structured_values.h"
#include "vdb.h"

namespace vdb {
namespace {

namespace fs = std::filesystem;
using namespace corvel;

// These are the largest values accepted, passed as the upper bound to Unsigned, Flags and Symbol.
constexpr std::uint32_t kU16 = 0xFFFF;
constexpr std::uint32_t kU32 = 0xFFFFFFFF;
// The records of a paragraph of plain rich text, in the default font at 10 points.
constexpr std::uint16_t kRecordParagraph = 0x0081;
constexpr std::uint16_t kRecordText = 0xFF85;
constexpr std::uint32_t kDefaultFont = 0x0A000000;
// The item types of the other record streams.
constexpr std::uint16_t kTypeQuery = 15;
constexpr std::uint16_t kTypeAction = 16;
constexpr std::uint16_t kTypeViewMapDataset = 18;
constexpr std::uint16_t kTypeViewMapLayout = 19;
constexpr std::size_t kFirstRole = 5;  // privileges 0-4 are the numbered privileges of old releases

// Little-endian, low 16 bits only: 0x1234 is stored as the bytes 34 12.
void PutU16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The low half goes first, so 0x11223344 is stored as 44 33 22 11.
void PutU32(Bytes& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// Exactly 32 hex digits in either case. NoteUnid uses this to tell a UNID from a label, which is
// why labels may not take this form.
bool IsUnidText(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// A file's modification time as a UTC stamp.
TIMEDATE FileTime(const fs::path& path) {
    std::error_code ec;
    auto written = fs::last_write_time(path, ec);
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm utc{};
    gmtime_r(&t, &utc);
    TIME_FIELDS fields;
    // tm counts years from 1900 and months from 0, hence the offsets.
    fields.year = utc.tm_year + 1900;
    fields.month = utc.tm_mon + 1;
    fields.day = utc.tm_mday;
    fields.hour = utc.tm_hour;
    fields.minute = utc.tm_min;
    fields.second = utc.tm_sec;
    TIMEDATE td{};
    RebuildTimeDate(fields, &td);
    return td;
}

// A list value whose elements are single values or [low, high] pairs.
template <typename T, typename Read>
void SplitRange(const Node& n, Read read, std::vector<T>* singles, std::vector<std::pair<T, T>>* ranges) {
    for (const Node& e : n.Elements()) {
        if (!e.json().is_array()) {
            singles->push_back(read(e));
            continue;
        }
        std::vector<Node> pair = e.Elements();
        if (pair.size() != 2) e.Fail("a range is a pair [low, high]");
        ranges->emplace_back(read(pair[0]), read(pair[1]));
    }
    if (singles->size() > kU16 || ranges->size() > kU16) n.Fail("more than 65535 values");
}

// StoreBuilder is used once per build through Build. It fills planned_, labels_ and objects_
// before they are looked up, so the order of Build's steps matters.
class StoreBuilder {
public:
    StoreBuilder(const Node& root, fs::path base) : root_(root), base_(std::move(base)) {}

    void Build(const std::string& output, BuildResult* result) {
        root_.ExpectObject({"title",
                            "categories",
                            "templateName",
                            "inheritedTemplate",
                            "class",
                            "options",
                            "databaseId",
                            "replicaId",
                            "replica",
                            "version",
                            "dataModified",
                            "nonDataModified",
                            "quota",
                            "maxPasswordAccess",
                            "log",
                            "serverBuild",
                            "acl",
                            "objects",
                            "notes",
                            "replicationHistory",
                            "itemDefinitions"});
        // The database fields must be known before the writer is created, since Create takes them.
        DatabaseSpec db = ReadDatabase();
        // Without a given databaseId, the current time is used, so such stores differ from build
        // to build.
        if (!db.databaseId) {
            db.databaseId.emplace();
            SetTimeDateNow(&*db.databaseId);
        }
        // The replica id defaults to the database id. Every originator id and every default note
        // link takes it.
        replicaId_ = db.replicaId.value_or(*db.databaseId);
        if (STATUS s = StoreWriter::Create(output, db, true, &writer_))
            root_.Fail("cannot create " + output + ": " + StatusText(s));
        // Objects come before notes so that "object" items can find their labels. PlanNotes comes
        // before AddNotes so that parents and references may point to later notes.
        AddObjects();
        PlanNotes();
        AddNotes();
        if (auto acl = root_.Find("acl")) SetAcl(*acl);
        if (auto history = root_.Find("replicationHistory")) AddHistory(*history);
        if (auto definitions = root_.Find("itemDefinitions")) AddItemDefinitions(*definitions);
        Check(writer_->Commit(), root_, "cannot write the store");
        // The count is the number of planned notes, which is every note in the description.
        if (result) result->notes = planned_.size();
    }

private:
    struct PlannedNote {
        Node node;
        NOTEID id;
        ORIGINATORID oid;
    };
    // The id and type that an "object" item value repeats.
    struct ObjectTarget {
        std::uint32_t id;
        std::uint16_t type;
    };
    // One friendly item form: its key, the flags an item of it gets unless
    // told otherwise, and how its value is made.
    struct ItemForm {
        std::string_view key;
        std::uint16_t defaultFlags;
        // A member pointer, so one static table can serve all forms and still reach this builder's
        // state.
        Bytes (StoreBuilder::*make)(const Node&);
    };
    static std::span<const ItemForm> ItemForms();

    // A non-zero status becomes a refusal at the given node, with the status text appended.
    void Check(STATUS status, const Node& where, const std::string& what) const {
        if (status) where.Fail(what + ": " + StatusText(status));
    }

    // ---- The database -------------------------------------------------------

    DatabaseSpec ReadDatabase() const {
        // Keys that are absent leave the defaults of DatabaseSpec as they are.
        DatabaseSpec db;
        const Node& d = root_;
        ReadInfoTexts(d, &db);
        if (auto n = d.Find("class")) db.dbClass = static_cast<std::uint16_t>(n->Symbol(kDatabaseClasses, kU16));
        if (auto n = d.Find("options")) {
            // An explicit null clears the options, which is not the same as leaving the key out,
            // where the default stays.
            if (n->json().is_null())
                db.options.reset();
            else
                db.options = n->Flags(kDatabaseOptions, kU32);
        }
        if (auto n = d.Find("databaseId")) db.databaseId = n->Time();
        if (auto n = d.Find("replicaId")) db.replicaId = n->Time();
        if (auto r = d.Find("replica")) ReadReplica(*r, &db);
        if (auto v = d.Find("version")) {
            v->ExpectObject({"major", "minor"});
            if (auto n = v->Find("major")) db.majorVersion = static_cast<std::uint16_t>(n->Unsigned(kU16));
            if (auto n = v->Find("minor")) db.minorVersion = static_cast<std::uint16_t>(n->Unsigned(kU16));
        }
        if (auto n = d.Find("dataModified")) db.dataModified = n->Time();
        if (auto n = d.Find("nonDataModified")) db.nonDataModified = n->Time();
        if (auto q = d.Find("quota")) {
            q->ExpectObject({"warningKb", "limitKb"});
            if (auto n = q->Find("warningKb")) db.quotaWarningKb = static_cast<std::uint32_t>(n->Unsigned(kU32));
            if (auto n = q->Find("limitKb")) db.quotaLimitKb = static_cast<std::uint32_t>(n->Unsigned(kU32));
        }
        if (auto n = d.Find("maxPasswordAccess"))
            db.maxPasswordAccess = static_cast<std::uint16_t>(n->Symbol(kAccessLevels, kU16));
        if (auto l = d.Find("log")) ReadLog(*l, &db);
        if (auto n = d.Find("serverBuild")) db.serverBuild = static_cast<std::uint16_t>(n->Unsigned(kU16));
        return db;
    }

    // The four texts of the database information buffer, which share its
    // 127 bytes with a line feed between each two.
    static void ReadInfoTexts(const Node& d, DatabaseSpec* db) {
        std::string* info[] = {&db->title, &db->categories, &db->templateName, &db->inheritedTemplate};
        const char* infoKeys[] = {"title", "categories", "templateName", "inheritedTemplate"};
        std::size_t infoLength = 0;
        for (int i = 0; i < 4; ++i) {
            auto n = d.Find(infoKeys[i]);
            if (!n) continue;
            *info[i] = n->VarText();
            if (info[i]->find('\n') != std::string::npos) n->Fail("a line feed cannot be part of it");
            infoLength = infoLength + (i ? 1 : 0) + info[i]->size();
            if (infoLength > kDbInfoSize - 1)
                n->Fail(
                    "the title, categories, template name and inherited template take more than 127 bytes together");
        }
    }

    // The priority goes into the top two bits as (priority + 3) & 3: 0 becomes 3, 1 (Medium)
    // becomes 0, 2 becomes 1 and 3 becomes 2. Flags are capped at 0x3FFF, so they never reach
    // those bits.
    static void ReadReplica(const Node& r, DatabaseSpec* db) {
        r.ExpectObject({"flags", "priority", "cutoffInterval", "cutoff"});
        std::uint32_t priority = 1;  // Medium, stored as 0
        if (auto n = r.Find("flags")) db->replicaFlags = static_cast<std::uint16_t>(n->Flags(kReplicaFlags, 0x3FFF));
        if (auto n = r.Find("priority")) priority = n->Symbol(kReplicaPriorities, 3);
        // This runs even without "flags" or "priority"; the default Medium adds 0.
        db->replicaFlags = static_cast<std::uint16_t>(db->replicaFlags | (((priority + 3) & 3) << 14));
        if (auto n = r.Find("cutoffInterval")) db->cutoffInterval = static_cast<std::uint16_t>(n->Unsigned(kU16));
        if (auto n = r.Find("cutoff")) db->cutoff = n->Time();
    }

    static void ReadLog(const Node& l, DatabaseSpec* db) {
        l.ExpectObject({"logged", "logId", "instanceId", "extent"});
        if (auto n = l.Find("logged")) db->logged = n->Bool();
        if (auto n = l.Find("logId")) db->logId = n->Unid();
        if (auto n = l.Find("instanceId")) db->dbInstanceId = n->Unid();
        if (auto n = l.Find("extent")) db->logExtent = static_cast<std::uint32_t>(n->Unsigned(kU32));
    }

    // Bytes given as "hex" or read from a "file" beside the description.
    Bytes ReadData(const Node& n) const {
        // Has returning the same for both means both keys or neither was given, and either case is
        // refused.
        if (n.Has("hex") == n.Has("file")) n.Fail("give the data either as \"hex\" or as \"file\"");
        if (n.Has("hex")) return n["hex"].Hex();
        Node file = n["file"];
        return ReadFileBytes((base_ / file.Text()).string(), file);
    }

    // An explicit id must be non-zero and unused by any earlier object, whether its id was given
    // or assigned by the writer. Labels are registered only after the writer accepts the object.
    void AddObjects() {
        auto list = root_.Find("objects");
        if (!list) return;
        for (const Node& o : list->Elements()) {
            o.ExpectObject({"label", "id", "type", "class", "privileges", "hex", "file"});
            ObjectSpec object;
            if (auto n = o.Find("id")) {
                object.id = static_cast<std::uint32_t>(n->Unsigned(kU32));
                if (*object.id == 0 || !objectIds_.insert(*object.id).second) n->Fail("object id 0 or used twice");
            }
            if (auto n = o.Find("type"))
                object.objectType = static_cast<std::uint16_t>(n->Symbol(kObjectTypes, 0x0FFF));
            if (auto n = o.Find("class")) object.objectClass = static_cast<std::uint16_t>(n->Flags(kNoteClasses, kU16));
            if (auto n = o.Find("privileges")) object.privileges = static_cast<std::uint16_t>(n->Unsigned(kU16));
            object.data = ReadData(o);
            std::uint32_t id = 0;
            Check(writer_->AddObject(object, &id), o, "the store writer refused this object");
            // Ids assigned by the writer are recorded too, so a later explicit id cannot reuse
            // one.
            objectIds_.insert(id);
            if (auto n = o.Find("label")) {
                if (!objects_.emplace(n->Text(), ObjectTarget{id, object.objectType}).second)
                    n->Fail("another object has the label \"" + n->Text() + "\"");
            }
        }
    }

    // ---- Notes --------------------------------------------------------------

    // Gives every note its id and originator id before any is written, so
    // that references may point forward.
    void PlanNotes() {
        auto list = root_.Find("notes");
        if (!list) return;
        std::vector<Node> notes = list->Elements();
        std::map<NOTEID, std::string> explicitIds;
        for (const Node& n : notes) {
            n.ExpectObject({"label", "class", "id", "unid", "sequence", "sequenceTime", "modified", "accessed",
                            "addedToFile", "headerFlags", "privileges", "parent", "stub", "signed", "sealed", "profile",
                            "items"});
            if (auto id = n.Find("id")) {
                // Note ids accepted range from 1 to 0x7FFFFFFF.
                auto value = static_cast<NOTEID>(id->Unsigned(0x7FFFFFFF));
                if (value == 0) id->Fail("note id 0 is not a note id");
                if (!explicitIds.emplace(value, n.pointer()).second)
                    id->Fail("note id " + std::to_string(value) + " is also given to " + explicitIds[value]);
            }
        }
        NOTEID highest = 0;
        for (const Node& n : notes) {
            NOTEID id = 0;
            if (auto given = n.Find("id")) {
                id = static_cast<NOTEID>(given->Unsigned(0x7FFFFFFF));
            } else {
                // Engine-made ids count up by 4 past the highest so far and
                // step over the ids the description gives.
                id = (highest & ~3u) + 4;
                while (explicitIds.count(id)) id += 4;
            }
            highest = std::max(highest, id);
            // A note's UNID stamp is its creation; a note described with a
            // modification time was created then (kept unique), so the demo's
            // identities are the same on every build.
            TIMEDATE stamp = writer_->NewStamp();
            if (auto m = n.Find("modified")) {
                // Innards[1] is the high word. ++raw bumps the low word, so two notes with the
                // same modification time get stamps one tick apart, in the order they are listed.
                std::uint64_t raw = (std::uint64_t{m->Time().Innards[1]} << 32) | m->Time().Innards[0];
                while (!usedStamps_.insert(raw).second) ++raw;
                stamp = TIMEDATE{{static_cast<std::uint32_t>(raw), static_cast<std::uint32_t>(raw >> 32)}};
            }
            // The UNID starts as the replica id plus the stamp, with sequence 1 and the stamp as
            // sequence time. A given "unid" replaces only the first two.
            ORIGINATORID oid{replicaId_, stamp, 1, stamp};
            if (auto u = n.Find("unid")) {
                UNID unid = u->Unid();
                oid.File = unid.File;
                oid.Note = unid.Note;
            }
            if (auto s = n.Find("sequence")) oid.Sequence = static_cast<std::uint32_t>(s->Unsigned(kU32));
            // sequenceTime is read after modified, so it wins when both are given.
            if (auto m = n.Find("modified")) oid.SequenceTime = m->Time();
            if (auto t = n.Find("sequenceTime")) oid.SequenceTime = t->Time();
            if (auto l = n.Find("label")) {
                std::string label = l->Text();
                // A label of 32 hex digits would be read as a UNID by NoteUnid, so it could never
                // be referred to.
                if (label.empty() || IsUnidText(label))
                    l->Fail("a label must be neither empty nor 32 hex digits (which name a UNID)");
                // The map holds the index into planned_, which is also the order in which AddNotes
                // writes the notes.
                if (!labels_.emplace(label, planned_.size()).second)
                    l->Fail("another note has the label \"" + label + "\"");
            }
            planned_.push_back(PlannedNote{n, id, oid});
        }
    }

    // Refuses at ref when the label is unknown, naming the label.
    const PlannedNote& NoteByLabel(const Node& ref) const {
        std::string label = ref.Text();
        auto it = labels_.find(label);
        if (it == labels_.end()) ref.Fail("no note has the label \"" + label + "\"");
        return planned_[it->second];
    }

    // A note referred to by label, or any note by its UNID (32 hex digits).
    UNID NoteUnid(const Node& ref) const {
        // Only a string of 32 hex digits is taken as a UNID; anything else goes to the label
        // lookup.
        if (ref.json().is_string() && IsUnidText(ref.json().get<std::string>())) return ref.Unid();
        const ORIGINATORID& oid = NoteByLabel(ref).oid;
        return UNID{oid.File, oid.Note};
    }

    void AddNotes() {
        for (const PlannedNote& planned : planned_)
            Check(writer_->AddNote(ReadNote(planned)), planned.node, "the store writer refused this note");
    }

    NoteSpec ReadNote(const PlannedNote& planned) {
        const Node& n = planned.node;
        NoteSpec note;
        note.id = planned.id;
        note.oid = planned.oid;
        if (auto c = n.Find("class")) note.noteClass = static_cast<std::uint16_t>(c->Flags(kNoteClasses, kU16));
        if (auto f = n.Find("headerFlags"))
            note.headerFlags = static_cast<std::uint16_t>(f->Flags(kNoteHeaderFlags, kU16));
        if (auto p = n.Find("privileges")) note.privileges = static_cast<std::uint16_t>(p->Unsigned(kU16));
        if (auto m = n.Find("modified")) note.modified = m->Time();
        if (auto a = n.Find("accessed")) note.accessed = a->Time();
        if (auto a = n.Find("addedToFile")) note.addedToFile = a->Time();
        if (auto p = n.Find("parent")) {
            note.parent = NoteByLabel(*p).id;
            // A parent can be named only by label, and it may not be the note itself.
            if (note.parent == planned.id) p->Fail("a note cannot be its own parent");
        }
        if (auto s = n.Find("stub")) note.deletionStub = s->Bool();
        if (auto s = n.Find("signed")) note.isSigned = s->Bool();
        if (auto s = n.Find("sealed")) note.isSealed = s->Bool();
        if (auto p = n.Find("profile")) {
            p->ExpectObject({"name", "user"});
            Node name = (*p)["name"];
            if (name.VarText().empty()) name.Fail("a profile has a name");
            // "user" is optional and becomes an empty string when left out.
            note.profile.emplace(name.VarText(), p->Find("user") ? (*p)["user"].VarText() : std::string());
        }
        if (auto items = n.Find("items")) {
            // An empty items list is allowed on a deletion stub. stub is read above, so this check
            // sees it.
            if (note.deletionStub && !items->Elements().empty()) items->Fail("a deletion stub has no items");
            // Set before the items are read, because Attachment stores the class of the note it is
            // in.
            currentNoteClass_ = note.noteClass;
            for (const Node& item : items->Elements()) note.items.push_back(ReadItem(item));
        }
        return note;
    }

    // ---- Items --------------------------------------------------------------

    ItemSpec ReadItem(const Node& n) {
        // Built once: the three shared keys plus every form key, so unknown keys are refused up
        // front.
        static const std::vector<std::string_view> keys = [] {
            std::vector<std::string_view> k = {"name", "flags", "modified"};
            for (const ItemForm& f : ItemForms()) k.push_back(f.key);
            return k;
        }();
        n.ExpectObject(keys);
        ItemSpec item;
        Node name = n["name"];
        item.name = name.VarText();
        if (item.name.empty() || item.name.size() > kMaxItemName) name.Fail("an item name has 1 to 128 bytes");
        const ItemForm* form = nullptr;
        // Every form key is checked, and a second one is refused, naming the first one found in
        // table order.
        for (const ItemForm& f : ItemForms()) {
            if (!n.Has(f.key)) continue;
            if (form) n[f.key].Fail("an item has one value, but it also has \"" + std::string(form->key) + "\"");
            form = &f;
        }
        if (!form) {
            std::string keys;
            for (const ItemForm& f : ItemForms()) keys += (keys.empty() ? "" : ", ") + std::string(f.key);
            n.Fail("an item needs a value: one of " + keys);
        }
        item.value = (this->*form->make)(n[form->key]);
        // A given "flags" replaces the form's default flags instead of adding to them.
        item.flags = form->defaultFlags;
        if (auto f = n.Find("flags")) item.flags = static_cast<std::uint16_t>(f->Flags(kItemFlags, kU16));
        if (auto m = n.Find("modified")) item.modified = m->Time();
        return item;
    }

    Bytes Text(const Node& n) { return MakeTextValue(n.VarText()); }

    Bytes TextList(const Node& n) {
        std::vector<std::string> entries;
        for (const Node& e : n.Elements()) {
            entries.push_back(e.VarText());
            // Each entry is checked as it is read, so the pointer names the long entry.
            if (entries.back().size() > kU16) e.Fail("a list entry has at most 65535 bytes");
        }
        if (entries.size() > kU16) n.Fail("more than 65535 entries");
        return MakeTextListValue(entries);
    }

    Bytes Number(const Node& n) { return MakeNumberValue(n.Number()); }

    Bytes NumberRange(const Node& n) {
        std::vector<double> numbers;
        std::vector<std::pair<double, double>> ranges;
        SplitRange(
            n, [](const Node& e) { return e.Number(); }, &numbers, &ranges);
        return MakeNumberRangeValue(numbers, ranges);
    }

    Bytes Time(const Node& n) { return MakeTimeValue(n.Time()); }

    Bytes TimeRange(const Node& n) {
        std::vector<TIMEDATE> times;
        std::vector<std::pair<TIMEDATE, TIMEDATE>> ranges;
        SplitRange(
            n, [](const Node& e) { return e.Time(); }, &times, &ranges);
        return MakeTimeRangeValue(times, ranges);
    }

    Bytes UserId(const Node& n) {
        n.ExpectObject({"name", "licence"});
        // Without "licence" the value gets 8 zero bytes.
        Bytes licence(8, 0);
        if (auto l = n.Find("licence")) {
            licence = l->Hex();
            if (licence.size() != 8) l->Fail("a licence is 8 bytes (16 hex digits)");
        }
        return MakeUserIdValue(n["name"].VarText(), licence.data());
    }

    Bytes NoteRefs(const Node& n) {
        std::vector<UNID> unids;
        for (const Node& e : n.Elements()) unids.push_back(NoteUnid(e));
        if (unids.size() > kU16) n.Fail("more than 65535 references");
        return MakeNoteRefListValue(unids);
    }

    Bytes NoteLinks(const Node& n) {
        std::vector<NOTELINK> links;
        for (const Node& e : n.Elements()) {
            e.ExpectObject({"note", "view", "replicaId"});
            // By default the link points into this store (its replica id) with an all-zero view.
            // "view" and "replicaId" override these.
            NOTELINK link{replicaId_, UNID{}, NoteUnid(e["note"])};
            if (auto v = e.Find("view")) link.View = NoteUnid(*v);
            if (auto r = e.Find("replicaId")) link.ReplicaID = r->Time();
            links.push_back(link);
        }
        if (links.size() > kU16) n.Fail("more than 65535 links");
        return MakeNoteLinkListValue(links);
    }

    Bytes Attachment(const Node& n) {
        n.ExpectObject({"file", "name", "host", "compression", "attributes", "flags", "objectFlags", "created",
                        "modified", "mac", "hpfs"});
        Node source = n["file"];
        fs::path path = base_ / source.Text();
        FileAttachmentSpec file;
        file.data = ReadFileBytes(path.string(), source);
        // Without "name" the stored name is the file's own name, converted by ToVarset.
        file.fileName = n.Find("name") ? n["name"].VarText() : ToVarset(path.filename().string(), source);
        if (file.fileName.empty() || file.fileName.size() > kU16) n.Fail("a file name has 1 to 65535 bytes");
        if (auto h = n.Find("host")) file.hostType = static_cast<std::uint16_t>(h->Symbol(kHostTypes, kU16));
        if (auto c = n.Find("compression"))
            file.compression = static_cast<std::uint16_t>(c->Symbol(kCompressions, kU16));
        if (auto a = n.Find("attributes"))
            file.attributes = static_cast<std::uint16_t>(a->Flags(kFileAttributes, kU16));
        if (auto f = n.Find("flags")) file.fileFlags = static_cast<std::uint16_t>(f->Flags(kFileFlags, kU16));
        if (auto f = n.Find("objectFlags"))
            file.objectFlags = static_cast<std::uint16_t>(f->Flags(kObjectFlags, 0xF000));
        // Both times default to the file's modification time on disk, in UTC, unless given.
        file.created = file.modified = FileTime(path);
        if (auto t = n.Find("created")) file.created = t->Time();
        if (auto t = n.Find("modified")) file.modified = t->Time();
        file.hostExtension = HostExtension(n, file.hostType);
        // Only the low 15 bits of the note's class are kept.
        file.objectClass = static_cast<std::uint16_t>(currentNoteClass_ & 0x7FFF);  // the class of the note it is in
        ItemSpec item;
        // The writer stores the file and returns the item, whose value becomes this item's value.
        Check(writer_->AddFileAttachment(file, &item), n, "the store writer refused this attachment");
        return item.value;
    }

    // The bytes that follow the file name for the hosts that have them.
    static Bytes HostExtension(const Node& n, std::uint16_t host) {
        Bytes out;
        auto mac = n.Find("mac");
        auto hpfs = n.Find("hpfs");
        if (mac && host != 0x200) mac->Fail("only a file of host type Mac has this");
        if (hpfs && host != 0x400) hpfs->Fail("only a file of host type HPFS has this");
        auto u32 = [](const std::optional<Node>& parent, const char* key) {
            return parent && parent->Find(key) ? static_cast<std::uint32_t>((*parent)[key].Unsigned(kU32)) : 0u;
        };
        if (host == 0x200) {
            if (mac)
                mac->ExpectObject({"creator", "type", "resourcesStart", "resourcesLength", "compression", "spare"});
            for (const char* key : {"creator", "type"}) {
                std::string code = mac && mac->Find(key) ? (*mac)[key].Text() : std::string(4, '\0');
                // Reached with a wrong size only when mac was given, since the default is four
                // zero bytes.
                if (code.size() != 4) (*mac)[key].Fail("a Mac file code has 4 characters");
                out.insert(out.end(), code.begin(), code.end());
            }
            PutU32(out, u32(mac, "resourcesStart"));
            PutU32(out, u32(mac, "resourcesLength"));
            PutU16(out, mac && mac->Find("compression") ? (*mac)["compression"].Symbol(kCompressions, kU16) : 0);
            PutU32(out, u32(mac, "spare"));
        } else if (host == 0x400) {
            if (hpfs) hpfs->ExpectObject({"eaStart", "eaLength", "spare"});
            for (const char* key : {"eaStart", "eaLength", "spare"}) PutU32(out, u32(hpfs, key));
        }
        return out;
    }

    Bytes Formula(const Node& n) { return MakeRawValue(kTypeFormula, CompiledFormula(n)); }

    // Rich text: a text stands for a Paragraph record and a Text record in
    // the default font at 10 points; an object is one record of any type.
    Bytes RichText(const Node& n) {
        Records records(kTypeComposite);
        for (const Node& e : n.Elements()) {
            if (!e.json().is_string()) {
                AddRecord(records, e, kRecordTypes);
                continue;
            }
            std::string text = e.VarText();
            // The limit is 65535 - 8 = 65527 bytes.
            if (text.size() > kU16 - 8) e.Fail("a paragraph has at most 65527 bytes");
            records.Add(kRecordParagraph).Add(kRecordText).U32(kDefaultFont).Text(text);
        }
        return records.Build();
    }

    // The other record streams: an agent's query and actions, a navigator's
    // layout and dataset; each a list of records named as in `names`.
    Bytes RecordStream(const Node& n, std::uint16_t type, const SymbolTable& names) {
        Records records(type);
        for (const Node& e : n.Elements()) AddRecord(records, e, names);
        return records.Build();
    }
    Bytes Query(const Node& n) { return RecordStream(n, kTypeQuery, kQueryRecordTypes); }
    Bytes Action(const Node& n) { return RecordStream(n, kTypeAction, kActionRecordTypes); }
    Bytes ViewMapLayout(const Node& n) { return RecordStream(n, kTypeViewMapLayout, kNavigatorRecordTypes); }
    Bytes ViewMapDataset(const Node& n) { return RecordStream(n, kTypeViewMapDataset, kDatasetRecordTypes); }

    // {"record": type, "hex" or "fields": the body, "length", "form", "pad":
    // overrides of what the builder fills in}.
    void AddRecord(Records& records, const Node& r, const SymbolTable& names) {
        r.ExpectObject({"record", "hex", "fields", "length", "form", "pad"});
        records.Add(static_cast<std::uint16_t>(r["record"].Symbol(names, kU16)));
        if (r.Has("hex") && r.Has("fields")) r.Fail("give the body either as \"hex\" or as \"fields\"");
        if (auto hex = r.Find("hex")) records.Data(hex->Hex());
        if (auto fields = r.Find("fields")) {
            for (const Node& f : fields->Elements()) AddRecordField(records, f);
        }
        if (auto length = r.Find("length")) records.Length(static_cast<std::uint32_t>(length->Unsigned(kU32)));
        if (auto form = r.Find("form")) {
            // The symbols map to 1, 2 and 3, and 3 is also the largest value accepted.
            static constexpr Symbol kForms[] = {{"byte", 1}, {"word", 2}, {"long", 3}};
            records.Form(static_cast<RecordForm>(form->Symbol({"record form", kForms}, 3)));
        }
        // Only false turns padding off; true does the same as leaving the key out.
        if (auto pad = r.Find("pad"); pad && !pad->Bool()) records.NoPad();
    }

    // One field of a record's body: {"u8" | "u16" | "u32": number},
    // {"text": text}, {"fixed": text, "size": bytes}, {"zeros": count} or
    // {"hex": bytes} or {"formula": source, compiled}; "name" names the field
    // for the reader of the description and is not stored.
    void AddRecordField(Records& records, const Node& f) {
        // Keys are tried in the order below and the first found wins, so {"u8": 1, "text": "x"}
        // stores only the byte. "size" is read only with "fixed", and a field with only "name" is
        // refused.
        f.ExpectObject({"u8", "u16", "u32", "text", "fixed", "size", "zeros", "hex", "formula", "name"});
        if (auto v = f.Find("u8")) {
            records.U8(static_cast<std::uint8_t>(v->Unsigned(0xFF)));
        } else if (auto v16 = f.Find("u16")) {
            records.U16(static_cast<std::uint16_t>(v16->Unsigned(kU16)));
        } else if (auto v32 = f.Find("u32")) {
            records.U32(static_cast<std::uint32_t>(v32->Unsigned(kU32)));
        } else if (auto text = f.Find("text")) {
            records.Text(text->VarText());
        } else if (auto fixed = f.Find("fixed")) {
            records.Fixed(fixed->VarText(), static_cast<std::size_t>(f["size"].Unsigned(kU16)));
        } else if (auto zeros = f.Find("zeros")) {
            records.Zeros(static_cast<std::size_t>(zeros->Unsigned(kU16)));
        } else if (auto hex = f.Find("hex")) {
            records.Data(hex->Hex());
        } else if (auto formula = f.Find("formula")) {
            const Bytes value = Formula(*formula);  // the compiled formula after its type word
            // The first two bytes are the type word, which a field does not carry.
            records.Data(Bytes(value.begin() + 2, value.end()));
        } else {
            f.Fail("a record field is one of u8, u16, u32, text, fixed (with size), zeros, hex, formula");
        }
    }

    // The value is 8 bytes: kTypeObject, the object's type and its id, all little-endian.
    Bytes Object(const Node& n) {
        std::string label = n.Text();
        auto it = objects_.find(label);
        if (it == objects_.end()) n.Fail("no object has the label \"" + label + "\"");
        Bytes value;
        PutU16(value, kTypeObject);
        PutU16(value, it->second.type);
        PutU32(value, it->second.id);
        return value;
    }

    // A value made from its own JSON object alone.
    template <Bytes (*Make)(const Node&)>
    Bytes Standalone(const Node& n) {
        return Make(n);
    }

    Bytes Raw(const Node& n) {
        n.ExpectObject({"type", "hex"});
        return MakeRawValue(static_cast<std::uint16_t>(n["type"].Symbol(kItemTypes, kU16)), n["hex"].Hex());
    }

    // ---- Access control, history and item definitions ----------------------

    void SetAcl(const Node& a) {
        // Roles are read before entries, so entries can name them.
        a.ExpectObject({"flags", "adminServer", "roles", "entries", "history"});
        AclSpec acl;
        if (auto f = a.Find("flags")) acl.flags = f->Flags(kAclFlags, kU32);
        if (auto s = a.Find("adminServer")) acl.adminServer = s->VarText();
        std::map<std::string, int> roles;
        if (auto list = a.Find("roles"))
            for (const Node& r : list->Elements()) acl.privileges.emplace_back(AddRole(r, &roles));
        if (auto list = a.Find("entries"))
            for (const Node& e : list->Elements()) acl.entries.push_back(ReadAclEntry(e, roles));
        if (auto list = a.Find("history"))
            for (const Node& h : list->Elements()) acl.history.push_back(h.VarText());
        Check(writer_->SetAcl(acl), a, "the store writer refused the ACL");
    }

    // A role takes the next privilege number after the fixed ones.
    static std::pair<int, std::string> AddRole(const Node& r, std::map<std::string, int>* roles) {
        std::string name = r.VarText();
        // The first role gets 5, the next 6, and so on, in the order listed.
        int number = static_cast<int>(kFirstRole + roles->size());
        if (name.empty() || name.size() > kAclPrivilegeNameMax) r.Fail("a role name has 1 to 17 characters");
        if (number >= kAclPrivilegeCount) r.Fail("at most 75 roles fit");
        if (!roles->emplace(name, number).second) r.Fail("the role \"" + name + "\" is listed twice");
        return {number, name};
    }

    // Roles named here become their numbers and are appended together with the numbered
    // "privileges" (0 to kAclPrivilegeCount - 1). Duplicates are kept.
    static AclEntrySpec ReadAclEntry(const Node& e, const std::map<std::string, int>& roles) {
        e.ExpectObject({"name", "level", "flags", "roles", "privileges"});
        AclEntrySpec entry;
        entry.name = e["name"].VarText();
        if (entry.name.empty()) e["name"].Fail("an entry has a name");
        entry.accessLevel = static_cast<std::uint16_t>(e["level"].Symbol(kAccessLevels, kU16));
        if (auto f = e.Find("flags")) entry.flags = static_cast<std::uint16_t>(f->Flags(kAclEntryFlags, kU16));
        if (auto list = e.Find("roles")) {
            for (const Node& r : list->Elements()) {
                auto it = roles.find(r.VarText());
                if (it == roles.end()) r.Fail("no role \"" + r.Text() + "\" is listed under /acl/roles");
                entry.privileges.push_back(it->second);
            }
        }
        if (auto list = e.Find("privileges"))
            for (const Node& p : list->Elements())
                entry.privileges.push_back(static_cast<int>(p.Unsigned(kAclPrivilegeCount - 1)));
        return entry;
    }

    void AddHistory(const Node& list) {
        for (const Node& h : list.Elements()) {
            // "time" and "serverFile" are always read; the other keys are optional.
            h.ExpectObject({"time", "accessLevel", "accessFlags", "direction", "serverFile"});
            ReplicationRecordSpec record;
            record.time = h["time"].Time();
            if (auto n = h.Find("accessLevel"))
                record.accessLevel = static_cast<std::uint16_t>(n->Symbol(kAccessLevels, kU16));
            if (auto n = h.Find("accessFlags"))
                record.accessFlags = static_cast<std::uint16_t>(n->Flags(kAclEntryFlags, kU16));
            if (auto n = h.Find("direction"))
                record.direction = static_cast<std::uint16_t>(n->Symbol(kDirections, kU16));
            record.serverFile = h["serverFile"].VarText();
            Check(writer_->AddReplicationRecord(record), h, "the store writer refused this record");
        }
    }

    void AddItemDefinitions(const Node& list) {
        for (const Node& d : list.Elements()) {
            d.ExpectObject({"name", "type"});
            Node name = d["name"];
            std::string text = name.VarText();
            // The same 1 to 128-byte rule as for item names in ReadItem.
            if (text.empty() || text.size() > kMaxItemName) name.Fail("an item name has 1 to 128 bytes");
            auto type = static_cast<std::uint16_t>(d["type"].Symbol(kItemTypes, kU16));
            Check(writer_->AddItemDefinition(type, text), d, "the store writer refused this definition");
        }
    }

    Node root_;
    fs::path base_;
    std::unique_ptr<StoreWriter> writer_;
    // Set in Build before any note is planned.
    TIMEDATE replicaId_{};
    std::uint16_t currentNoteClass_ = 0;  // of the note whose items are being read
    // Only stamps taken from modification times are tracked here; stamps from NewStamp are not.
    std::set<std::uint64_t> usedStamps_;  // UNID stamps taken from modification times
    std::vector<PlannedNote> planned_;
    std::map<std::string, std::size_t> labels_;
    std::map<std::string, ObjectTarget> objects_;
    // Holds every object id, given or assigned, for the duplicate check in AddObjects.
    std::set<std::uint32_t> objectIds_;
};

// The order matters: it decides which key a second-value refusal names and the order of the list
// in the "needs a value" message. Simple values default to kItemSummary; the others get no flags.
std::span<const StoreBuilder::ItemForm> StoreBuilder::ItemForms() {
    static const ItemForm forms[] = {
        {"text", kItemSummary, &StoreBuilder::Text},
        {"textList", kItemSummary, &StoreBuilder::TextList},
        {"number", kItemSummary, &StoreBuilder::Number},
        {"numberRange", kItemSummary, &StoreBuilder::NumberRange},
        {"time", kItemSummary, &StoreBuilder::Time},
        {"timeRange", kItemSummary, &StoreBuilder::TimeRange},
        {"userId", kItemSummary, &StoreBuilder::UserId},
        {"noteRefs", kItemSummary, &StoreBuilder::NoteRefs},
        {"noteLinks", 0, &StoreBuilder::NoteLinks},
        {"attachment", kItemSummary, &StoreBuilder::Attachment},
        {"formula", kItemSummary, &StoreBuilder::Formula},
        {"richText", 0, &StoreBuilder::RichText},
        {"query", 0, &StoreBuilder::Query},
        {"action", 0, &StoreBuilder::Action},
        {"viewMapLayout", 0, &StoreBuilder::ViewMapLayout},
        {"viewMapDataset", 0, &StoreBuilder::ViewMapDataset},
        {"object", 0, &StoreBuilder::Object},
        {"viewFormat", 0, &StoreBuilder::Standalone<ViewFormatValue>},
        {"collation", 0, &StoreBuilder::Standalone<CollationValue>},
        {"calendarFormat", 0, &StoreBuilder::Standalone<CalendarFormatValue>},
        {"schedList", 0, &StoreBuilder::Standalone<SchedListValue>},
        {"mimePart", 0, &StoreBuilder::Standalone<MimePartValue>},
        {"rfc822Text", 0, &StoreBuilder::Standalone<Rfc822TextValue>},
        {"raw", 0, &StoreBuilder::Raw},
    };
    return forms;
}

}  // namespace

// For example "store.json: /notes/0/id: …", or "file: message" when the pointer is empty, as for
// folder and write failures in BuildDemo.
std::string Problem::Text() const { return file + ": " + (pointer.empty() ? "" : pointer + ": ") + message; }

// JSON syntax errors are reported by ParseJsonFile. Refusing turns a refusal raised anywhere in
// the build into problem. Relative files in the description are found beside it.
bool BuildStore(const std::string& description, const std::string& output, Problem* problem, BuildResult* result) {
    Json json;
    if (!ParseJsonFile(description, &json, problem)) return false;
    return Refusing([&] { StoreBuilder(Node(json, ""), fs::path(description).parent_path()).Build(output, result); },
                    problem);
}

}  // namespace vdb
