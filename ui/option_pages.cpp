/*
 * Builds the pages of the Options dialog, each an OptionsPage that copies its part of a
 * WindowOptions into controls when constructed and writes the controls back in Store. Three pages
 * are columns of check boxes driven by the CheckOption tables, two are radio-button choices made
 * by MakeChoices, the notes page adds a title formula that Leave must compile, and the open flags
 * page is a multi-selection list of flag symbols. MakeOptionsPage picks the class for an
 * OptionPage value and passes the same options to each.
 */
#include "ui/option_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <span>
#include <vector>

#include "base/message_format.h"
#include "context/report_status.h"
#include "ui/qt_texts.h"

namespace delvane::ui {
namespace {

// ---- Check boxes ---------------------------------------------------------------------------

// One check box and the option it stands for: a note option or an info
// option. A check box may be enabled only while another one of its page is
// checked (or not checked).
struct CheckOption {
    StringId text;
    // In every table row exactly one of note and info is set; IsSet and Set use note whenever it
    // is non-null and fall back to info otherwise.
    bool NoteOptions::*note = nullptr;
    // Info options are integers, read as on when nonzero.
    std::int32_t CInfoOptions::*info = nullptr;
    // An index into the same table, so a row can depend only on a row of its own page; -1 leaves
    // the box always enabled.
    int enabledBy = -1;  // the row whose state enables this one
    // Chooses which state of the enabledBy box enables this one: true for checked, false for
    // unchecked.
    bool enabledWhenChecked = true;
};

constexpr CheckOption kItemChecks[] = {
    {kStrOptionIncludeValue, &NoteOptions::includeItemValue},
    {kStrOptionSortItems, &NoteOptions::sortItems},
    {kStrOptionShowItemMod, &NoteOptions::showItemMod},
};
// The spare bytes row names row 2, show uninterpreted, so it is enabled only while that box is
// checked.
constexpr CheckOption kInfoPaneChecks[] = {
    {kStrOptionShowComments, nullptr, &CInfoOptions::showComments},
    {kStrOptionShowSymbols, nullptr, &CInfoOptions::showSymbols},
    {kStrOptionShowUninterpreted, nullptr, &CInfoOptions::showUninterpreted},
    // Spare bytes are hexadecimal dumps: nothing shows them without those.
    {kStrOptionShowSpareBytes, nullptr, &CInfoOptions::showSpareBytes, 2, true},
};
// The high-bit row names row 3, strings as hex, with enabledWhenChecked false, so it is greyed out
// while hex display is on.
constexpr CheckOption kStringChecks[] = {
    {kStrOptionShowEmptyStrings, nullptr, &CInfoOptions::showEmptyStrings},
    {kStrOptionConvertFromVarset, nullptr, &CInfoOptions::showConvertFromVarset},
    // Strings shown in hexadecimal have no characters to show as they are.
    {kStrOptionDisplayHighBit, nullptr, &CInfoOptions::showDisplayHighBit, 3, false},
    {kStrOptionStringsAsHex, nullptr, &CInfoOptions::showStringsAsHex},
};

// For an info option any nonzero value counts as set.
bool IsSet(const WindowOptions& options, const CheckOption& check) {
    return check.note ? options.notes.*check.note : options.info.*check.info != 0;
}

void Set(WindowOptions& options, const CheckOption& check, bool on) {
    if (check.note) {
        options.notes.*check.note = on;
    } else if ((options.info.*check.info != 0) != on) {
        options.info.*check.info = on ? 1 : 0;
    }
}

class CheckPage : public OptionsPage {
public:
    // checks_ keeps only a view of the table, so the table must outlive the page; the constexpr
    // tables here have static storage.
    CheckPage(std::span<const CheckOption> checks, const WindowOptions& options, QWidget* parent)
        : OptionsPage(parent), checks_(checks) {
        auto* layout = new QVBoxLayout(this);
        for (const CheckOption& check : checks_) {
            auto* box = new QCheckBox(Text(check.text), this);
            box->setChecked(IsSet(options, check));
            layout->addWidget(box);
            boxes_.push_back(box);
        }
        layout->addStretch(1);
        // The toggled signals are connected only after every box has its initial state, and
        // UpdateEnabled then runs once to grey out boxes according to that state.
        for (QCheckBox* box : boxes_) connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
        UpdateEnabled();
    }
    void Store(WindowOptions& options) const override {
        // Every row is written, a disabled box included, with the state it shows; boxes_[i]
        // belongs to checks_[i] because the constructor pushed the boxes in table order.
        for (std::size_t i = 0; i < checks_.size(); ++i) Set(options, checks_[i], boxes_[i]->isChecked());
    }

private:
    // Recomputes each dependent box from the box it names; boxes without enabledBy are never
    // touched here.
    void UpdateEnabled() {
        for (std::size_t i = 0; i < checks_.size(); ++i) {
            const CheckOption& check = checks_[i];
            if (check.enabledBy < 0) continue;
            const bool checked = boxes_[static_cast<std::size_t>(check.enabledBy)]->isChecked();
            boxes_[i]->setEnabled(checked == check.enabledWhenChecked);
        }
    }

