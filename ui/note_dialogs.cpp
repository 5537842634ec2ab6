/*
 * Builds the Select Notes, Open Note and Dump To File dialogs from Qt widgets. Helpers in the
 * anonymous namespace make the OK, Cancel and Help buttons, attach "What's This" texts and lay the
 * buttons out right-aligned in a fixed order. AddHelpKey binds the help key to the same context
 * the Help button opens. Select Notes hands the controls' selection to AcceptNoteSelection and
 * stays open when that fails. Open Note reads its ID with ParseOpenNoteId and stays open on an
 * error. Dump To File offers OK only while its trimmed path is nonempty.
 */
#include "ui/note_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <initializer_list>

#include "base/status_text.h"
#include "context/report_status.h"
#include "ui/qt_texts.h"

namespace delvane::ui {
namespace {

// Maximum character counts for the line edits, and the spin box's upper bound; kMaxDumpPath also
// bounds any path picked in the file chooser.
constexpr int kMaxFormula = 9999;
constexpr int kMaxDateText = 20;
constexpr int kMaxLimit = 999999;
constexpr int kMaxDumpPath = 250;

// Nothing happens when CurrentHost gives no host.
void ShowHelpAt(std::uint32_t context) {
    if (Host* host = CurrentHost()) host->ShowHelp(context);
}

// Returns the widget it was given, so a control can be created, explained and stored in one
// expression.
template <class Widget>
Widget* Explained(Widget* widget, StringId whatsThis) {
    widget->setWhatsThis(Text(whatsThis));
    return widget;
}

// A row of push buttons in their fixed order, which the platform's button
// box would change.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
    // The leading stretch pushes the buttons to the right edge, in the order they are listed.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* button : buttons) row->addWidget(button);
    return row;
}

QPushButton* HelpButton(QDialog& dialog, std::uint32_t context) {
    auto* help = Explained(new QPushButton(MenuLabel(kStrHelpButton), &dialog), kStrWhatsHelp);
    // Without this, a focused Help button would take Enter away from the default OK button.
    help->setAutoDefault(false);
    // The context is captured by value; the dialog is the connection's context object, so the
    // connection goes away with the dialog.
    QObject::connect(help, &QPushButton::clicked, &dialog, [context] { ShowHelpAt(context); });
    return help;
}

QPushButton* CancelButton(QDialog& dialog) {
    auto* cancel = new QPushButton(Text(kStrCancel), &dialog);
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return cancel;
}

QPushButton* MakeOkButton(QDialog& dialog, StringId text) {
    auto* ok = new QPushButton(MenuLabel(text), &dialog);
    // Enter presses OK, which runs QDialog::accept, and so the overridden accept of each dialog
    // that has one.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    return ok;
}

}  // namespace

void AddHelpKey(QDialog& dialog, std::uint32_t context) {
    // The shortcut is owned by the dialog and uses the platform's standard help key sequence.
    auto* key = new QShortcut(QKeySequence::HelpContents, &dialog);
    QObject::connect(key, &QShortcut::activated, &dialog, [context] { ShowHelpAt(context); });
}

// ---- Select Notes ---------------------------------------------------------------------------

