// The dialogs of the database commands and of Dump to File in the real
// program: Select Notes making and re-making selectors, Open Note by every
// kind of ID, Dump To File writing what the core's dump writes, Extract
// File's question, and the help page behind each dialog.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>
#include <sstream>

#include "app/application.h"
#include "base/status_text.h"
#include "corvel/note.h"
#include "desktop_fixture.h"
#include "items/item_nodes.h"
#include "items/object_nodes.h"
#include "nodes/dump.h"
#include "store/note_node.h"
#include "ui/dialogs.h"
#include "ui/help_window.h"
#include "ui/note_dialogs.h"
#include "ui/qt_texts.h"

namespace delvane::ui::testing {
namespace {

// Answers the modal dialogs of type Dialog that a command opens, one step
// each time one is up, in order. A dialog still up after the last step is
// cancelled, so that a dialog that stays open when it should not fails the
// test rather than hanging it.
template <class Dialog>
class DialogAnswers {
public:
    // Triggering a command blocks in the dialog's own event loop, and the timer keeps firing
    // inside that loop, which is how the steps reach the dialog. Polling every 10 ms means no step
    // depends on when exactly the dialog appears.
    explicit DialogAnswers(std::deque<std::function<void(Dialog&)>> steps) : steps_(std::move(steps)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // qobject_cast filters by type: while no modal dialog of type Dialog is up, the tick
            // does nothing and waits for the next one.
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            // A dialog that is no longer visible, such as one just closed by the previous step, is
            // not answered again.
            if (!dialog || !dialog->isVisible()) return;
            // leftOpen_ stays set from here on, so AllTaken reports false even though the reject
            // lets the blocked trigger return.
            if (steps_.empty()) {
                leftOpen_ = true;
                dialog->reject();
                return;
            }
            // The step is moved out and popped before it runs. A step that causes the dialog to
            // come back then meets the next step rather than itself.
            auto step = std::move(steps_.front());
            steps_.pop_front();
            step(*dialog);
        });
        // The timer runs from construction, so the object must exist before the command is
        // triggered and stay alive until it returns. The timer stops when the object is destroyed.
        timer_.start();
    }
    // Every step was taken, and no dialog was left open after the last.
    bool AllTaken() const { return steps_.empty() && !leftOpen_; }

private:
    std::deque<std::function<void(Dialog&)>> steps_;
    // Set when a dialog had to be rejected for lack of steps, and never cleared.
    bool leftOpen_ = false;
    QTimer timer_;
};

// What a dialog's labels and buttons say, in the order they were made.
QStringList ControlTexts(const QDialog& dialog) {
    QStringList texts;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
        // Group boxes without a title add nothing, so untitled frames do not shift the expected
        // lists.
        if (auto* box = qobject_cast<QGroupBox*>(widget); box && !box->title().isEmpty()) texts << box->title();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
    }
    return texts;
}

// One row of the data-driven selector test: what Enter puts into each control, and the label the
// resulting selector node must carry.
struct SelectionCase {
    const char* name;
    const char* formula;
    bool onlyModified;
    // kSinceDate or kSinceDuration. Enter maps kSinceDate to combo index 0 and anything else to
    // index 1.
    int dateMode;
    const char* dateText;
    bool limit;
    int limitCount;
    bool documents, design, stubs;
    const char* label;
};

// The labels show how the settings combine. With an empty formula and only Documents, the label is
// "All Documents". The date text shows only when onlyModified is on, so the first case's "90 days"
// is absent. A limit adds "(at most N)", and limitCount is set but ignored while limit is off.
const SelectionCase kSelectionCases[] = {
    {"every document", "", false, kSinceDuration, "90 days", false, 15, true, false, false, "All Documents"},
    {"formula", "Form = \"Main Topic\"", false, kSinceDuration, "", false, 15, true, false, false,
     "Documents matching Form = \"Main Topic\""},
    {"duration and limit", "", true, kSinceDuration, "20 y", true, 3, false, true, false,
     "Design Elements in the last 20 y (at most 3)"},
    {"since a date, every kind", "", true, kSinceDate, "2020-01-01", false, 15, true, true, true,
     "Notes since 2020-01-01"},
};