    std::span<const CheckOption> checks_;
    std::vector<QCheckBox*> boxes_;
};

// ---- Radio buttons -------------------------------------------------------------------------

// Radio buttons of `owner` with the ids 0, 1, ... in one group; a value
// out of range checks none of them.
QButtonGroup* MakeChoices(std::span<const StringId> texts, int chosen, QWidget* owner) {
    auto* group = new QButtonGroup(owner);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(Text(texts[i]), owner);
        // Only the button whose index equals chosen starts checked; with chosen -1 or past the
        // end, nothing starts checked.
        button->setChecked(static_cast<int>(i) == chosen);
        group->addButton(button, static_cast<int>(i));
    }
    return group;
}

// A column of the group's buttons.
QVBoxLayout* ChoiceColumn(const QButtonGroup& group) {
    // The layout has no parent yet: the caller installs or adds it, and the buttons keep the owner
    // given to MakeChoices as their parent.
    auto* column = new QVBoxLayout;
    for (QAbstractButton* button : group.buttons()) column->addWidget(button);
    return column;
}

constexpr StringId kDatabaseTitleChoices[] = {kStrOptionTitle, kStrOptionFileName, kStrOptionTemplateName};
constexpr StringId kDateChoices[] = {kStrOptionZoneIfNotLocal, kStrOptionZoneAlways, kStrOptionDatesInGmt};

class DatabasesPage : public OptionsPage {
public:
    DatabasesPage(const WindowOptions& options, QWidget* parent) : OptionsPage(parent) {
        auto* layout = new QVBoxLayout(this);
        auto* text = new QGroupBox(Text(kStrGroupText), this);
        // The radio buttons and their group are children of the group box, which places them in
        // one column.
        choices_ = MakeChoices(kDatabaseTitleChoices, options.databaseTitle, text);
        text->setLayout(ChoiceColumn(*choices_));
        layout->addWidget(text);
        layout->addStretch(1);
    }
    void Store(WindowOptions& options) const override {
        // checkedId is -1 when no button is checked, for example when databaseTitle was out of
        // range, and the stored title is then kept.
        const int chosen = choices_->checkedId();
        if (chosen >= 0) options.databaseTitle = static_cast<DatabaseTitleType>(chosen);
    }

private:
    QButtonGroup* choices_;
};

class DatesPage : public OptionsPage {
public:
    DatesPage(const WindowOptions& options, QWidget* parent) : OptionsPage(parent) {
        auto* layout = new QVBoxLayout(this);
        // The date choices sit straight on the page, without a group box.
        choices_ = MakeChoices(kDateChoices, options.info.showDateOption, this);
        layout->addLayout(ChoiceColumn(*choices_));
        layout->addStretch(1);
    }
    void Store(WindowOptions& options) const override {
        const int chosen = choices_->checkedId();
        if (chosen >= 0) options.info.showDateOption = chosen;
    }

private:
    QButtonGroup* choices_;
};

// ---- Notes ---------------------------------------------------------------------------------

constexpr StringId kLabelChoices[] = {kStrOptionSimple, kStrOptionFormula};

// The note labels: simple (from the note ID, the default mark and the
// title) or by a title formula, which must compile before the page is left.
class NotesPage : public OptionsPage {
public:
    // compiled_ starts as the stored compiled formula, so Store hands it back unchanged when Leave
    // never runs for this page.
    NotesPage(const WindowOptions& options, QWidget* parent)
        : OptionsPage(parent), compiled_(options.notes.compiledFormula) {
        // Created in their tab order; the grid places them.
        auto* text = new QGroupBox(Text(kStrGroupText), this);
        // Button 0 is the simple label and button 1 the formula, matching titleType values 0 and
        // 1.
        labelKind_ = MakeChoices(kLabelChoices, options.notes.titleType, text);
        noteId_ = Check(kStrOptionNoteId, options.notes.noteId, text);
        isDefault_ = Check(kStrOptionIsDefault, options.notes.isDefault, text);
        title_ = Check(kStrOptionTitle, options.notes.title, text);
        formula_ = new QLineEdit(FromUtf8(options.notes.formula), text);
        formulaDesign_ = Check(kStrOptionFormulaDesign, options.notes.formulaDesign, text);
        // Row 0 holds the simple choice with its three boxes, row 1 the formula choice with the
        // text field, and row 2 the formula design box under the field.
        auto* grid = new QGridLayout(text);
        grid->addWidget(labelKind_->button(0), 0, 0);
        auto* simple = new QHBoxLayout;
        for (QCheckBox* box : {noteId_, isDefault_, title_}) simple->addWidget(box);
        simple->addStretch(1);
        grid->addLayout(simple, 0, 1);
        grid->addWidget(labelKind_->button(1), 1, 0);
        grid->addWidget(formula_, 1, 1);
        grid->addWidget(formulaDesign_, 2, 1);

        auto* misc = new QGroupBox(Text(kStrGroupMiscellaneous), this);
        countNotes_ = Check(kStrOptionCountNotes, options.notes.countNotes, misc);
        (new QVBoxLayout(misc))->addWidget(countNotes_);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(text);
        layout->addWidget(misc);
        layout->addStretch(1);
    }