SelectNotesDialog::SelectNotesDialog(const CNoteSelection& selection, RecentSelections& recent, QWidget* parent)
    : QDialog(parent), recentList_(recent), entries_(recent.Entries()) {
    setWindowTitle(Text(kStrSelectNotesTitle));
    auto* grid = new QGridLayout;
    auto* recentLabel = new QLabel(MenuLabel(kStrRecentField), this);
    recent_ = Explained(new QComboBox(this), kStrWhatsRecent);
    // A long formula makes a long label: the list, not the dialog, grows.
    recent_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Forty characters is the minimum width; longer labels are shortened in the closed box rather
    // than widening the dialog.
    recent_->setMinimumContentsLength(40);
    // Combo index i corresponds to entries_[i], the copy taken at construction; the index handler
    // below depends on this.
    for (const CNoteSelection& entry : entries_) recent_->addItem(FromUtf8(entry.Label()));
    recentLabel->setBuddy(recent_);
    grid->addWidget(recentLabel, 0, 0);
    grid->addWidget(recent_, 0, 1, 1, 3);
    auto* formulaLabel = new QLabel(MenuLabel(kStrSelectionFormulaField), this);
    formula_ = Explained(new QLineEdit(this), kStrWhatsFormula);
    formula_->setMaxLength(kMaxFormula);
    formulaLabel->setBuddy(formula_);
    grid->addWidget(formulaLabel, 1, 0);
    grid->addWidget(formula_, 1, 1, 1, 3);
    onlyModified_ = Explained(new QCheckBox(MenuLabel(kStrOnlyModified), this), kStrWhatsOnlyModified);
    dateMode_ = Explained(new QComboBox(this), kStrWhatsDateMode);
    dateMode_->addItem(Text(kStrDateModeSince), kSinceDate);
    dateMode_->addItem(Text(kStrDateModeInTheLast), kSinceDuration);
    dateText_ = Explained(new QLineEdit(this), kStrWhatsDateText);
    dateText_->setMaxLength(kMaxDateText);
    grid->addWidget(onlyModified_, 2, 0);
    grid->addWidget(dateMode_, 2, 1);
    grid->addWidget(dateText_, 2, 2, 1, 2);
    limit_ = Explained(new QCheckBox(MenuLabel(kStrLimitTo), this), kStrWhatsLimit);
    limitCount_ = Explained(new QSpinBox(this), kStrWhatsLimitCount);
    limitCount_->setRange(1, kMaxLimit);
    grid->addWidget(limit_, 3, 0);
    grid->addWidget(limitCount_, 3, 1);
    grid->addWidget(new QLabel(Text(kStrIncludeField), this), 4, 0);
    documents_ = Explained(new QCheckBox(MenuLabel(kStrIncludeDocuments), this), kStrWhatsDocuments);
    designElements_ = Explained(new QCheckBox(MenuLabel(kStrIncludeDesign), this), kStrWhatsDesign);
    deletionStubs_ = Explained(new QCheckBox(MenuLabel(kStrIncludeStubs), this), kStrWhatsStubs);
    grid->addWidget(documents_, 4, 1);
    grid->addWidget(designElements_, 4, 2);
    grid->addWidget(deletionStubs_, 4, 3);
    ok_ = MakeOkButton(*this, kStrSelectNotesOk);
    QPushButton* cancel = CancelButton(*this);
    clear_ = Explained(new QPushButton(MenuLabel(kStrClearButton), this), kStrWhatsClear);
    clear_->setAutoDefault(false);
    QPushButton* help = HelpButton(*this, kHelpSelectNotesDialog);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({ok_, cancel, clear_, help}));
    AddHelpKey(*this, kHelpSelectNotesDialog);

    // The starting selection is loaded first.
    Load(selection);
    // The index is set before the handler is connected, so choosing item 0 here does not overwrite
    // the given selection with the newest recent entry. With no entries, -1 leaves the box blank.
    recent_->setCurrentIndex(entries_.empty() ? -1 : 0);
    connect(recent_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1, which Clear and an empty list produce, is ignored by this bounds check.
        if (index >= 0 && static_cast<std::size_t>(index) < entries_.size()) Load(entries_[index]);
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        // Loads a default-constructed selection; blanking the combo then fires the index handler
        // with -1, which does nothing.
        Load(CNoteSelection{});
        recent_->setCurrentIndex(-1);
    });
    // Every toggle recomputes the enabled states. Load's setChecked calls fire these handlers too,
    // and Load ends with one more UpdateEnabled.
    for (QCheckBox* box : {onlyModified_, limit_, documents_, designElements_, deletionStubs_})
        connect(box, &QCheckBox::toggled, this, &SelectNotesDialog::UpdateEnabled);
}

void SelectNotesDialog::Load(const CNoteSelection& selection) {
    formula_->setText(FromUtf8(selection.formula));
    onlyModified_->setChecked(selection.onlyModified);
    // Any date mode other than kSinceDate shows the second item, kSinceDuration.
    dateMode_->setCurrentIndex(selection.dateMode == kSinceDate ? 0 : 1);
    dateText_->setText(FromUtf8(selection.dateText));
    limit_->setChecked(selection.limit);
    // QSpinBox clamps to 1..kMaxLimit, so a stored count of 0 is shown as 1, and Selection then
    // returns 1.
    limitCount_->setValue(static_cast<int>(selection.limitCount));
    documents_->setChecked(selection.documents);
    designElements_->setChecked(selection.designElements);
    deletionStubs_->setChecked(selection.deletionStubs);
    UpdateEnabled();
}

