// The dialogs of the database commands (Select Notes, Open Note) and of
// Dump to File, and the help contexts of every dialog the program shows.
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "nodes/commands.h"
#include "nodes/host.h"
#include "store/note_open.h"
#include "store/note_selection.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace delvane::ui {

// Help contexts: dialogs at the dialog base plus their template number, the
// Extract File command (whose question is the system's save chooser) at the
// command base plus its id.
constexpr std::uint32_t kHelpDialogBase = 0x20000;
constexpr std::uint32_t kHelpSelectNotesDialog = kHelpDialogBase + 129;
constexpr std::uint32_t kHelpDumpDialog = kHelpDialogBase + 155;
constexpr std::uint32_t kHelpOpenNoteDialog = kHelpDialogBase + 158;
constexpr std::uint32_t kHelpOpenDatabaseDialog = kHelpDialogBase + 191;
constexpr std::uint32_t kHelpExtractFile = 0x10000 + static_cast<std::uint32_t>(CommandId::kExtractFile);

// F1 in `dialog` opens the help page at `context`.
void AddHelpKey(QDialog& dialog, std::uint32_t context);

// "Select Notes": starts from a selection (BeginSelectNotes gives it), lists
// the recent selections, and on OK prepares and records the selection; a
// selection that cannot be prepared is answered with a message box and the
// dialog stays open.
class SelectNotesDialog : public QDialog {
    Q_OBJECT
public:
    SelectNotesDialog(const CNoteSelection& selection, RecentSelections& recent, QWidget* parent);

    // What the controls show now.
    CNoteSelection Selection() const;
    // The prepared selection, once OK accepted it.
    const CNoteSelection& Accepted() const { return accepted_; }
    void accept() override;

    QComboBox* Recent() const { return recent_; }
    QLineEdit* Formula() const { return formula_; }
    QCheckBox* OnlyModified() const { return onlyModified_; }
    QComboBox* DateMode() const { return dateMode_; }
    QLineEdit* DateText() const { return dateText_; }
    QCheckBox* Limit() const { return limit_; }
    QSpinBox* LimitCount() const { return limitCount_; }
    QCheckBox* Documents() const { return documents_; }
    QCheckBox* DesignElements() const { return designElements_; }
    QCheckBox* DeletionStubs() const { return deletionStubs_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* ClearButton() const { return clear_; }

private:
    void Load(const CNoteSelection& selection);
    void UpdateEnabled();

    RecentSelections& recentList_;
    std::vector<CNoteSelection> entries_;
    CNoteSelection accepted_;
    QComboBox* recent_;
    QLineEdit* formula_;
    QCheckBox* onlyModified_;
    QComboBox* dateMode_;
    QLineEdit* dateText_;
    QCheckBox* limit_;
    QSpinBox* limitCount_;
    QCheckBox* documents_;
    QCheckBox* designElements_;
    QCheckBox* deletionStubs_;
    QPushButton* ok_;
    QPushButton* clear_;
};

// "Open Note": an ID and how to read it. OK reads it with ParseOpenNoteId;
// an ID that does not read is answered with a message box and the dialog
// stays open.
class OpenNoteDialog : public QDialog {
    Q_OBJECT
public:
    explicit OpenNoteDialog(QWidget* parent);

    const OpenNoteRequest& Request() const { return request_; }
    void accept() override;

    QLineEdit* Id() const { return id_; }
    QRadioButton* TypeButton(OpenNoteIdType type) const { return types_[static_cast<int>(type)]; }
    QRadioButton* BaseButton(OpenNoteBase base) const { return bases_[static_cast<int>(base)]; }
    QPushButton* OkButton() const { return ok_; }

private:
    OpenNoteRequest request_;
    QLineEdit* id_;
    QPushButton* ok_;
    QRadioButton* types_[3];
    QRadioButton* bases_[2];
};

// "Dump To File": the file to write (at most 250 characters; OK is offered
// once there is one) and whether collapsed parts are dumped too.
class DumpDialog : public QDialog {
    Q_OBJECT
public:
    DumpDialog(const DumpRequest& request, QWidget* parent);

    DumpRequest Request() const;
    QLineEdit* File() const { return file_; }
    QPushButton* Browse() const { return browse_; }
    QCheckBox* IncludeCollapsed() const { return includeCollapsed_; }
    QPushButton* OkButton() const { return ok_; }

private:
    QLineEdit* file_;
    QPushButton* browse_;
    QCheckBox* includeCollapsed_;
    QPushButton* ok_;
};

}  // namespace delvane::ui
