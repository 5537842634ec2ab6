// The Options dialog: its page tree, the pages' controls, moving between
// pages (the remembered page, Ctrl+Page Up/Down, a page that will not be
// left), and what OK and Cancel do to the window's views.
#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

#include "desktop_fixture.h"
#include "ui/help_window.h"
#include "ui/info_pane_view.h"
#include "ui/option_pages.h"
#include "ui/options_dialog.h"

namespace delvane::ui::testing {
namespace {

// The texts of a widget's labels, group boxes and buttons, in creation order.
QStringList ControlTexts(QWidget& widget) {
    QStringList texts;
    for (QWidget* child : widget.findChildren<QWidget*>()) {
        // findChildren walks every descendant, so texts from nested group boxes and pages come in
        // too; a group box's title is taken once, since QGroupBox is not a QAbstractButton.
        if (auto* label = qobject_cast<QLabel*>(child)) texts << label->text();
        if (auto* group = qobject_cast<QGroupBox*>(child)) texts << group->title();
        if (auto* button = qobject_cast<QAbstractButton*>(child)) texts << button->text();
    }
    return texts;
}

// The match is on the full text, mnemonic ampersand included, so "&Help" finds the Help button but
// "Help" would not; the first matching button wins.
QAbstractButton* Button(QWidget& widget, const QString& text) {
    for (QAbstractButton* button : widget.findChildren<QAbstractButton*>())
        if (button->text() == text) return button;
    // qFatal ends the whole run rather than failing one test, which is also why no return follows.
    qFatal("no button \"%s\"", qPrintable(text));
}

QTreeWidgetItem* Row(OptionsDialog& dialog, const QString& label) {
    // MatchRecursive lets child rows such as "Dates" under Info Pane be found; requiring exactly
    // one hit makes a duplicated label fail as loudly as a missing one.
    const QList<QTreeWidgetItem*> found = dialog.PageList()->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.size() != 1) qFatal("no page row \"%s\"", qPrintable(label));
    return found.front();
}

OptionsPage& PageOf(OptionsDialog& dialog, OptionPage page) {
    OptionsPage* widget = dialog.Page(page);
    // A null page means the dialog has no widget for that enum value; the run stops rather than
    // dereferencing it.
    if (!widget) qFatal("no page %d", static_cast<int>(page));
    return *widget;
}

// Goes to the page, as a click on its row would; a page's controls take
// clicks only while it is the current one.
OptionsPage& Visit(OptionsDialog& dialog, OptionPage page) {
    // Rows are made current in tree order from the top until the wanted page is current, so every
    // page before it is entered and left on the way; a page that refuses to be left stalls the
    // walk, which the check below reports.
    for (QTreeWidgetItemIterator it(dialog.PageList()); *it && dialog.CurrentPage() != page; ++it)
        dialog.PageList()->setCurrentItem(*it);
    if (dialog.CurrentPage() != page) qFatal("page %d cannot be visited", static_cast<int>(page));
    return PageOf(dialog, page);
}

bool Activate(QWidget& widget) {
    // As the fixture does for the frame: the offscreen platform leaves the
    // widgets' active window where it was.
    QApplication::setActiveWindow(&widget);
    // Returns false if the widget does not become active within qWaitForWindowActive's timeout.
    return QTest::qWaitForWindowActive(&widget);
}

}  // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT

    RunningProgram<RecordingQtHost> run;

    // Opens the dialog with Data > Options... and answers it through `answer`.
    void RunOptions(std::function<void(OptionsDialog&)> answer) {
        // The zero-delay timer is armed before the action is triggered and fires from the event
        // loop that runs while the dialog is open, so the answer finds the dialog as the active
        // modal widget.
        QTimer::singleShot(0, [answer = std::move(answer)] {
            auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
            if (!dialog) qFatal("the Options dialog did not open");
            if (!Activate(*dialog)) qFatal("the Options dialog is not active");
            answer(*dialog);
            // An answer that neither accepts nor rejects would leave the modal dialog waiting, so
            // the run stops here instead.
            if (dialog->isVisible()) qFatal("the answer left the Options dialog open");
        });
        run.Frame().OptionsAction()->trigger();
    }
    QString InfoText() {
        // The pane is read row by row through its accessible text and joined with newlines, giving
        // one string that can be compared before and after or searched for a fragment.
        QStringList lines;
        InfoPaneView& info = run.window->Info();
        for (int row = 0; row < info.AccessibleRowCount(); ++row) lines << info.AccessibleRowText(row);
        return lines.join('\n');
    }
    QString SelectedLabel() { return QString::fromUtf8(run.window->Selected()->GetLabel()); }