void SelectNotesDialog::UpdateEnabled() {
    dateMode_->setEnabled(onlyModified_->isChecked());
    dateText_->setEnabled(onlyModified_->isChecked());
    limitCount_->setEnabled(limit_->isChecked());
    // OK needs at least one included kind: with documents, design elements and deletion stubs all
    // unchecked it is disabled.
    ok_->setEnabled(documents_->isChecked() || designElements_->isChecked() || deletionStubs_->isChecked());
}

CNoteSelection SelectNotesDialog::Selection() const {
    CNoteSelection selection;
    selection.formula = formula_->text().toStdString();
    selection.onlyModified = onlyModified_->isChecked();
    // The mode comes from the item data stored at construction, not from the row index.
    selection.dateMode = dateMode_->currentData().toInt();
    selection.dateText = dateText_->text().toStdString();
    selection.limit = limit_->isChecked();
    selection.limitCount = static_cast<std::uint32_t>(limitCount_->value());
    selection.documents = documents_->isChecked();
    selection.designElements = designElements_->isChecked();
    selection.deletionStubs = deletionStubs_->isChecked();
    return selection;
}

void SelectNotesDialog::accept() {
    CNoteSelection selection = Selection();
    const SelectNotesOutcome outcome = AcceptNoteSelection(selection, recentList_);
    // On failure the status is reported and QDialog::accept is not reached, so the dialog stays
    // open and accepted_ keeps its previous value.
    if (!outcome.Accepted()) {
        ReportStatus(outcome.status, RuntimeMessage{outcome.message});
        return;
    }
    // accepted_ is written only on success, so Accepted is meaningful only after the dialog was
    // accepted.
    accepted_ = std::move(selection);
    QDialog::accept();
}

// ---- Open Note ------------------------------------------------------------------------------

OpenNoteDialog::OpenNoteDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text(kStrOpenNoteTitle));
    auto* layout = new QVBoxLayout(this);
    auto* idRow = new QHBoxLayout;
    auto* idLabel = new QLabel(MenuLabel(kStrIdField), this);
    id_ = Explained(new QLineEdit(this), kStrWhatsNoteIdText);
    idLabel->setBuddy(id_);
    idRow->addWidget(idLabel);
    idRow->addWidget(id_, 1);
    layout->addLayout(idRow);

    struct Choice {
        StringId text;
        StringId whatsThis;
    };
    // Indexed by OpenNoteIdType and OpenNoteBase.
    constexpr Choice kTypes[] = {
        {kStrIdUnid, kStrWhatsUnid}, {kStrIdNoteId, kStrWhatsNoteId}, {kStrIdObjectId, kStrWhatsObjectId}};
    constexpr Choice kBases[] = {{kStrIdHex, kStrWhatsHex}, {kStrIdDecimal, kStrWhatsDecimal}};
    auto* choices = new QHBoxLayout;
    auto* typeBox = new QGroupBox(Text(kStrIdTypeField), this);
    auto* typeColumn = new QVBoxLayout(typeBox);
    // The loop counts, 3 and 2, match the sizes of kTypes/types_ and kBases/bases_.
    for (int i = 0; i < 3; ++i) {
        types_[i] = Explained(new QRadioButton(MenuLabel(kTypes[i].text), typeBox), kTypes[i].whatsThis);
        typeColumn->addWidget(types_[i]);
    }
    // Untitled box; it keeps the base buttons apart from the type buttons, since Qt makes radio
    // buttons exclusive only among siblings with the same parent.
    auto* baseBox = new QGroupBox(this);
    auto* baseColumn = new QVBoxLayout(baseBox);
    for (int i = 0; i < 2; ++i) {
        bases_[i] = Explained(new QRadioButton(MenuLabel(kBases[i].text), baseBox), kBases[i].whatsThis);
        baseColumn->addWidget(bases_[i]);
    }
    baseColumn->addStretch(1);
    choices->addWidget(typeBox);
    choices->addWidget(baseBox);
    layout->addLayout(choices);
    // Defaults: a note ID read as hexadecimal.
    TypeButton(OpenNoteIdType::kNoteId)->setChecked(true);
    BaseButton(OpenNoteBase::kHex)->setChecked(true);

    ok_ = MakeOkButton(*this, kStrOkButton);
    layout->addLayout(ButtonRow({ok_, CancelButton(*this), HelpButton(*this, kHelpOpenNoteDialog)}));
    AddHelpKey(*this, kHelpOpenNoteDialog);
}