// Every control is set, including those a case leaves at their defaults, so nothing carries over
// from a recent selection the dialog may start with.
void Enter(SelectNotesDialog& dialog, const SelectionCase& c) {
    dialog.Formula()->setText(c.formula);
    dialog.OnlyModified()->setChecked(c.onlyModified);
    dialog.DateMode()->setCurrentIndex(c.dateMode == kSinceDate ? 0 : 1);
    dialog.DateText()->setText(c.dateText);
    dialog.Limit()->setChecked(c.limit);
    dialog.LimitCount()->setValue(c.limitCount);
    dialog.Documents()->setChecked(c.documents);
    dialog.DesignElements()->setChecked(c.design);
    dialog.DeletionStubs()->setChecked(c.stubs);
}

}  // namespace

// Each slot gets a freshly started program. Dialogs opened by commands are answered through
// DialogAnswers, while dialogs built directly in a slot are checked on their own, without the
// program's windows.
class NoteDialogsTest : public QObject {
    Q_OBJECT

    RunningProgram<RecordingQtHost> run;

    TreeList& List() { return run.window->List(); }
    CTreeListNode* Selected() { return run.window->Selected(); }
    // Opening its menu updates an entry, as for the user.
    static void ShowMenuOf(QAction& action) {
        // An action may sit in several menus, and each menu's aboutToShow is emitted without the
        // menu being shown.
        for (QObject* owner : action.associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(owner)) emit menu->aboutToShow();
    }
    // Triggers a Data menu command as the user would.
    bool Trigger(CommandId command) {
        // Returns false both when no action exists for the command and when it is disabled for the
        // current selection, so a QVERIFY on the result fails in either case.
        QAction* action = run.Frame().ActionFor(command);
        if (!action) return false;
        ShowMenuOf(*action);
        if (!action->isEnabled()) return false;
        action->trigger();
        return true;
    }
    // Looks at direct children only and needs an exact label match; the first match is returned.
    CTreeListNode* ChildLabelled(CTreeListNode& parent, const QString& label) {
        for (CTreeListNode* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
            if (QString::fromUtf8(child->GetLabel()) == label) return child;
        return nullptr;
    }
    QAction* DeleteAction() {
        // The delete command is found by its standard Delete shortcut. The first such action in
        // the frame is returned after its menu has been refreshed, whether it is enabled or not.
        for (QAction* action : run.Frame().findChildren<QAction*>()) {
            if (action->shortcut() != QKeySequence(QKeySequence::Delete)) continue;
            ShowMenuOf(*action);
            return action;
        }
        return nullptr;
    }
    // The object of the first file attachment among the documents below
    // `documents`, found by expanding them; 0 when there is none.
    std::uint32_t AttachmentObjectId(CTreeListNode& documents) {
        for (CTreeListNode* note = documents.GetFirstChild(); note; note = note->GetNextSibling()) {
            // Each note is expanded in turn, and left expanded, so that its items are read. The
            // scan stops at the first $FILE item that has an object node among its children.
            List().Expand(*note);
            for (CTreeListNode* item = note->GetFirstChild(); item; item = item->GetNextSibling()) {
                // This is a prefix match, so any item whose label starts with "$FILE" qualifies.
                if (!QString::fromUtf8(item->GetLabel()).startsWith("$FILE")) continue;
                List().Expand(*item);
                for (CTreeListNode* child = item->GetFirstChild(); child; child = child->GetNextSibling())
                    if (auto* object = dynamic_cast<VNObject*>(child)) return object->ObjectId();
            }
        }
        // Zero stands for "none found", and the caller asserts the result is nonzero.
        return 0;
    }
    CTreeListNode* Discussion() {
        // Selects the database node as a side effect and returns it, or returns nullptr when any
        // label on the path is missing.
        return SelectPath(List(), {"Local", "Acme Discussion"}) ? Selected() : nullptr;
    }

private slots:
    void init() { QVERIFY(run.Start()); }
    void cleanup() { run.Stop(); }

    void selectNotesShowsItsControlsAndEnablesThem() {
        // The dialog is built standalone, with a RecentSelections over a MapSettings of its own
        // rather than the program's settings.
        MapSettings settings;
        RecentSelections recent(settings);
        SelectNotesDialog dialog(CNoteSelection{}, recent, nullptr);
        QCOMPARE(dialog.windowTitle(), QString("Select Notes"));
        QCOMPARE(ControlTexts(dialog),
                 (QStringList{"&Recent:", "Selection &Formula:", "Only &modified", "&Limit to at most:", "Include:",
                              "&Documents", "Design &elements", "Deletion &stubs", "&OK", "Cancel", "&Clear",
                              "&Help"}));
        QCOMPARE(dialog.Formula()->maxLength(), 9999);
        QCOMPARE(dialog.DateText()->maxLength(), 20);
        QCOMPARE(dialog.LimitCount()->minimum(), 1);
        QCOMPARE(dialog.LimitCount()->maximum(), 999999);
        // The defaults, and what each check box enables.
        QCOMPARE(dialog.DateText()->text(), QString("90 days"));
        // Both date controls follow Only modified, and the count follows Limit; all of them are
        // off by default.
        QVERIFY(!dialog.DateText()->isEnabled() && !dialog.DateMode()->isEnabled());
        QVERIFY(!dialog.LimitCount()->isEnabled());
        dialog.OnlyModified()->setChecked(true);
        dialog.Limit()->setChecked(true);
        QVERIFY(dialog.DateText()->isEnabled() && dialog.DateMode()->isEnabled() && dialog.LimitCount()->isEnabled());
        dialog.Documents()->setChecked(false);
        // With Documents unchecked and the other two kinds still unchecked, no kind of note is
        // chosen, so OK is disabled. Checking any single kind, here Deletion stubs, enables it
        // again.
        QVERIFY(!dialog.OkButton()->isEnabled());  // no kind of note
        dialog.DeletionStubs()->setChecked(true);
        QVERIFY(dialog.OkButton()->isEnabled());
        // What's This on every control the user sets.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 dialog.Recent(), dialog.Formula(), dialog.OnlyModified(), dialog.DateMode(), dialog.DateText(),
                 dialog.Limit(), dialog.LimitCount(), dialog.Documents(), dialog.DesignElements(),
                 dialog.DeletionStubs(), dialog.ClearButton()})
            QVERIFY2(!control->whatsThis().isEmpty(), qPrintable(control->metaObject()->className()));
    }

    void selectNotesMakesSelectorsWithTheirLabels_data() {
        QTest::addColumn<int>("index");
        // One row per table entry, named after the case, carrying only the index so the slot reads
        // the whole struct.
        for (int i = 0; i < static_cast<int>(std::size(kSelectionCases)); ++i)
            QTest::newRow(kSelectionCases[i].name) << i;
    }
    void selectNotesMakesSelectorsWithTheirLabels() {
        QFETCH(int, index);
        const SelectionCase& c = kSelectionCases[index];
        CTreeListNode* database = Discussion();
        QVERIFY(database);
        // There is a single step: fill in the fields and press OK. A second dialog showing up
        // would be rejected and make AllTaken fail.
        DialogAnswers<SelectNotesDialog> answers({[&c](SelectNotesDialog& dialog) {
            Enter(dialog, c);
            dialog.OkButton()->click();
        }});
        // Returns only after the dialog has closed and the command has finished, so the checks
        // below see its outcome.
        QVERIFY(Trigger(CommandId::kSelectNotes));
        QVERIFY(answers.AllTaken());
        CTreeListNode* selector = ChildLabelled(*database, c.label);
        QVERIFY2(selector, c.label);
        QCOMPARE(Selected(), selector);
        QVERIFY(run.host->messages.empty());
        // It searches when expanded, and is remembered first in the recent list.
        List().Expand(*selector);
        QVERIFY(selector->GetFirstChild());
        // A fresh RecentSelections over the program's own settings shows that the entry was
        // stored, not merely kept inside the dialog.
        RecentSelections recent(run.program->App()->Settings());
        QCOMPARE(QString::fromStdString(recent.Entries().front().Label()), QString(c.label));
        // Delete Selector removes it again.
        QAction* remove = DeleteAction();
        QVERIFY(remove && remove->isEnabled());
        // On a selector, the Delete-shortcut action removes the node from under the database.
        remove->trigger();
        QVERIFY(!ChildLabelled(*database, c.label));
    }

    void badFormulaIsAnsweredWithTheEnginesMessageAndTheDialogStays() {
        CTreeListNode* database = Discussion();
        QVERIFY(database);
        CNoteSelection bad;
        bad.formula = "Form = ";
        // The expected message is built from PrepareNoteSelection's status and message for the
        // same formula, so the test does not depend on the engine's exact wording.
        const SelectNotesOutcome outcome = PrepareNoteSelection(bad);
        QVERIFY(!outcome.Accepted());
        const std::string expected = "Error: " + StatusMessage(500, outcome.status, RuntimeMessage{outcome.message});
        bool stayed = false;
        DialogAnswers<SelectNotesDialog> answers({
            [](SelectNotesDialog& dialog) {
                dialog.Formula()->setText("Form = ");
                dialog.OkButton()->click();
            },
            [&stayed](SelectNotesDialog& dialog) {
                stayed = true;
                dialog.Formula()->setText("Form = \"Response\"");
                dialog.OkButton()->click();
            },
        });
        QVERIFY(Trigger(CommandId::kSelectNotes));
        QVERIFY(stayed && answers.AllTaken());
        // Exactly one message was shown: the rejected formula produced one, and the accepted one
        // added none.
        QCOMPARE(run.host->messages, std::vector<std::string>{expected});
        QVERIFY2(expected.size() > 8, expected.c_str());  // the engine said something
        QVERIFY(ChildLabelled(*database, "Documents matching Form = \"Response\""));
        // The rejected formula left no selector behind.
        QVERIFY(!ChildLabelled(*database, "Documents matching Form = "));
    }

    void selectNotesOnASelectorStartsFromItAndRebuildsIt() {
        CTreeListNode* database = Discussion();
        QVERIFY(database);
        // Four steps for the four triggers below, in order: create, create, edit the selector,
        // then clear and cancel.
        DialogAnswers<SelectNotesDialog> answers({
            [](SelectNotesDialog& dialog) {
                dialog.Formula()->setText("Form = \"Main Topic\"");
                dialog.OkButton()->click();
            },
            [](SelectNotesDialog& dialog) {
                dialog.Formula()->setText("Form = \"Response\"");
                dialog.OkButton()->click();
            },
            [](SelectNotesDialog& dialog) {
                // On a selector its own selection comes first, ahead of the later one.
                if (dialog.Recent()->currentIndex() != 0 || dialog.Formula()->text() != "Form = \"Main Topic\"")
                    qFatal("the dialog did not start from the selector's selection");
                dialog.Limit()->setChecked(true);
                dialog.LimitCount()->setValue(1);
                dialog.OkButton()->click();
            },
            [](SelectNotesDialog& dialog) {
                // A new selector starts from the most recent selection; Clear
                // puts back the defaults and chooses no recent entry.
                if (dialog.LimitCount()->value() != 1) qFatal("not the most recent selection");
                dialog.ClearButton()->click();
                if (dialog.Recent()->currentIndex() != -1 || !dialog.Formula()->text().isEmpty() ||
                    dialog.Limit()->isChecked() || !dialog.Documents()->isChecked())
                    qFatal("Clear left a choice");
                dialog.reject();
            },
        });
        // The first trigger creates the Main Topic selector under the database and selects it.
        QVERIFY(Trigger(CommandId::kSelectNotes));
        CTreeListNode* selector = Selected();
        QCOMPARE(QString::fromUtf8(selector->GetLabel()), QString("Documents matching Form = \"Main Topic\""));
        // The database is selected again, so the second selector is made under it rather than by
        // editing the first one.
        List().SelectNode(*database);
        QVERIFY(Trigger(CommandId::kSelectNotes));
        QVERIFY(ChildLabelled(*database, "Documents matching Form = \"Response\""));

        // Triggering on a selector opens the dialog with that selector's selection, and confirming
        // edits the node in place.
        List().SelectNode(*selector);
        QVERIFY(Trigger(CommandId::kSelectNotes));
        QCOMPARE(Selected(), selector);  // the same node, chosen again
        QCOMPARE(QString::fromUtf8(selector->GetLabel()),
                 QString("Documents matching Form = \"Main Topic\" (at most 1)"));
        QVERIFY(selector->GetFirstChild());  // read afresh
        // With the limit set to 1, re-reading leaves exactly one child.
        QVERIFY(!selector->GetFirstChild()->GetNextSibling());

        List().SelectNode(*database);
        // The children's labels must be the same before and after a cancelled dialog: cancelling
        // adds, removes and renames nothing.
        QStringList before;
        for (CTreeListNode* child = database->GetFirstChild(); child; child = child->GetNextSibling())
            before << QString::fromUtf8(child->GetLabel());
        QVERIFY(Trigger(CommandId::kSelectNotes));  // cancelled
        QVERIFY(answers.AllTaken());
        QStringList after;
        for (CTreeListNode* child = database->GetFirstChild(); child; child = child->GetNextSibling())
            after << QString::fromUtf8(child->GetLabel());
        QCOMPARE(after, before);
    }

    // ---- Open Note ----------------------------------------------------------------------

    void openNoteShowsItsControls() {
        OpenNoteDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QString("Open Note"));
        QCOMPARE(ControlTexts(dialog), (QStringList{"&ID:", "ID Type:", "&UNID", "&Note ID", "&Object ID", "He&x",
                                                    "&Decimal", "OK", "Cancel", "&Help"}));
        // The defaults are Note ID and hexadecimal.
        QVERIFY(dialog.TypeButton(OpenNoteIdType::kNoteId)->isChecked());
        QVERIFY(dialog.BaseButton(OpenNoteBase::kHex)->isChecked());
        QVERIFY(!dialog.Id()->whatsThis().isEmpty());
        QVERIFY(!dialog.TypeButton(OpenNoteIdType::kUnid)->whatsThis().isEmpty());
    }

    void openNoteOpensByEveryKindOfId() {
        // The note's IDs are read from the database through the core first, so every case below
        // has a known value to open and compare against.
        QVERIFY(SelectPath(List(), {"Local", "mail", "Ann Lee", "Documents"}));
        CTreeListNode* database = Selected()->GetParent();
        auto* context = dynamic_cast<DatabaseContext*>(database);
        // Documents is expanded so that its first document exists as a node.
        List().Expand(*Selected());
        auto* note = dynamic_cast<VNDocument*>(Selected()->GetFirstChild());
        QVERIFY(context && note);
        const corvel::NOTEID id = note->NoteId();
        corvel::ORIGINATORID oid{};
        corvel::TIMEDATE modified{};
        std::uint16_t noteClass = 0;
        // A return of 0 means success; the originator ID filled in here supplies the parts of the
        // UNID text.
        QCOMPARE(corvel::GetNoteInfoById(context->DatabaseHandle(), id, &oid, &modified, &noteClass), 0);
        const std::uint32_t objectId = AttachmentObjectId(*Selected());
        QVERIFY(objectId != 0);

        struct Case {
            QString text;
            OpenNoteIdType type;
            OpenNoteBase base;
            std::uint32_t id;  // the note's or the object's
        };
        // The UNID is 32 hex digits, written from the File part and then the Note part, each with
        // its high word first. The note ID is given twice, as "NT" plus eight upper-case hex
        // digits and as plain decimal, and the object ID is given with "0x".
        const Case cases[] = {
            {QString::asprintf("%08x%08x%08x%08x", oid.File.Innards[1], oid.File.Innards[0], oid.Note.Innards[1],
                               oid.Note.Innards[0]),
             OpenNoteIdType::kUnid, OpenNoteBase::kHex, id},
            {QString::asprintf("NT%08X", id), OpenNoteIdType::kNoteId, OpenNoteBase::kHex, id},
            {QString::number(id), OpenNoteIdType::kNoteId, OpenNoteBase::kDecimal, id},
            {QString::asprintf("0x%x", objectId), OpenNoteIdType::kObjectId, OpenNoteBase::kHex, objectId},
        };
        for (const Case& c : cases) {
            // The database is selected again in every round, because the previous round left the
            // opened node selected.
            List().SelectNode(*database);
            DialogAnswers<OpenNoteDialog> answers({[&c](OpenNoteDialog& dialog) {
                dialog.Id()->setText(c.text);
                dialog.TypeButton(c.type)->click();
                dialog.BaseButton(c.base)->click();
                dialog.OkButton()->click();
            }});
            QVERIFY2(Trigger(CommandId::kOpenNote), qPrintable(c.text));
            QVERIFY(answers.AllTaken());
            CTreeListNode* opened = Selected();
            // Whatever kind of ID was used, the opened node is placed directly under the database,
            // not under Documents.
            QCOMPARE(opened->GetParent(), database);
            if (c.type == OpenNoteIdType::kObjectId) {
                auto* object = dynamic_cast<VNObject*>(opened);
                QVERIFY2(object && object->ObjectId() == c.id, qPrintable(c.text));
            } else {
                auto* document = dynamic_cast<VNDocument*>(opened);
                QVERIFY2(document && document->NoteId() == c.id, qPrintable(c.text));
                // The document opened by ID carries the same label as the one found by browsing.
                QCOMPARE(QString::fromUtf8(opened->GetLabel()), QString::fromUtf8(note->GetLabel()));
            }
        }
        QVERIFY(run.host->messages.empty());
    }

    void badIdsAreAnsweredInPlace() {
        CTreeListNode* database = Discussion();
        QVERIFY(database);
        struct Case {
            QString text;
            OpenNoteIdType type;
            OpenNoteBase base;
            const char* message;
        };
        // Length is checked first: 31 characters, or the decimal base, for a UNID both give the
        // length message, and a "g" at the right length gives the parse message. For note and
        // object IDs, a hex letter in decimal, empty text and a nine-digit hex value all give
        // "Cannot parse note ID".
        const std::vector<Case> cases = {
            {QString(31, '1'), OpenNoteIdType::kUnid, OpenNoteBase::kHex, "UNIDs must be 32 hex characters"},
            {QString(32, '1'), OpenNoteIdType::kUnid, OpenNoteBase::kDecimal, "UNIDs must be 32 hex characters"},
            {QString(31, '1') + "g", OpenNoteIdType::kUnid, OpenNoteBase::kHex, "Cannot parse UNID"},
            {"12ab", OpenNoteIdType::kNoteId, OpenNoteBase::kDecimal, "Cannot parse note ID"},
            {"", OpenNoteIdType::kObjectId, OpenNoteBase::kHex, "Cannot parse note ID"},
            {"1ffffffff", OpenNoteIdType::kNoteId, OpenNoteBase::kHex, "Cannot parse note ID"},
        };
        std::deque<std::function<void(OpenNoteDialog&)>> steps;
        for (const Case& c : cases) {
            // c refers into cases, which lives until the slot ends and so outlives every step
            // taken during the trigger.
            steps.push_back([&c](OpenNoteDialog& dialog) {
                dialog.Id()->setText(c.text);
                dialog.TypeButton(c.type)->click();
                dialog.BaseButton(c.base)->click();
                // After each bad ID the message is shown and the dialog stays up, so the next tick
                // hands the same dialog the next step.
                dialog.accept();
            });
        }
        // The last step closes the dialog; without it, the timer's own reject would set leftOpen_
        // and make AllTaken fail.
        steps.push_back([](OpenNoteDialog& dialog) { dialog.reject(); });
        DialogAnswers<OpenNoteDialog> answers(std::move(steps));
        QVERIFY(Trigger(CommandId::kOpenNote));
        QVERIFY(answers.AllTaken());  // every bad ID left the dialog open
        std::vector<std::string> expected;
        for (const Case& c : cases) expected.push_back(std::string("Error: ") + c.message);
        QCOMPARE(run.host->messages, expected);
        // No bad ID opened anything, so the selection is still the database.
        QCOMPARE(Selected(), database);
    }

    // ---- Dump To File -------------------------------------------------------------------

    void dumpWritesWhatTheCoreDumpWrites() {
        QVERIFY(SelectPath(List(), {"Local", "Acme Discussion", "Database Information"}));
        CTreeListNode* node = Selected();
        // The node is unexpanded, so its children exist only once they are read, which including
        // collapsed data makes the dump do.
        QVERIFY(!node->GetFirstChild());
        QTemporaryDir folder;
        const QString path = folder.path() + "/dump.txt";
        DialogAnswers<DumpDialog> answers({[&path](DumpDialog& dialog) {
            // A failed QVERIFY inside this timer callback would only return from the lambda, so
            // qFatal is used to stop the run. OK must start disabled, with a file field of at most
            // 250 characters.
            if (dialog.OkButton()->isEnabled() || dialog.File()->maxLength() != 250)
                qFatal("the file field is not as it should be");
            dialog.File()->setText(path);
            dialog.IncludeCollapsed()->setChecked(true);
            dialog.OkButton()->click();
        }});
        QVERIFY(Trigger(CommandId::kDumpToFile));
        QVERIFY(answers.AllTaken());
        QVERIFY(!node->GetFirstChild());  // expanded for the dump only

        std::ostringstream expected;
        // The core's dump of the same node, with the window document's info options, is the
        // byte-for-byte reference for the file.
        QCOMPARE(DumpSubtree(*node, expected, true, &run.window->Document().InfoOptions()), DumpResult::kCompleted);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QCOMPARE(written, QByteArray::fromStdString(expected.str()));
        QVERIFY(written.contains("(item-def-table"));  // the collapsed children are in it
        QVERIFY(run.host->messages.empty());
    }

    // A folder given as the file is refused with one message, and the dialog comes back still
    // holding that text. The folder must be left in place and empty.
    void dumpAsksAgainForAFileThatMayNotBeWritten() {
        QVERIFY(SelectPath(List(), {"Local"}));
        QTemporaryDir folder;
        bool askedAgain = false;
        DialogAnswers<DumpDialog> answers({
            [&folder](DumpDialog& dialog) {
                dialog.File()->setText(folder.path());
                dialog.OkButton()->click();
            },
            [&askedAgain, &folder](DumpDialog& dialog) {
                // The dialog that reappears must keep what the user typed.
                askedAgain = dialog.File()->text() == folder.path();
                dialog.reject();
            },
        });
        QVERIFY(Trigger(CommandId::kDumpToFile));
        QVERIFY(askedAgain && answers.AllTaken());
        QCOMPARE(run.host->messages.size(), std::size_t{1});
        QVERIFY(QFileInfo(folder.path()).isDir());
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // ---- Extract File -------------------------------------------------------------------

    void extractAsksUnderItsTitleWithTheFilesNameAndCancelDoesNothing() {
        // Walks down to the $FILE item of a document in the mail database.
        QVERIFY(SelectPath(List(), {"Local", "mail", "Ann Lee", "Documents", "Kick-off", "$FILE"}));
        auto* item = dynamic_cast<VNItemObject*>(Selected());
        QVERIFY(item);
        // AttachmentFileName gives the name the chooser is expected to propose.
        const QString name = QString::fromStdString(AttachmentFileName(*item));
        QVERIFY(!name.isEmpty());
        QString title, proposed;
        DialogAnswers<QFileDialog> answers({[&title, &proposed](QFileDialog& dialog) {
            title = dialog.windowTitle();
            // value(0) gives an empty string when nothing is selected, instead of indexing out of
            // range.
            proposed = dialog.selectedFiles().value(0);
            dialog.reject();
        }});
        QVERIFY(Trigger(CommandId::kExtractFile));
        QVERIFY(answers.AllTaken());
        QCOMPARE(title, QString("Extract File"));
        QCOMPARE(QFileInfo(proposed).fileName(), name);
        QVERIFY(run.host->messages.empty());  // cancelling reports nothing
    }

    void aProposedNameNeverLeadsOutOfTheChoosersFolder_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("proposed");
        // Only the final path component survives: both "/" and "\\" count as separators, and ".."
        // on its own leaves an empty name.
        QTest::newRow("plain") << "report.txt" << "report.txt";
        QTest::newRow("a folder up") << "../evil.txt" << "evil.txt";
        QTest::newRow("backslashes") << "C:\\temp\\run.cmd" << "run.cmd";
        QTest::newRow("parent alone") << ".." << "";
    }
    void aProposedNameNeverLeadsOutOfTheChoosersFolder() {
        QFETCH(QString, stored);
        QFETCH(QString, proposed);
        // The marker values keep "chooser never shown" and "no name field" apart from a real empty
        // name, which the "parent alone" row expects.
        QString shown = "(not asked)", folder;
        DialogAnswers<QFileDialog> answers({[&shown, &folder](QFileDialog& dialog) {
            // The name field is looked up by its object name; when it is missing, a marker text is
            // recorded that fails the comparison.
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            shown = name ? name->text() : QString("(no name field)");
            folder = dialog.directory().absolutePath();
            dialog.reject();
        }});
        SaveFileRequest request{"Extract File", stored.toStdString(), {}};
        // The host is asked directly, bypassing the command, and a rejected chooser makes it
        // return false.
        QVERIFY(!run.host->AskSaveFile(request));
        QVERIFY(answers.AllTaken());
        QCOMPARE(shown, proposed);
        QCOMPARE(folder, QDir::currentPath());  // where the chooser starts without a name
    }

    // ---- Help ---------------------------------------------------------------------------

    void everyDialogHasItsHelpPage_data() {
        QTest::addColumn<std::uint32_t>("context");
        QTest::addColumn<QString>("title");
        QTest::newRow("Select Notes") << kHelpSelectNotesDialog << "The Select Notes dialog";
        QTest::newRow("Open Note") << kHelpOpenNoteDialog << "The Open Note dialog";
        QTest::newRow("Dump To File") << kHelpDumpDialog << "The Dump To File dialog";
        QTest::newRow("Find") << kHelpFindDialog << "The Find dialog";
        QTest::newRow("Open Database") << kHelpOpenDatabaseDialog << "The Open Database dialog";
        QTest::newRow("Extract File") << kHelpExtractFile << "Extracting a file attachment";
    }
    void everyDialogHasItsHelpPage() {
        QFETCH(std::uint32_t, context);
        QFETCH(QString, title);
        // Each page's text is expected to begin with its title.
        run.program->Help()->ShowContext(context);
        QVERIFY2(run.program->Help()->CurrentText().startsWith(title), qPrintable(run.program->Help()->CurrentText()));
    }

    // Five dialogs are built standalone, and each must answer F1 through a QShortcut with the
    // HelpContents key; three of them also have a Help button. Help is reset to the index before
    // each check, so a page left over from the previous dialog cannot pass.
    void helpButtonsAndF1OpenTheDialogsPages() {
        MapSettings settings;
        RecentSelections recent(settings);
        SelectNotesDialog selectNotes(CNoteSelection{}, recent, nullptr);
        OpenNoteDialog openNote(nullptr);
        FindDialog find(FindRequest{}, nullptr);
        DumpDialog dump(DumpRequest{}, nullptr);
        OpenDatabaseDialog openDatabase(nullptr);
        struct Case {
            QDialog* dialog;
            bool hasButton;
            const char* title;
        };
        const Case cases[] = {
            {&selectNotes, true, "The Select Notes dialog"}, {&openNote, true, "The Open Note dialog"},
            {&find, true, "The Find dialog"},                {&dump, false, "The Dump To File dialog"},
            {&openDatabase, false, "The Open Database dialog"},
        };
        for (const Case& c : cases) {
            QPushButton* help = nullptr;
            for (QPushButton* button : c.dialog->findChildren<QPushButton*>())
                if (button->text() == "&Help") help = button;
            // This checks both ways: dialogs listed without a button must have none.
            QCOMPARE(help != nullptr, c.hasButton);
            run.program->Help()->ShowIndex();
            if (help) {
                help->click();
                QVERIFY2(run.program->Help()->CurrentText().startsWith(c.title), c.title);
                run.program->Help()->ShowIndex();
            }
            auto* key = c.dialog->findChild<QShortcut*>();
            QVERIFY2(key && key->key() == QKeySequence(QKeySequence::HelpContents), c.title);
            // Emitting activated stands in for pressing F1, without the dialog being shown or
            // focused.
            emit key->activated();
            QVERIFY2(run.program->Help()->CurrentText().startsWith(c.title), c.title);
        }
    }
};

}  // namespace delvane::ui::testing

// QTEST_MAIN creates the QApplication that the program started in init runs in.
QTEST_MAIN(delvane::ui::testing::NoteDialogsTest)
#include "test_note_dialogs.moc"
