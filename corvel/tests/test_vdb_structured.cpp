// `vdb build` on the named forms of the view, calendar and mail values: each
// stores the bytes its builder makes from the same fields, and a mistake in
// them is refused where it stands.
#include <cstring>
#include <fstream>

#include "corvel/structured_values.h"
#include "store_fixture.h"
#include "vdb.h"

namespace corvel::testing {
namespace {

// Each test writes a one-note description into root_ and builds it into out.vdb under dataDir().
// Value then reads items back through the engine calls, so Build has to succeed before Value is
// used.
class vdbStructured : public StoreTest {
protected:
    // Builds the description with one note holding `items` and answers the
    // refusal, if any.
    vdb::Problem Build(const std::string& items) {
        const std::string description = (root_ / "store.json").string();
        // The items text is spliced between the brackets of the note's "items" array, so callers
        // pass item objects separated by commas, without the brackets. The file is rewritten on
        // every call.
        std::ofstream(description, std::ios::binary) << R"({"notes": [{"id": "0x40", "items": [)" << items << "]}]}";
        vdb::Problem problem;
        // On a refusal the filled-in Problem is returned. On success a default Problem comes back,
        // whose empty message is what the first test asserts.
        if (!vdb::BuildStore(description, (dataDir() / "out.vdb").string(), &problem)) return problem;
        return {};
    }

