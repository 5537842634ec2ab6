// The hotspot, button, bar, action and event records, each built with the
// record builder and compared with its expected dump and label; and the
// nested actions that hotspots, events and agent-running actions expand into.
#include <gtest/gtest.h>
#include <string>

#include "richtext/tests/record_fixtures.h"
#include "tests/fixtures/compiled_formula.h"

namespace delvane::testing {
namespace {

// Two action records in the framing of an agent's action stream.
corvel::Bytes Actions() {
    // A kind-16 action stream: a long-form 0x0081 action header holding a zero word, then a 0xFF84
    // record holding a zero word and "x". Walked on its own, the kind word puts the header at
    // offset 2 and its ten bytes put the second record at 12, the offsets expected once nested.
    return Records(16).Add(0x0081).Form(RecordForm::kLong).U32(0).Add(0xFF84).U32(0).Text("x").Build();
}

// A hotspot of the given signature with type, flags and a data-length word taken from data.size(),
// so the claimed length always matches the data given.
corvel::Bytes Hotspot(std::uint16_t signature, std::uint16_t type, std::uint32_t flags, const corvel::Bytes& data) {
    return Records(1)
        .Add(signature)
        .U16(type)
        .U32(flags)
        .U16(static_cast<std::uint16_t>(data.size()))
        .Data(data)
        .Build();
}

// Button type 3 with flags 0x10010 (Formula and Signed) and a five-byte formula; those bytes are
// not a compiled formula, so the dump reports it as damaged. After one zero byte come a signature
// length of 2 and its two bytes.
corvel::Bytes SignedHotspot() {
    const corvel::Bytes formula{1, 2, 3, 4, 5};
    return Records(1).Add(0xFF7E).U16(3).U32(0x10010).U16(5).Data(formula).Zeros(1).U16(2).Data({0xAB, 0xCD}).Build();
}

// Type 15 is an active object; its data length 76 is the 52-byte fixed part plus "doc" 3, "Main"
// 4, a 6-byte param header, "a" 1, an 8-byte storage-link header and "ln" 2.
corvel::Bytes ActiveObject() {
    Records records(1);
    records.Add(0xFFA9).U16(15).U32(0).U16(52 + 3 + 4 + 6 + 1 + 8 + 2);
    records.U16(0).U16(1).U32(0x1).U8(0).U8(3).U32(320).U32(50).U16(0).U16(4).U16(4);
    // The words 3, 0, 4, 0, 1, 1 line up with the dump: "doc", an empty codebase, "Main", an empty
    // object name, one param and one storage link.
    records.U16(3).U16(0).U16(4).U16(0).U16(1).U16(1).Zeros(16);
    records.Text("doc").Text("Main").U16(1).U16(0).Zeros(2).Text("a").U16(2).U16(1).Zeros(4).Text("ln");
    return records.Build();
}

// Type 18 with a data length of 24: a nested header of type 0xFF85 and length 20, flags 0x2 (New),
// a name length of 4, ten zero bytes and "obj1", which is 2 + 2 + 4 + 2 + 10 + 4 = 24.
corvel::Bytes OleRichText() {
    return Records(1)
        .Add(0xFFA9)
        .U16(18)
        .U32(0)
        .U16(24)
        .U16(0xFF85)
        .U16(20)
        .U32(0x2)
        .U16(4)
        .Zeros(10)
        .Text("obj1")
        .Build();
}

// A 0xFFBE action: a zero word, the action type, icon index 3, flags 0x1B, title length 3, the
// claimed formula length and share id 7, then "Run", one zero byte, the body and the hide-when
// bytes. The 12-byte compiled formula, claimed as 500, leaves only 12 bytes to read, so the dump
// reports 500 - 12 = 488 bytes too many.
corvel::Bytes Action(std::uint16_t type, const corvel::Bytes& body, const corvel::Bytes& hideWhen,
                     std::uint16_t claimedFormulaLength) {
    return Records(1)
        .Add(0xFFBE)
        .U16(0)
        .U16(type)
        .U16(3)
        .U32(0x1B)
        .U16(3)
        .U16(claimedFormulaLength)
        .U32(7)
        .Text("Run")
        .Zeros(1)
        .Data(body)
        .Data(hideWhen)
        .Build();
}

// A 0xFFF9 event: zero flags, event and action types, an action length taken from action.size(),
// the signature length and 14 zero bytes before the action. A signature length of 500 with only
// two bytes left is reported as 498 too many.
corvel::Bytes Event(std::uint16_t eventType, std::uint16_t actionType, const corvel::Bytes& action,
                    std::uint16_t signatureLength) {
    return Records(1)
        .Add(0xFFF9)
        .U32(0)
        .U16(eventType)
        .U16(actionType)
        .U32(static_cast<std::uint32_t>(action.size()))
        .U16(signatureLength)
        .Zeros(14)
        .Data(action)
        .Build();
}

// A 0xFFBF auto-launch record: the object type, then hide-when 0x5, launch-when 0x2, ole-flags 0x1
// and copy-to-field 0x4, eight zero bytes, a field-name length of 4, the four parts of the OLE
// class id and "Body". Object type 0 dumps as None and 0x6 as OleObj Doclink.
corvel::Bytes DocAutoLaunch(std::uint32_t objectType) {
    return Records(1)
        .Add(0xFFBF)
        .U32(objectType)
        .U32(0x5)
        .U32(0x2)
        .U32(0x1)
        .U32(0x4)
        .Zeros(8)
        .U16(4)
        .U32(0x00020906)
        .U16(0)
        .U16(0)
        .Data({0xC0, 0, 0, 0, 0, 0, 0, 0x46})
        .Text("Body")
        .Build();
}

// The fields of the auto-launch records after their object type.
const std::string kAutoLaunchFields =
    "    (hide-when-flags OpenCreate OpenRead)\n"
    "    (launch-when-flags Edit)\n"
    "    (ole-flags EditInPlace)\n"
    "    (copy-to-field-flags Named)\n"
    "    (ole-obj-class \n"
    "        (data1 0x00020906)\n"
    "        (data2 0x0000)\n"
    "        (data3 0x0000)\n"
    "        (data4 0xC0 0x00 0x00 0x00 0x00 0x00 0x00 0x46))\n"
    "    (field-name \"Body\"))\n";

// One formula compiled from "Subject" is shared by the cases; it is 12 bytes long, which is why
// formula-len and action-length show 12.
std::vector<RecordCase> Cases() {
    const corvel::Bytes formula = CompiledFormula("Subject");
    return {
        {"hotspot with actions", Hotspot(0xFFA9, 11, 0x80, Actions()), "Hotspot Begin  -  Hotlink",
         "    (type Hotlink)\n"
         "    (flags Action))    ; Actions are displayed in children\n"},
        {"button hotspot", Hotspot(0xFFA9, 3, 0, formula), "Hotspot Begin  -  Button",
         "    (type Button)\n"
         "    (flags 0)\n"
         "    (formula {Subject}))\n"},
        {"button hotspot with a script", Hotspot(0xFFAD, 3, 0x100, {'g', 'o'}), "V4 Hotspot Begin  -  Button",
         "    (type Button)\n"
         "    (flags Script)\n"
         "    (text \"go\"))\n"},
        {"file hotspot", Hotspot(0xFFA9, 4, 0, {'a', '.', 't', 'x', 't'}), "Hotspot Begin  -  File",
         "    (type File)\n"
         "    (flags 0)\n"
         "    (text \"a.txt\"))\n"},
        {"hotspot of an unknown type", Hotspot(0xFFA9, 99, 0, {'t'}), "Hotspot Begin  -  Type 99",
         "    (type 99)\n"
         "    (flags 0)\n"
         "    (text \"t\"))\n"},
        {"signed formula hotspot", SignedHotspot(), "V5 Hotspot Begin  -  Button",
         "    (type Button)\n"
         "    (flags Formula Signed)\n"
         "    (formula *Couldn't decompile formula: Compiled formula is damaged*)\n"
         "    (sig-data AB CD     ; 000 ..\n"
         "        ))\n"},
        {"empty active object", Hotspot(0xFFA9, 15, 0, {}), "Hotspot Begin  -  ActiveObject",
         "    (type ActiveObject)\n"
         "    (flags 0))\n"},
        {"active object", ActiveObject(), "Hotspot Begin  -  ActiveObject",
         "    (type ActiveObject)\n"
         "    (flags 0)\n"
         "    (active-object \n"
         "        (version Version1)\n"
         "        (object-type Java)\n"
         "        (flags MayScript)\n"
         "        (width-unit-type Pixels)\n"
         "        (height-unit-type Percent)\n"
         "        (width 320)    ; pixels\n"
         "        (height 50)    ; pixels\n"
         "        (space-unit-type Pixels)\n"
         "        (h-space 4)\n"
         "        (v-space 4)\n"
         "        (doc-url-name \"doc\")\n"
         "        (codebase \"\")\n"
         "        (code \"Main\")\n"
         "        (object-name \"\")\n"
         "        (params \n"
         "            (param \n"
         "                (text \"a\")\n"
         "                (formula {})))\n"
         "        (storage-links \n"
         "            (storage-link \n"
         "                (link-type 0x1)\n"
         "                (link \"ln\")))))\n"},
        {"OLE rich text", OleRichText(), "Hotspot Begin  -  OleRichText",
         "    (type OleRichText)\n"
         "    (flags 0)\n"
         "    (hs-ole-richtext \n"
         "        (record-type 0xff85)\n"
         "        (length 20)\n"
         "        (flags New)\n"
         "        (file-object-name \"obj1\")))\n"},
        {"hotspot whose data runs past its end", Records(1).Add(0xFFA9).U16(7).U32(0).U16(40).Text("section").Build(),
         "Hotspot Begin  -  Section",
         "    (type Section)\n"
         "    (flags 0)\n"
         "        ; *** Record wants too much data (33 bytes too many) - truncated\n"
         "    (text \"section\"))\n"},
        {"hotspot end", Records(1).Add(0x00AA).Build(), "Hotspot End", ""},
        {"V4 hotspot end", Records(1).Add(0x00AE).Build(), "V4 Hotspot End", ""},
        {"button", Records(1).Add(0xFFAB).U16(0x1001).U16(1440).U16(360).U16(1).U32(0x0A000001).Text("OK").Build(),
         "OK",
         "    (flags Script EdgeRounded)\n"
         "    (width 1440)    ; twips (1.0000 inches)\n"
         "    (height 360)    ; twips (0.2500 inches)\n"
         "    (lines 1)\n"
         "    (font-id Swiss 10 pt Normal Black)\n"
         "    (text \"OK\"))\n"},
        {"bar with a caption formula", Records(1).Add(0xFFAC).U32(0x4002000).U32(0).U16(4).Data(formula).Build(), "Bar",
         "    (flags IsFormula HasColor BorderShadow)\n"
         "    (font-id 0)\n"
         "    (color Blue)\n"
         "    (caption {Subject}))\n"},
        {"bar with a caption", Records(1).Add(0xFFAC).U32(0x20000002).U32(0).Text("Details").Build(),
         "Bar  -  \"Details\"",
         "    (flags Expanded BorderSingle)\n"
         "    (font-id 0)\n"
         "    (caption \"Details\"))\n"},
        {"formula action", Action(1, formula, formula, static_cast<std::uint16_t>(formula.size())), "Run",
         "    (type RunFormula)\n"
         "    (icon-index 3)\n"
         "    (flags ShowInMenu ShowInBar ShowWhenReading ShowWhenEditing)\n"
         "    (formula-len 12)\n"
         "    (share-id 7)\n"
         "    (title \"Run\")\n"
         "    (formula {Subject})\n"
         "    (hide-when {Subject}))\n"},
        {"script action", Action(2, {'r', 'u', 'n'}, {}, 0), "Run",
         "    (type RunScript)\n"
         "    (icon-index 3)\n"
         "    (flags ShowInMenu ShowInBar ShowWhenReading ShowWhenEditing)\n"
         "    (formula-len 0)\n"
         "    (share-id 7)\n"
         "    (title \"Run\")\n"
         "    (script \"run\"))\n"},
        {"system command action", Action(5, {}, {}, 0), "Run",
         "    (type SysCommand)\n"
         "    (icon-index 3)\n"
         "    (flags ShowInMenu ShowInBar ShowWhenReading ShowWhenEditing)\n"
         "    (formula-len 0)\n"
         "    (share-id 7)\n"
         "    (title \"Run\")\n"
         "    \n"
         "    (remaining-data 00     ; 000 .\n"
         "        ))\n"},
        {"action whose hide-when is longer than the record", Action(1, formula, {}, 500), "Run",
         "    (type RunFormula)\n"
         "    (icon-index 3)\n"
         "    (flags ShowInMenu ShowInBar ShowWhenReading ShowWhenEditing)\n"
         "    (formula-len 500)\n"
         "    (share-id 7)\n"
         "    (title \"Run\")\n"
         "    (formula {})\n"
         "        ; *** Record wants too much data (488 bytes too many) - truncated\n"
         "    (hide-when {Subject}))\n"},
        {"action bar",
         Records(1)
             .Add(0x00BD)
             .U16(1)
             .U16(2)
             .U16(2)
             .U16(1)
             .U16(20)
             .U32(0x3)
             .U32(9)
             .U32(0x0A000001)
             .U16(24)
             .U16(2)
             .Build(),
         "Action Bar",
         "    (back-color White)\n"
         "    (line-color Red)\n"
         "    (line-style Double)\n"
         "    (border-style Max)\n"
         "    (border-width 20)    ; twips (0.0139 inches)\n"
         "    (flags NoSysColor AlignRight)\n"
         "    (share-id 9)\n"
         "    (font-id Swiss 10 pt Normal Black)\n"
         "    (btn-height 24)\n"
         "    (height-spc 0x0002))\n"},
        {"action bar ext",
         Records(1)
             .Add(0xFF79)
             .U16(1)
             .Data({255, 0, 0, 0})
             .U16(0)
             .Data({0, 0, 0, 0})
             .U16(1)
             .Data({0, 0, 255, 0})
             .U16(0)
             .Data({0, 0, 0, 0})
             .U16(1)
             .U16(30)
             .Zeros(76)
             .Build(),
         "Action Bar Ext",
         "    (back-color \n"
         "        (flags IsRgb)\n"
         "        (component1 255)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 0)    ; blue\n"
         "        (component4 0))    ; unused\n"
         "    (line-color \n"
         "        (flags 0)\n"
         "        (component1 0)\n"
         "        (component2 0)\n"
         "        (component3 0)\n"
         "        (component4 0))\n"
         "    (font-color \n"
         "        (flags IsRgb)\n"
         "        (component1 0)    ; red\n"
         "        (component2 0)    ; green\n"
         "        (component3 255)    ; blue\n"
         "        (component4 0))    ; unused\n"
         "    (button-color \n"
         "        (flags 0)\n"
         "        (component1 0)\n"
         "        (component2 0)\n"
         "        (component3 0)\n"
         "        (component4 0))\n"
         "    (btn-border-display 0x0001)\n"
         "    (w-applet-height 30))\n"},
        {"formula event", Event(1, 1, formula, 0), "Event  -  onClick",
         "    (flags 0)\n"
         "    (event-type onClick)\n"
         "    (action-type Formula)\n"
         "    (action-length 12)\n"
         "    (formula {Subject}))\n"},
        {"canned action event", Event(13, 2, Actions(), 0), "Event  -  onLoad",
         "    (flags 0)\n"
         "    (event-type onLoad)\n"
         "    (action-type CannedAction)\n"
         "    (action-length 22))\n"},
        {"script event of an unknown type", Event(99, 3, {'a', '(', ')'}, 0), "Event  -  Event99",
         "    (flags 0)\n"
         "    (event-type 99)\n"
         "    (action-type KelmarScript)\n"
         "    (action-length 3)\n"
         "    (script \"a()\"))\n"},
        {"event of an unknown action type", Event(2, 7, {1, 2}, 0), "Event  -  onDblClick",
         "    (flags 0)\n"
         "    (event-type onDblClick)\n"
         "    (action-type 7)\n"
         "    (action-length 2)\n"
         "    (action 01 02     ; 000 ..\n"
         "        ))\n"},
        {"event whose signature is longer than the record", Event(1, 2, {1, 2}, 500), "Event  -  onClick",
         "    (flags 0)\n"
         "    (event-type onClick)\n"
         "    (action-type CannedAction)\n"
         "    (action-length 2)\n"
         "        ; *** Record wants too much data (498 bytes too many) - truncated\n"
         "    (signature 01 02     ; 000 ..\n"
         "        ))\n"},
        {"auto-launch of nothing", DocAutoLaunch(0), "Doc Auto Launch", "    (object-type None)\n" + kAutoLaunchFields},
        {"auto-launch of an OLE object by link", DocAutoLaunch(0x6), "Doc Auto Launch",
         "    (object-type OleObj Doclink)\n" + kAutoLaunchFields},
    };
}

// Hands every case to the shared fixture that checks each label and dump.
TEST(HotspotRecords, LabelsAndFields) { ExpectLabelsAndFields(Cases()); }

// Hands the same cases to the shared fixture for records cut at every length.
TEST(HotspotRecords, EveryRecordCutAtEveryLength) { ExpectEveryCutReported(Cases()); }

// The "type:label" lines of a record's children once it is expanded.
std::vector<std::string> ExpandedActions(const corvel::Bytes& stream) {
    // The stream is walked as rich text and only its first record is expanded.
    WalkedStream walked(stream, 1);
    VNCdRecord& record = walked.Record(0);
    EXPECT_TRUE(record.IsExpandable());
    // Children exist only after this call, so the count below is 0 without it.
    record.AddChildren();
    std::vector<std::string> children;
    for (std::size_t i = 0; i < record.GetChildCount(); ++i) {
        // A reference cast, so a child that is not a record throws std::bad_cast and fails the
        // test.
        auto& action = dynamic_cast<VNCdRecord&>(*record.GetChild(i));
        children.push_back(std::string(action.GetLabel()) + " at " + std::to_string(action.Offset()));
    }
    return children;
}

// The actions of a hotspot, an event of canned actions and an action that
// runs an agent are walked from their own type word, offsets counted from
// it, into action records.
TEST(HotspotRecords, NestedActionsBecomeChildren) {
    // The same two labels and offsets as Actions() walked on its own, because nested offsets count
    // from the nested stream's own type word.
    const std::vector<std::string> expected{"Action Header at 2", "Formula at 12"};
    EXPECT_EQ(ExpandedActions(Hotspot(0xFFA9, 11, 0x80, Actions())), expected);
    EXPECT_EQ(ExpandedActions(Event(13, 2, Actions(), 0)), expected);
    // Action type 3 is the kind of action that carries the nested action stream.
    EXPECT_EQ(ExpandedActions(Action(3, Actions(), {}, 0)), expected);
}

// A record without nested actions does not expand; nested lengths never
// reach past their record, and one that cannot hold its signature holds no
// actions rather than a wrapped length.
TEST(HotspotRecords, NestedActionsStayInsideTheirRecord) {
    // A button, a formula event and a formula action hold no nested action stream, so none of them
    // can be expanded.
    EXPECT_FALSE(WalkedStream(Hotspot(0xFFA9, 3, 0, {1, 2}), 1).Record(0).IsExpandable());
    EXPECT_FALSE(WalkedStream(Event(1, 1, {1, 2}, 0), 1).Record(0).IsExpandable());
    EXPECT_FALSE(WalkedStream(Action(1, {1, 2}, {}, 0), 1).Record(0).IsExpandable());

    // A data length of 500 far past the record: the nested walk is held to what the record holds,
    // so the same two actions appear, while the dump still reports the over-long claim.
    corvel::Bytes claimsTooMuch = Records(1).Add(0xFFA9).U16(11).U32(0x80).U16(500).Data(Actions()).Build();
    EXPECT_EQ(ExpandedActions(claimsTooMuch), (std::vector<std::string>{"Action Header at 2", "Formula at 12"}));
    EXPECT_NE(RecordDump(WalkedStream(claimsTooMuch, 1).Record(0)).find("*** Record wants too much data"),
              std::string::npos);
    // An event whose signature length of 500 exceeds the record gets no children.
    EXPECT_TRUE(ExpandedActions(Event(1, 2, Actions(), 500)).empty());
    // The stream cut by its buffer's end: the actions are what is there.
    const corvel::Bytes hotspot = Hotspot(0xFFA9, 11, 0x80, Actions());
    // Dropping the last five bytes of the hotspot still yields both action records at the same
    // offsets.
    EXPECT_EQ(ExpandedActions(corvel::Bytes(hotspot.begin(), hotspot.end() - 5)),
              (std::vector<std::string>{"Action Header at 2", "Formula at 12"}));
}

}  // namespace
}  // namespace delvane::testing