void OpenNoteDialog::accept() {
    auto type = OpenNoteIdType::kNoteId;
    // Each checked candidate overwrites type. If no type button is checked, kNoteId stands.
    for (auto candidate : {OpenNoteIdType::kUnid, OpenNoteIdType::kNoteId, OpenNoteIdType::kObjectId})
        if (TypeButton(candidate)->isChecked()) type = candidate;
    const OpenNoteBase base =
        BaseButton(OpenNoteBase::kDecimal)->isChecked() ? OpenNoteBase::kDecimal : OpenNoteBase::kHex;
    // ParseOpenNoteId writes into request_ and returns kStrNone when the ID reads; any other
    // string id is shown as an error, and the dialog stays open.
    const StringId message = ParseOpenNoteId(id_->text().toStdString(), type, base, &request_);
    if (message != kStrNone) {
        ShowErrorMessage(LoadString(message));
        return;
    }
    QDialog::accept();
}

// ---- Dump To File ---------------------------------------------------------------------------

DumpDialog::DumpDialog(const DumpRequest& request, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text(kStrDumpDialogTitle));
    auto* layout = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    auto* fileLabel = new QLabel(MenuLabel(kStrDumpFileField), this);
    // The field starts with the path of the request passed in.
    file_ = Explained(new QLineEdit(FromUtf8(request.path), this), kStrWhatsDumpFile);
    file_->setMaxLength(kMaxDumpPath);
    fileLabel->setBuddy(file_);
    browse_ = Explained(new QPushButton(Text(kStrDumpBrowse), this), kStrWhatsDumpBrowse);
    browse_->setAutoDefault(false);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse_);
    layout->addLayout(fileRow);
    includeCollapsed_ = Explained(new QCheckBox(MenuLabel(kStrIncludeCollapsed), this), kStrWhatsDumpCollapsed);
    includeCollapsed_->setChecked(request.includeCollapsed);
    layout->addWidget(includeCollapsed_);
    ok_ = MakeOkButton(*this, kStrOkButton);
    layout->addLayout(ButtonRow({ok_, CancelButton(*this)}));
    AddHelpKey(*this, kHelpDumpDialog);

    // Sets the initial state; the handler keeps it in step as the text changes. A path of only
    // blanks leaves OK disabled.
    ok_->setEnabled(!file_->text().trimmed().isEmpty());
    connect(file_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ok_->setEnabled(!text.trimmed().isEmpty()); });
    connect(browse_, &QPushButton::clicked, this, [this] {
        // The system's chooser asks before an existing file is replaced.
        const QString path = QFileDialog::getSaveFileName(this, Text(kStrDumpFileTitle), file_->text(),
                                                          QtFileFilter(kStrDumpFileFilter));
        // An empty result means the chooser was cancelled; the field keeps its text.
        if (path.isEmpty()) return;
        // A shortened path would name another file.
        if (path.size() > kMaxDumpPath) {
            // For example, a 251-character choice is refused with this message, and the field is
            // not changed.
            ShowErrorMessage(StatusMessage(100, 0, kStrDumpPathTooLong, kMaxDumpPath));
            return;
        }
        file_->setText(path);
    });
}

DumpRequest DumpDialog::Request() const {
    // The path is trimmed as in the OK check, so leading and trailing blanks never reach the
    // request.
    return DumpRequest{file_->text().trimmed().toStdString(), includeCollapsed_->isChecked()};
}

}  // namespace delvane::ui