    // The stored value (with its type word) of item `name` of note 0x40.
    Bytes Value(const char* name) {
        // Note 0x40 is the id that Build writes into the description, so this always opens the one
        // note the test described.
        OpenDb db("out.vdb");
        NOTEHANDLE note = 0;
        EXPECT_EQ(OpenNote(db.handle, 0x40, 0, &note), 0);
        BLOCKID item{}, value{};
        std::uint32_t length = 0;
        Bytes bytes;
        // The name length is passed explicitly. If the item is missing, the call returns non-zero,
        // bytes stays empty, and the comparison in the test fails, showing an empty value.
        if (GetItemInfo(note, name, static_cast<std::uint16_t>(std::strlen(name)), &item, nullptr, &value, &length) ==
            0) {
            // The value lives at offset value.block inside the locked pool. The copy is taken
            // before unlocking, so the returned bytes do not depend on the pool staying locked.
            const auto* p = static_cast<const std::uint8_t*>(LockMemHandle(value.pool)) + value.block;
            bytes.assign(p, p + length);
            UnlockMemHandle(value.pool);
        }
        CloseNote(note);
        return bytes;
    }
};

TEST_F(vdbStructured, NamedFieldsStoreWhatTheBuildersMake) {
    // This is the same UNID as the JSON text "C1257A9F1A2B3C4D040005CFE0507B60". Each half is
    // written with its second word first: C1257A9F then 1A2B3C4D, and 040005CF then E0507B60.
    const UNID entryUnid{{{0x1A2B3C4D, 0xC1257A9F}}, {{0xE0507B60, 0x040005CF}}};
    // The expected specs repeat each JSON field as the number its symbol must become. For example,
    // "Day" is style 0x10, and the two flag names in flags1 are OR'd into 0x4001.
    ViewFormatSpec view;
    view.style = 0x10;
    view.flags = 0x20;
    view.columns.resize(1);
    view.columns[0].itemName = "Subject";
    view.columns[0].flags1 = 0x4001;
    view.columns[0].flags2 = 0x2001;
    view.columns[0].numberFormat.Digits = 2;
    view.columns[0].listSeparator = 0x2000;
    view.columns[0].resortToView = entryUnid;
    // Giving an "extended" object in the JSON sets extended, with "Double" spacing expected as 4
    // and "#F0E0D0" as background3.
    view.extended = true;
    view.spacing = 4;
    view.background3 = RgbColour(0xF0, 0xE0, 0xD0);
    CollationSpec collation;
    collation.flags = 1;
    // The second key has no name: "Category" is expected as key type 7 and "Descending" as flag
    // 0x01.
    collation.keys = {{0x02, 0, "Subject"}, {0x01, 7, ""}};
    CalendarFormatSpec calendar;
    calendar.formats = 0x21;
    calendar.initialFormat = 0x20;
    // "#FFF0E0" is expected as 0x00E0F0FF, that is the bytes FF F0 E0 00 in little-endian order,
    // with red in the lowest byte.
    calendar.workHoursColour = 0x00E0F0FF;
    calendar.nonMonthText = RgbColour(0x80, 0x80, 0x80);
    SchedListSpec sched;
    sched.applicationId = 3;
    sched.extendedEntrySize = 80;
    sched.entries.resize(1);
    sched.entries[0].unid = entryUnid;
    // Start and end go through Stamp with the very same text that the JSON gives, so both sides
    // parse the time the same way.
    sched.entries[0].start = Stamp("2026-02-03 09:00 +01:00");
    sched.entries[0].end = Stamp("2026-02-03 17:00 +01:00");
    sched.entries[0].attr = 0x28;
    sched.entries[0].entrySize = 80;
    sched.entries[0].latitude = 46.5;
    MimePartSpec part;
    part.flags = 0x3;
    part.partType = 5;
    part.boundary = "--b\r\n";
    part.headers = "Content-Type: text/plain\r\n\r\n";
    part.body = "Hi";
    Rfc822TextSpec header;
    header.flags = 0x12;
    // The JSON gives "native" as a string, but it is expected as the raw bytes a, n, n.
    header.native = {'a', 'n', 'n'};
    header.headerName = "To";
    header.headerBody = "ann@acme.example";

    // ASSERT rather than EXPECT, so the Value reads below never run against a store that was not
    // built. An empty message means no refusal.
    ASSERT_EQ(Build(R"(
      {"name": "V", "viewFormat": {"style": "Day", "flags": "GotoTopOnOpen", "columns": [
        {"itemName": "Subject", "flags1": ["Sort", "CaseInsensitiveSort"], "flags2": ["AlignRight", "ShowValuesAsLinks"],
         "numberFormat": {"digits": 2}, "listSeparator": "DisplayComma", "resortToView": "C1257A9F1A2B3C4D040005CFE0507B60"}],
        "extended": {"spacing": "Double", "background": "#F0E0D0"}}},
      {"name": "C", "collation": {"flags": "Unique", "keys": [{"name": "Subject", "flags": "CaseInsensitive"},
                                                            {"flags": "Descending", "keyType": "Category"}]}},
      {"name": "K", "calendarFormat": {"formats": ["TwoDay", "OneDay"], "initialFormat": "OneDay",
                                       "workHoursColor": "#FFF0E0", "nonMonthText": "#808080"}},
      {"name": "S", "schedList": {"applicationId": "QV", "extendedEntrySize": 80, "entries": [
        {"unid": "C1257A9F1A2B3C4D040005CFE0507B60", "start": "2026-02-03 09:00 +01:00", "end": "2026-02-03 17:00 +01:00",
         "attr": ["Appointment", "Repeating_entry"], "entrySize": 80, "latitude": 46.5}]}},
      {"name": "M", "mimePart": {"flags": ["Has-Boundary", "Has-Headers"], "partType": "Message", "boundary": "--b\r\n",
                                 "headers": "Content-Type: text/plain\r\n\r\n", "body": "Hi"}},
      {"name": "R", "rfc822Text": {"flags": ["Text", "Text-List"], "native": "ann", "name": "To", "body": "ann@acme.example"}}
    )")
                  .message,
              "");
    // Each comparison covers the whole stored value, type word included, so a wrong type or a
    // single wrong byte fails it.
    EXPECT_EQ(Value("V"), MakeViewFormatValue(view));
    EXPECT_EQ(Value("C"), MakeCollationValue(collation));
    EXPECT_EQ(Value("K"), MakeCalendarFormatValue(calendar));
    EXPECT_EQ(Value("S"), MakeSchedListValue(sched));
    EXPECT_EQ(Value("M"), MakeMimePartValue(part));
    EXPECT_EQ(Value("R"), MakeRfc822TextValue(header));
}

// Each case is a single item that the builder must refuse. The check is that the JSON pointer
// names the offending value itself and that the message contains the expected text.
TEST_F(vdbStructured, MistakesAreRefusedWhereTheyStand) {
    struct Case {
        const char* item;
        const char* pointer;
        // Only a substring is checked, so messages may carry more detail, for example the
        // compiler's text after "the formula does not compile:".
        const char* message;  // a part of the message
    };
    // Most pointers end at the bad key or value. A missing key points instead at the object that
    // lacks it, here entries/0 for "unid".
    const Case cases[] = {
        {R"({"name": "V", "viewFormat": {"colums": []}})", "/notes/0/items/0/viewFormat/colums",
         "unknown key \"colums\""},
        {R"({"name": "V", "viewFormat": {"columns": [{"formula": "Subject &"}]}})",
         "/notes/0/items/0/viewFormat/columns/0/formula", "the formula does not compile:"},
        {R"({"name": "V", "viewFormat": {"style": "Year"}})", "/notes/0/items/0/viewFormat/style",
         "unknown view style \"Year\""},
        {R"({"name": "C", "collation": {"keys": [{"keyType": "Index"}]}})", "/notes/0/items/0/collation/keys/0/keyType",
         "unknown collation key type \"Index\""},
        {R"({"name": "K", "calendarFormat": {"busyColorExt": "red"}})", "/notes/0/items/0/calendarFormat/busyColorExt",
         "a colour is written \"#RRGGBB\""},
        {R"({"name": "S", "schedList": {"entries": [{"start": "2026-02-03 Z", "end": "2026-02-03 Z"}]}})",
         "/notes/0/items/0/schedList/entries/0", "missing key \"unid\""},
        {R"({"name": "M", "mimePart": {"partType": 256}})", "/notes/0/items/0/mimePart/partType",
         "256 is out of range (0 to 255)"},
        {R"({"name": "R", "rfc822Text": {"flags": "Bcc"}})", "/notes/0/items/0/rfc822Text/flags",
         "unknown RFC822 flag \"Bcc\""},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE prints the item text with any failure, so it is clear which case broke.
        SCOPED_TRACE(c.item);
        const vdb::Problem problem = Build(c.item);
        EXPECT_EQ(problem.pointer, c.pointer);
        // On a mismatch the full message is printed alongside the failure.
        EXPECT_NE(problem.message.find(c.message), std::string::npos) << problem.message;
    }
}

}  // namespace
}  // namespace corvel::testing