private slots:
    void init() { QVERIFY(run.Start()); }
    void cleanup() { run.Stop(); }

    void pageListIsATreeOfThePageTitles() {
        // Default options, no remembered page and no parent: the dialog falls back to the first
        // page.
        OptionsDialog dialog(WindowOptions{}, std::nullopt, nullptr);
        QCOMPARE(dialog.windowTitle(), QString("View Options"));
        QTreeWidget& list = *dialog.PageList();
        QStringList shape;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = list.topLevelItem(i);
            QStringList children;
            for (int j = 0; j < top->childCount(); ++j) children << top->child(j)->text(0);
            // A top-level row with children reads like "Notes [Open Flags]"; one without reads as
            // its bare title.
            shape << top->text(0) + (children.isEmpty() ? "" : " [" + children.join(", ") + "]");
        }
        QCOMPARE(shape, (QStringList{"Databases", "Notes [Open Flags]", "Items", "Info Pane [Strings, Dates]"}));
        // The first page shows, alone and enabled.
        QCOMPARE(dialog.CurrentPage(), OptionPage::kDatabases);
        QCOMPARE(list.currentItem()->text(0), QString("Databases"));
        dialog.show();
        // One top-level page, one page with children and one child page stand in for the rest:
        // only the current page may be visible and enabled.
        for (OptionPage page : {OptionPage::kDatabases, OptionPage::kNotes, OptionPage::kDates}) {
            const bool current = page == OptionPage::kDatabases;
            QCOMPARE(PageOf(dialog, page).isVisible(), current);
            QCOMPARE(PageOf(dialog, page).isEnabled(), current);
        }
        // The dialog's buttons come after every page control in creation order, so the last three
        // texts are OK, Cancel and Help.
        QCOMPARE(ControlTexts(dialog).mid(ControlTexts(dialog).size() - 3), (QStringList{"OK", "Cancel", "&Help"}));
    }

    void pagesShowTheirControlsInOrder() {
        struct Case {
            OptionPage page;
            QStringList texts;
        };
        const Case cases[] = {
            {OptionPage::kDatabases, {"Text", "&Title", "&File name", "Title / T&emplate name"}},
            {OptionPage::kNotes,
             {"Text", "&Simple:", "&Formula:", "&Note ID", "&Is-Default Flag", "&Title", "Use for &Design elements",
              "Miscellaneous", "&Count notes when opening databases"}},
            {OptionPage::kOpenFlags, {"&Flags to use when opening notes:"}},
            {OptionPage::kItems, {"&Include value in text", "&Sort by name", "Show &modification times"}},
            {OptionPage::kInfoPane,
             {"Show &comments", "Show sy&mbols", "Show &uninterpretable data", "Show &spare bytes"}},
            {OptionPage::kStrings,
             {"Show &empty strings", "Convert from &Varset", "Display non-&ASCII", "Display as &hex"}},
            {OptionPage::kDates, {"Show zone if &not local", "Always show time &zone", "Show dates in &GMT"}},
        };
        OptionsDialog dialog(WindowOptions{}, std::nullopt, nullptr);
        for (const Case& c : cases) QCOMPARE(ControlTexts(PageOf(dialog, c.page)), c.texts);
        // The Open Flags page holds a single QListWidget, one row per named flag, in this order;
        // row 0 is Summary and row 3 is NoObjects.
        auto* flags = PageOf(dialog, OptionPage::kOpenFlags).findChild<QListWidget*>();
        QStringList names;
        for (int i = 0; i < flags->count(); ++i) names << flags->item(i)->text();
        QCOMPARE(names,
                 (QStringList{"Summary", "NoVerifyDefault", "Expand", "NoObjects", "Share", "Canonical", "MarkRead",
                              "Abstract", "ResponseIdTable", "WithFolders", "RawRfc822Text", "RawMimePart"}));
        // MultiSelection lets setSelected add or drop one row without clearing the others, as the
        // next test relies on.
        QCOMPARE(flags->selectionMode(), QAbstractItemView::MultiSelection);
    }

    // Each page shows the window's values and hands back what it shows.
    void pagesShowAndStoreTheirOptions() {
        WindowOptions options;
        options.databaseTitle = kDatabaseTemplateName;
        options.notes.titleType = 1;
        options.notes.noteId = true;
        options.notes.formula = "Subject";
        // With 0x8 shown as NoObjects and 0x1000 as ResponseIdTable, the top bit has no row and
        // must survive the round trip untouched.
        options.notes.openFlags = 0x8 | 0x1000 | 0x80000000u;  // the top bit has no name: it stays
        options.notes.showItemMod = true;
        options.info.showSymbols = 0;
        options.info.showDateOption = kDateInGmt;
        OptionsDialog dialog(options, std::nullopt, nullptr);
        QVERIFY(Button(PageOf(dialog, OptionPage::kDatabases), "Title / T&emplate name")->isChecked());
        QVERIFY(Button(PageOf(dialog, OptionPage::kNotes), "&Formula:")->isChecked());
        QVERIFY(Button(PageOf(dialog, OptionPage::kNotes), "&Note ID")->isChecked());
        QCOMPARE(PageOf(dialog, OptionPage::kNotes).findChild<QLineEdit*>()->text(), QString("Subject"));
        QVERIFY(Button(PageOf(dialog, OptionPage::kItems), "Show &modification times")->isChecked());
        QVERIFY(!Button(PageOf(dialog, OptionPage::kInfoPane), "Show sy&mbols")->isChecked());
        QVERIFY(Button(PageOf(dialog, OptionPage::kDates), "Show dates in &GMT")->isChecked());
        auto* flags = PageOf(dialog, OptionPage::kOpenFlags).findChild<QListWidget*>();
        QStringList selected;
        for (QListWidgetItem* item : flags->selectedItems()) selected << item->text();
        // Selected items follow list order, not the order of the bits.
        QCOMPARE(selected, (QStringList{"NoObjects", "ResponseIdTable"}));

        // Selection in the list is changed directly, without visiting the page; only the clicks
        // below need the page to be current.
        flags->item(0)->setSelected(true);   // Summary
        flags->item(3)->setSelected(false);  // NoObjects
        Button(Visit(dialog, OptionPage::kDatabases), "&File name")->click();
        Button(Visit(dialog, OptionPage::kNotes), "&Simple:")->click();
        Button(Visit(dialog, OptionPage::kDates), "Always show time &zone")->click();
        Button(Visit(dialog, OptionPage::kStrings), "Display as &hex")->click();
        // Dropping NoObjects and adding Summary turns 0x8 | 0x1000 | 0x80000000 into 0x1 | 0x1000
        // | 0x80000000, as checked below.
        dialog.accept();
        const WindowOptions& taken = dialog.Options();
        QCOMPARE(taken.databaseTitle, kDatabaseFileName);
        QCOMPARE(taken.notes.titleType, 0);
        QCOMPARE(taken.notes.openFlags, 0x1u | 0x1000u | 0x80000000u);
        QCOMPARE(taken.info.showDateOption, static_cast<std::int32_t>(kDateZoneAlways));
        QCOMPARE(taken.info.showStringsAsHex, 1);
        // Untouched options keep the values the dialog was given.
        QCOMPARE(taken.info.showSymbols, 0);
        QVERIFY(taken.notes.compiledFormula);  // compiled when the dialog was left
    }

    void checkBoxesEnableTheirDependents() {
        struct Case {
            OptionPage page;
            const char* control;
            const char* dependent;
            bool enabledAtFirst;
        };
        const Case cases[] = {
            {OptionPage::kInfoPane, "Show &uninterpretable data", "Show &spare bytes", true},
            {OptionPage::kStrings, "Display as &hex", "Display non-&ASCII", true},
        };
        // isEnabledTo(&page) judges the dependent relative to its page, so the page's own enabled
        // state, which is off while another page is current, does not mask the result.
        OptionsDialog dialog(WindowOptions{}, std::nullopt, nullptr);
        for (const Case& c : cases) {
            OptionsPage& page = Visit(dialog, c.page);
            QAbstractButton* dependent = Button(page, c.dependent);
            QCOMPARE(dependent->isEnabledTo(&page), c.enabledAtFirst);
            // Each click flips the dependent, and a second click restores it, so the control
            // drives the dependent both ways.
            Button(page, c.control)->click();
            QCOMPARE(dependent->isEnabledTo(&page), !c.enabledAtFirst);
            Button(page, c.control)->click();
            QCOMPARE(dependent->isEnabledTo(&page), c.enabledAtFirst);
        }
    }

    void reopeningShowsThePageLastClosed() {
        // Each RunOptions opens a new dialog through the action; the page it starts on comes from
        // what the frame remembered when the previous one closed.
        RunOptions([](OptionsDialog& dialog) {
            QCOMPARE(dialog.CurrentPage(), OptionPage::kDatabases);
            dialog.PageList()->setCurrentItem(Row(dialog, "Dates"));
            // Cancel still records the page, as the next dialog opening on Dates shows.
            dialog.reject();
        });
        RunOptions([](OptionsDialog& dialog) {
            QCOMPARE(dialog.CurrentPage(), OptionPage::kDates);
            QCOMPARE(dialog.PageList()->currentItem()->text(0), QString("Dates"));
            QVERIFY(PageOf(dialog, OptionPage::kDates).isVisible());
            dialog.PageList()->setCurrentItem(Row(dialog, "Open Flags"));
            Button(dialog, "OK")->click();
        });
        RunOptions([](OptionsDialog& dialog) {
            QCOMPARE(dialog.CurrentPage(), OptionPage::kOpenFlags);
            dialog.reject();
        });
    }

    void ctrlPageKeysStepThroughThePagesAndWrap() {
        // Starts on Dates, the last row in tree order, so the first Ctrl+Page Down has to wrap.
        OptionsDialog dialog(WindowOptions{}, OptionPage::kDates, nullptr);
        dialog.show();
        QVERIFY(Activate(dialog));
        struct Case {
            Qt::Key key;
            OptionPage page;
        };
        // The steps follow the flattened tree: PageDown from Databases enters Notes and then its
        // child Open Flags; PageUp from Databases wraps to Dates, and one more goes back to its
        // sibling Strings.
        const Case cases[] = {
            {Qt::Key_PageDown, OptionPage::kDatabases},  // from the last page to the first
            {Qt::Key_PageDown, OptionPage::kNotes},     {Qt::Key_PageDown, OptionPage::kOpenFlags},  // into the subtree
            {Qt::Key_PageUp, OptionPage::kNotes},       {Qt::Key_PageUp, OptionPage::kDatabases},
            {Qt::Key_PageUp, OptionPage::kDates},  // from the first page to the last
            {Qt::Key_PageUp, OptionPage::kStrings},
        };
        for (const Case& c : cases) {
            // Whatever has the focus: the list or a control of the page.
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
            QTest::keyClick(focus, c.key, Qt::ControlModifier);
            QCOMPARE(dialog.CurrentPage(), c.page);
            QVERIFY(PageOf(dialog, c.page).isVisible() && PageOf(dialog, c.page).isEnabled());
            // Moving focus into the new page checks on the next step that the shortcut works from
            // a page control and not only from the tree.
            PageOf(dialog, c.page).findChild<QWidget*>()->setFocus();
        }
    }

    void aNotesPageWithAFormulaThatDoesNotCompileRefusesToBeLeft() {
        // The window's own options are used here, and the refusals are reported through the host,
        // whose message count is checked below.
        OptionsDialog dialog(run.window->Document().Options(), OptionPage::kNotes, nullptr);
        dialog.show();
        auto* formula = PageOf(dialog, OptionPage::kNotes).findChild<QLineEdit*>();
        // "Subject &" ends on an operator, so the formula fails to compile when the page is left.
        formula->setText("Subject &");
        dialog.PageList()->setCurrentItem(Row(dialog, "Items"));
        // Both the dialog's page and the tree's current row fall back to Notes, and one message is
        // sent.
        QCOMPARE(dialog.CurrentPage(), OptionPage::kNotes);
        QCOMPARE(dialog.PageList()->currentItem()->text(0), QString("Notes"));
        QVERIFY(PageOf(dialog, OptionPage::kNotes).isVisible());
        QCOMPARE(run.host->messages.size(), 1u);
        // OK leaves the page too: it refuses the same way.
        dialog.accept();
        QVERIFY(dialog.isVisible());
        // The dialog stays open with a Rejected result, and a second message is sent.
        QCOMPARE(dialog.result(), static_cast<int>(QDialog::Rejected));
        QCOMPARE(run.host->messages.size(), 2u);

        formula->setText("Subject & \"!\"");
        dialog.PageList()->setCurrentItem(Row(dialog, "Items"));
        // Once the formula compiles the page can be left, and accepting from Items sends no
        // further message.
        QCOMPARE(dialog.CurrentPage(), OptionPage::kItems);
        dialog.accept();
        QCOMPARE(dialog.result(), static_cast<int>(QDialog::Accepted));
        QCOMPARE(run.host->messages.size(), 2u);
        QCOMPARE(QString::fromStdString(dialog.Options().notes.formula), QString("Subject & \"!\""));
        QVERIFY(dialog.Options().notes.compiledFormula);
    }

    void cancelAppliesNothingAndSendsNoUpdate() {
        // Selecting a database and extending the info pane's selection to its end sets up a state
        // that any rebuild of the pane would clear.
        QVERIFY(SelectPath(run.window->List(), {"Local", "Acme Discussion"}));
        InfoPaneView& info = run.window->Info();
        info.setFocus();
        QTest::keyClick(&info, Qt::Key_End, Qt::ShiftModifier);
        QVERIFY(info.HasSelection());
        const QString before = InfoText();
        RunOptions([](OptionsDialog& dialog) {
            Button(Visit(dialog, OptionPage::kInfoPane), "Show &comments")->click();
            Button(Visit(dialog, OptionPage::kDatabases), "&File name")->click();
            Button(dialog, "Cancel")->click();
        });
        // Comments start on and the title type starts as the database title, so the two clicks in
        // the dialog would have changed both had they been applied.
        QCOMPARE(run.window->Document().InfoOptions().showComments, 1);
        QCOMPARE(run.window->Document().GetDatabaseTitleType(), kDatabaseTitle);
        QCOMPARE(SelectedLabel(), QString("Acme Discussion"));
        // A rebuild would have taken the selection away.
        QVERIFY(info.HasSelection());
        QCOMPARE(InfoText(), before);
    }

    // A changed option shows at once: in the info pane or in the labels.
    void okTakesOverAChangeAndUpdatesTheViews() {
        struct Case {
            const char* name;
            std::initializer_list<const char*> path;
            OptionPage page;
            const char* control;
            bool inInfoPane;  // else in the selected node's label
            const char* text;
            bool shownAfter;
        };
        const Case cases[] = {
            {"modification times",
             {"Local", "Acme Discussion", "Documents", "Falcon", "Subject"},
             OptionPage::kItems,
             "Show &modification times",
             true,
             "modified-time",
             true},
            {"comments", {"Local", "Acme Discussion"}, OptionPage::kInfoPane, "Show &comments", true, "; ", false},
            {"item values",
             {"Local", "Acme Discussion", "Documents", "Falcon", "Subject"},
             OptionPage::kItems,
             "&Include value in text",
             false,
             "Subject  -  Falcon launch",
             true},
            {"note IDs",
             {"Local", "Acme Discussion", "Documents", "Falcon"},
             OptionPage::kNotes,
             "&Note ID",
             false,
             ": Falcon",
             true},
            {"database file names",
             {"Local", "Acme Discussion"},
             OptionPage::kDatabases,
             "&File name",
             false,
             "Acme Discussion",
             false},
        };
        // Every case restarts the program, so OK in one case cannot carry its option into the
        // next; after a recorded failure the remaining cases are skipped.
        for (const Case& c : cases) {
            if (QTest::currentTestFailed()) return;
            run.Stop();
            QVERIFY(run.Start());
            QVERIFY2(SelectPath(run.window->List(), c.path), c.name);
            // The text is looked for in the info pane or in the selected node's label, whichever
            // the case names.
            auto shown = [this, &c] { return (c.inInfoPane ? InfoText() : SelectedLabel()).contains(c.text); };
            // The fragment must start in the opposite state, so the check after OK proves the
            // click changed the view: comments start shown and "; " goes, file names replace the
            // "Acme Discussion" title.
            QVERIFY2(shown() != c.shownAfter, c.name);
            RunOptions([&c](OptionsDialog& dialog) {
                Button(Visit(dialog, c.page), c.control)->click();
                Button(dialog, "OK")->click();
            });
            // The failure message carries the selected label, the text most cases look at.
            QVERIFY2(shown() == c.shownAfter, qPrintable(QString(c.name) + ": " + SelectedLabel()));
        }
    }

    void optionsAreOfferedOnlyOverATreeWindow() {
        QAction* options = run.Frame().OptionsAction();
        QVERIFY(options->isEnabled());
        // Closing the window's parent, the tree window's container, leaves the frame with no tree
        // windows, which disables the action.
        run.window->parentWidget()->close();  // the only window
        QVERIFY(run.Frame().TreeWindows().empty());
        QVERIFY(!options->isEnabled());
        // run.window is reassigned so later steps and cleanup use the new window.
        run.window = run.Frame().NewWindow();
        QVERIFY(options->isEnabled());
    }

    void helpButtonOpensTheDialogsPage() {
        RunOptions([](OptionsDialog& dialog) {
            // The help window stays open after the dialog is rejected, and its text is checked
            // once RunOptions returns.
            Button(dialog, "&Help")->click();
            dialog.reject();
        });
        QVERIFY(run.program->Help()->isVisible());
        const QString text = run.program->Help()->CurrentText();
        // On failure only the first 300 characters of the help text are printed.
        QVERIFY2(text.contains("Options dialog") && text.contains("Open Flags"), qPrintable(text.left(300)));
    }
};

}  // namespace delvane::ui::testing

// QTEST_MAIN creates the application and runs each private slot in turn, with init and cleanup
// around each one; the moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(delvane::ui::testing::OptionsDialogTest)
#include "test_options_dialog.moc"