    // An empty field passes and leaves no compiled formula.
    bool Leave() override {
        const std::string source = formula_->text().toStdString();
        std::unique_ptr<CompiledFormula> compiled;
        if (!source.empty()) {
            // A nonzero status means the compile failed: the error is reported, focus goes to the
            // field, the page stays, and compiled_ keeps its previous value.
            if (corvel::STATUS status = CompiledFormula::Compile(source, &compiled)) {
                ReportStatus(status, RuntimeMessage{CompileFailureMessage(status)});
                formula_->setFocus();
                return false;
            }
        }
        // Only a successful compile or an empty field replaces compiled_; the unique_ptr becomes
        // the shared pointer.
        compiled_ = std::move(compiled);
        return true;
    }

    void Store(WindowOptions& options) const override {
        NoteOptions& notes = options.notes;
        // titleType is kept when neither radio button is checked.
        if (labelKind_->checkedId() >= 0) notes.titleType = labelKind_->checkedId();
        notes.noteId = noteId_->isChecked();
        notes.isDefault = isDefault_->isChecked();
        notes.title = title_->isChecked();
        notes.formula = formula_->text().toStdString();
        // compiled_ comes from the last successful Leave or is the starting value, while formula
        // gets the field's text as it stands.
        notes.compiledFormula = compiled_;
        notes.formulaDesign = formulaDesign_->isChecked();
        notes.countNotes = countNotes_->isChecked();
    }

private:
    static QCheckBox* Check(StringId text, bool checked, QWidget* parent) {
        auto* box = new QCheckBox(Text(text), parent);
        box->setChecked(checked);
        return box;
    }

    std::shared_ptr<const CompiledFormula> compiled_;
    QButtonGroup* labelKind_;
    QCheckBox* noteId_;
    QCheckBox* isDefault_;
    QCheckBox* title_;
    QLineEdit* formula_;
    QCheckBox* formulaDesign_;
    QCheckBox* countNotes_;
};

// ---- Open flags ----------------------------------------------------------------------------

class OpenFlagsPage : public OptionsPage {
public:
    OpenFlagsPage(const WindowOptions& options, QWidget* parent) : OptionsPage(parent) {
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(Text(kStrOptionOpenFlags), this);
        flags_ = new QListWidget(this);
        flags_->setSelectionMode(QAbstractItemView::MultiSelection);
        label->setBuddy(flags_);
        // One item per flag symbol, in the order OpenFlagSymbols returns them; Store maps items
        // back to symbols by that same index.
        for (const SymbolEntry& flag : OpenFlagSymbols()) {
            auto* item = new QListWidgetItem(QString::fromUtf8(flag.name), flags_);
            // An item starts selected only when every bit of its value is set, so a multi-bit
            // value with one bit clear shows unselected.
            item->setSelected((options.notes.openFlags & flag.value) == flag.value);
        }
        layout->addWidget(label);
        layout->addWidget(flags_, 1);
    }
    void Store(WindowOptions& options) const override {
        // Bits the list does not name stay as they are.
        std::uint32_t flags = options.notes.openFlags;
        const std::span<const SymbolEntry> symbols = OpenFlagSymbols();
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            const bool on = flags_->item(static_cast<int>(i))->isSelected();
            // Selecting sets every bit of the symbol and deselecting clears every bit: with
            // openFlags 0x5 and an unselected symbol of value 0x4, the result is 0x1.
            flags = on ? flags | symbols[i].value : flags & ~symbols[i].value;
        }
        options.notes.openFlags = flags;
    }

private:
    QListWidget* flags_;
};

}  // namespace

// A value outside the listed cases gives nullptr.
OptionsPage* MakeOptionsPage(OptionPage page, const WindowOptions& options, QWidget* parent) {
    switch (page) {
    case OptionPage::kDatabases: return new DatabasesPage(options, parent);
    case OptionPage::kNotes: return new NotesPage(options, parent);
    case OptionPage::kOpenFlags: return new OpenFlagsPage(options, parent);
    case OptionPage::kItems: return new CheckPage(kItemChecks, options, parent);
    case OptionPage::kInfoPane: return new CheckPage(kInfoPaneChecks, options, parent);
    case OptionPage::kStrings: return new CheckPage(kStringChecks, options, parent);
    case OptionPage::kDates: return new DatesPage(options, parent);
    }
    return nullptr;
}

}  // namespace delvane::ui
