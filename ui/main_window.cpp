/*
 * Builds the multi-document frame that holds tree windows and find-results windows, and routes
 * every menu, shortcut, context-menu entry and dropped file to whichever tree window is active.
 * BuildMenus creates the actions once and records them by command; each time a menu opens, the
 * active window changes or a pane's selection changes, UpdateCommandStates asks the active tree
 * window for each command's state and applies it to its action. Opening a path, file, database or
 * server always goes through OpenPath, which creates a TreeWindow and hands it to AddTreeWindow.
 * The desktop host is given callbacks into this frame at construction and has them removed in the
 * destructor, before the sub-windows are deleted.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>

#include "app/application.h"
#include "store/note_node.h"
#include "ui/dialogs.h"
#include "ui/find_results_window.h"
#include "ui/help_window.h"
#include "ui/info_pane_view.h"
#include "ui/options_dialog.h"
#include "ui/qt_host.h"
#include "ui/qt_texts.h"
#include "ui/tree_view.h"
#include "ui/tree_window.h"

namespace delvane::ui {
namespace {

// Builds a shortcut on the numeric keypad's key rather than the main keyboard's, so that keypad
// plus, minus and asterisk can be bound separately.
QKeySequence Keypad(Qt::Key key) { return QKeySequence(Qt::KeypadModifier | key); }

// A command's menu entry as its handler describes it; without a handler
// (no window, or a node that has no such command) the entry is disabled and
// shows the command's text without a type name.
void ShowCommandState(QAction& action, CommandId command, const std::optional<CommandState>& state) {
    // A missing state counts as disabled and unchecked, so every entry is switched off when no
    // tree window is open.
    action.setEnabled(state && state->enabled);
    action.setText(MenuLabel(state ? state->text : MenuText(command)));
    if (action.isCheckable()) action.setChecked(state && state->checked);
}

// The windows of one kind in the window area, in the order they were opened.
template <class Window>
std::vector<Window*> WindowsOf(const QMdiArea& area) {
    // qobject_cast gives null for a widget of another kind, so a tree window never appears in the
    // results list and a results window never appears in the tree list.
    std::vector<Window*> windows;
    for (QMdiSubWindow* sub : area.subWindowList())
        if (auto* window = qobject_cast<Window*>(sub->widget())) windows.push_back(window);
    return windows;
}

}  // namespace

MainWindow::MainWindow(Application& app, HelpWindow& help) : app_(app), help_(help), area_(new QMdiArea(this)) {
    setWindowTitle(QApplication::applicationDisplayName());
    setCentralWidget(area_);
    setAcceptDrops(true);
    area_->setViewMode(QMdiArea::SubWindowView);
    // The recent list has to be loaded before BuildMenus, because BuildMenus ends by labelling the
    // recent-file entries from it.
    recentFiles_.Load(app_.Settings());
    BuildMenus();
    statusBar()->showMessage(Text(kStrReady));
    // Qt passes a null sub-window when no window is left active; the states are still refreshed
    // then, which disables the window-dependent entries.
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // The tree pane is the active view of an activated window.
        if (auto* window = sub ? qobject_cast<TreeWindow*>(sub->widget()) : nullptr) window->Tree().setFocus();
        UpdateCommandStates();
    });
    // With a desktop host present, it gets this frame, a route for prompt text to the status bar,
    // and a way to open a results window, which returns that window's results.
    if (QtHost* host = DesktopHost()) {
        host->SetMainWindow(this);
        host->SetPromptHandler([this](const QString& text) { ShowPrompt(text); });
        host->SetFindResultsOpener([this] { return &OpenFindResults().Results(); });
    }
}

MainWindow::~MainWindow() {
    // The callbacks are cleared first, so the host never calls into a frame that is being
    // destroyed.
    if (QtHost* host = DesktopHost()) {
        host->SetMainWindow(nullptr);
        host->SetPromptHandler(nullptr);
        host->SetFindResultsOpener(nullptr);
    }
    // Tree windows go while the application they read through is alive.
    for (QMdiSubWindow* sub : area_->subWindowList()) delete sub;
}

QAction* MainWindow::AddAction(QMenu* menu, StringId text, StringId prompt, const QKeySequence& key,
                               std::function<void()> handler) {
    // The entry's text and its status-bar prompt are separate strings; the prompt is shown while
    // the entry is highlighted.
    QAction* action = menu->addAction(MenuLabel(text));
    action->setStatusTip(Text(prompt));
    if (!key.isEmpty()) action->setShortcut(key);
    // Using this as the connection's context disconnects the handler once the frame is destroyed.
    connect(action, &QAction::triggered, this, std::move(handler));
    return action;
}

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(Text(kStrMenuFile));
    AddAction(file, kStrMenuNewWindow, kStrPromptNewWindow, QKeySequence::New, [this] { NewWindow(); });
    AddAction(file, kStrMenuOpenFile, kStrPromptOpenFile, QKeySequence::Open, [this] { OpenFile(); });
    AddAction(file, kStrMenuOpenDatabase, kStrPromptOpenDatabase, {}, [this] { OpenDatabase(); });
    AddAction(file, kStrMenuOpenServer, kStrPromptOpenServer, {}, [this] { OpenServer(); });
    // The separator is kept so that UpdateRecentFileActions can hide it along with the recent
    // entries while the list is empty.
    recentSeparator_ = file->addSeparator();
    // A fixed number of entries is made up front, one per possible recent path, and later
    // relabelled or hidden rather than rebuilt.
    for (std::size_t slot = 0; slot < RecentFiles::kCapacity; ++slot) {
        QAction* action = file->addAction(QString());
        action->setStatusTip(Text(kStrPromptRecentFile));
        connect(action, &QAction::triggered, this, [this, slot] {
            // The list can be shorter than the slot count, so a slot beyond its end does nothing.
            if (slot >= recentFiles_.Paths().size()) return;
            // The path is copied because RememberFile may change the list, and the copy keeps the
            // value that is opened the same as the one that was clicked.
            const std::string path = recentFiles_.Paths()[slot];
            RememberFile(path);
            OpenPath(path);
        });
        recentActions_.push_back(action);
    }
    file->addSeparator();
    AddAction(file, kStrMenuExit, kStrPromptExit, QKeySequence::Quit, [this] { close(); });
    UpdateRecentFileActions();

    QMenu* edit = menuBar()->addMenu(Text(kStrMenuEdit));
    copy_ = AddAction(edit, kStrMenuCopy, kStrPromptCopy, QKeySequence::Copy, [this] { CopyInfo(); });

    QMenu* view = menuBar()->addMenu(Text(kStrMenuView));
    AddAction(view, kStrMenuSetFont, kStrPromptSetFont, {}, [this] { SetFont(); });
    view->addSeparator();
    for (CommandId command : {CommandId::kHideAll, CommandId::kShowAll}) {
        const StringId prompt = command == CommandId::kHideAll ? kStrPromptHideAll : kStrPromptShowAll;
        QAction* action =
            AddAction(view, static_cast<StringId>(command), prompt, {}, [this, command] { RunNodeCommand(command); });
        nodeActions_.emplace_back(command, action);
    }
    struct ViewCommand {
        CommandId command;
        StringId prompt;
    };
    const ViewCommand viewCommands[] = {
        {CommandId::kShowAllData, kStrPromptShowAllData},
        {CommandId::kPlaceholders, kStrPromptPlaceholders},
        {CommandId::kSaveOptions, kStrPromptSaveOptions},
    };
    for (const ViewCommand& c : viewCommands) {
        // Save Options is placed after its own separator, apart from the two display toggles.
        if (c.command == CommandId::kSaveOptions) view->addSeparator();
        QAction* action = AddAction(view, static_cast<StringId>(c.command), c.prompt, {},
                                    [this, command = c.command] { RunViewCommand(command); });
        // Only the placeholders entry shows a check mark; ShowCommandState ticks it from the
        // state's checked flag.
        action->setCheckable(c.command == CommandId::kPlaceholders);
        viewActions_.emplace_back(c.command, action);
    }

    QMenu* data = menuBar()->addMenu(Text(kStrMenuData));
    struct NodeCommand {
        CommandId command;
        StringId prompt;
        QKeySequence key;
    };
    const NodeCommand commands[] = {
        {CommandId::kExpand, kStrPromptExpand, Keypad(Qt::Key_Plus)},
        {CommandId::kCollapse, kStrPromptCollapse, Keypad(Qt::Key_Minus)},
        {CommandId::kExpandLots, kStrPromptExpandLots, Keypad(Qt::Key_Asterisk)},
        {CommandId::kSelectNotes, kStrPromptSelectNotes, {}},
        {CommandId::kOpenNote, kStrPromptOpenNote, {}},
        {CommandId::kDumpToFile, kStrPromptDump, {}},
        {CommandId::kExtractFile, kStrPromptExtract, {}},
    };
    for (const NodeCommand& c : commands) {
        // Refresh, Delete, a separator and Find are inserted just before Dump to File, so the Data
        // menu reads Expand, Collapse, Expand Lots, Select Notes, Open Note, Refresh, Delete, a
        // separator, Find, Dump to File, Extract File.
        if (c.command == CommandId::kDumpToFile) {
            refresh_ = AddAction(data, kStrMenuRefresh, kStrPromptRefresh, Qt::Key_F5, [this] { RefreshNote(); });
            delete_ = AddAction(data, kStrDeleteSelector, kStrPromptDelete, QKeySequence::Delete,
                                [this] { DeleteSelector(); });
            data->addSeparator();
            QAction* find = AddAction(data, kStrMenuFind, kStrPromptFind, QKeySequence::Find,
                                      [this] { RunNodeCommand(CommandId::kFind); });
            // Find is kept with the node commands so its state comes from the active window, while
            // Refresh and Delete are handled separately in UpdateCommandStates.
            nodeActions_.emplace_back(CommandId::kFind, find);
        }
        QAction* action = AddAction(data, static_cast<StringId>(c.command), c.prompt, c.key,
                                    [this, command = c.command] { RunNodeCommand(command); });
        nodeActions_.emplace_back(c.command, action);
    }
    data->addSeparator();
    options_ = AddAction(data, kStrMenuOptions, kStrPromptOptions, {}, [this] { ShowOptions(); });

    QMenu* window = menuBar()->addMenu(Text(kStrMenuWindow));
    AddAction(window, kStrMenuCascade, kStrPromptCascade, {}, [this] { area_->cascadeSubWindows(); });
    AddAction(window, kStrMenuTile, kStrPromptTile, {}, [this] { area_->tileSubWindows(); });

    QMenu* help = menuBar()->addMenu(Text(kStrMenuHelp));
    AddAction(help, kStrMenuHelpTopics, kStrPromptHelpTopics, Qt::Key_F1, [this] { ShowHelpTopic(); });
    // Shift+F1 runs What's This as a node command on the active window's selection.
    QAction* whatsThis = AddAction(help, kStrMenuWhatsThis, kStrPromptWhatsThis, QKeySequence(Qt::SHIFT | Qt::Key_F1),
                                   [this] { RunNodeCommand(CommandId::kWhatsThis); });
    nodeActions_.emplace_back(CommandId::kWhatsThis, whatsThis);
    help->addSeparator();
    AddAction(help, kStrMenuAbout, kStrPromptAbout, {}, [this] { ShowAbout(); });

    // Recomputing the states each time a menu opens keeps the entries current even when nothing
    // else has triggered an update.
    for (QMenu* menu : {file, edit, view, data, window, help})
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateCommandStates);
}

QAction* MainWindow::ActionFor(CommandId command) const {
    // Searches the node commands first and then the view commands; Refresh, Delete, Copy and the
    // other fixed entries are in neither list, so they give null.
    for (const auto* actions : {&nodeActions_, &viewActions_})
        for (const auto& [id, action] : *actions)
            if (id == command) return action;
    return nullptr;
}

void MainWindow::UpdateCommandStates() {
    // When no sub-window is active, ActiveTreeWindow falls back to the last window in the area's
    // list, so the entries still reflect an open window.
    TreeWindow* window = ActiveTreeWindow();
    for (const auto& [command, action] : nodeActions_) {
        const std::optional<CommandState> state = window ? window->NodeCommandState(command) : std::nullopt;
        ShowCommandState(*action, command, state);
    }
    for (const auto& [command, action] : viewActions_) {
        const std::optional<CommandState> state = window ? window->ViewCommandState(command) : std::nullopt;
        ShowCommandState(*action, command, state);
    }
    CTreeListNode* node = window ? window->Selected() : nullptr;
    // Refresh is possible only when the selected node lies inside a note, which is the note that
    // RefreshNote refreshes.
    refresh_->setEnabled(node && EnclosingNote(*node));
    const bool selector = node && node->AsTypedNode() && node->AsTypedNode()->GetType() == kNodeSelector;
    delete_->setEnabled(selector);
    // The entry's text changes along with its enabled state, between the selector wording and the
    // disabled wording.
    delete_->setText(MenuLabel(selector ? kStrDeleteSelector : kStrDeleteDisabled));
    // Copy follows CopyInfo's choice: an active results window, or else the tree window's info
    // pane when it has a selection.
    copy_->setEnabled(ActiveResultsWindow() || (window && window->Info().HasSelection()));
    // The options are a tree window's own.
    options_->setEnabled(window != nullptr);
}

QMenu* MainWindow::ContextMenuFor(CTreeListNode& node) {
    auto* menu = new QMenu(this);
    // The menu frees itself when it closes after a popup; an empty menu is deleted by its caller
    // instead.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    std::vector<CommandId> commands;
    switch (node.GetPopupMenuId()) {
    case kMenuNode:
        commands = {CommandId::kExpand, CommandId::kCollapse, CommandId::kSelectNotes, CommandId::kHideAll,
                    CommandId::kWhatsThis};
        break;
    case kMenuExpandCollapse: commands = {CommandId::kExpand, CommandId::kCollapse}; break;
    case kMenuPlaceholder: commands = {CommandId::kShowAll, CommandId::kHidePlaceholders}; break;
    // Any other popup id gives an empty command list and so an empty menu, which the tree window's
    // handler discards without showing it.
    default: break;
    }
    TreeWindow* window = ActiveTreeWindow();
    CTypedNode* typed = node.AsTypedNode();
    for (CommandId command : commands) {
        // The view answers for its own commands; the node for the rest.
        const std::optional<CommandState> viewState = window ? window->ViewCommandState(command) : std::nullopt;
        const std::optional<CommandState> state =
            viewState ? viewState : (typed ? typed->GetCommandState(command) : std::nullopt);
        // A command that neither the view nor the node answers for is left out of the menu
        // altogether.
        if (!state) continue;
        QAction* action = menu->addAction(MenuLabel(state->text));
        action->setEnabled(state->enabled);
        // Whether the view answered is captured at build time, so the click is sent the same way
        // even if states change before it.
        connect(action, &QAction::triggered, this, [this, command, ofView = viewState.has_value()] {
            if (ofView) {
                RunViewCommand(command);
            } else {
                RunNodeCommand(command);
            }
        });
    }
    return menu;
}

// ---- Windows ------------------------------------------------------------------------------

QMdiSubWindow* MainWindow::AddTreeWindow(TreeWindow* window) {
    QMdiSubWindow* sub = area_->addSubWindow(window);
    sub->setWindowTitle(window->Title());
    sub->setWindowIcon(windowIcon());
    connect(&window->Tree(), &TreeListWidget::selectionChanged, this, &MainWindow::UpdateCommandStates);
    connect(&window->Info(), &InfoPaneView::selectionChanged, this, &MainWindow::UpdateCommandStates);
    connect(&window->Tree(), &TreeListWidget::contextMenuRequested, this,
            [this](CTreeListNode* node, const QPoint& at) {
                QMenu* menu = ContextMenuFor(*node);
                // A node with no applicable commands shows no menu at all.
                if (menu->isEmpty()) {
                    delete menu;
                    return;
                }
                menu->popup(at);
            });
    // The new window opens maximized when it is the only one, or when the active window is already
    // maximized, so maximized viewing continues.
    const bool maximize =
        area_->subWindowList().size() == 1 || (area_->activeSubWindow() && area_->activeSubWindow()->isMaximized());
    if (maximize) {
        sub->showMaximized();
    } else {
        sub->show();
    }
    // Activation triggers subWindowActivated, which moves focus to the tree pane; the explicit
    // focus and update calls follow as well.
    area_->setActiveSubWindow(sub);
    window->Tree().setFocus();
    UpdateCommandStates();
    return sub;
}

TreeWindow* MainWindow::NewWindow() {
    // A null path gives a window over the four roots; OpenPath passes the path it was given.
    auto* window = new TreeWindow(app_, nullptr);
    AddTreeWindow(window);
    return window;
}

TreeWindow* MainWindow::OpenPath(const std::string& path) {
    auto* window = new TreeWindow(app_, &path);
    AddTreeWindow(window);
    return window;
}

FindResultsWindow& MainWindow::OpenFindResults() {
    // The searched window is taken before the results window is added, since adding and activating
    // the results window changes the active sub-window.
    QMdiSubWindow* searched = area_->activeSubWindow();
    auto* results = new FindResultsWindow(ReadTreeFont(app_.Settings()));
    QMdiSubWindow* sub = area_->addSubWindow(results);
    sub->setWindowTitle(results->Title());
    sub->setWindowIcon(windowIcon());
    // The searched window's selection moves while the results window is
    // active only when a result is gone to: the searched window comes to the
    // front then.
    if (auto* window = searched ? qobject_cast<TreeWindow*>(searched->widget()) : nullptr) {
        connect(&window->Tree(), &TreeListWidget::selectionChanged, results,
                [this, sub, searched = QPointer<QMdiSubWindow>(searched)] {
                    if (searched && area_->activeSubWindow() == sub) area_->setActiveSubWindow(searched);
                });
    }
    // The results window copies the searched window's maximized state; with no searched window it
    // opens normal.
    if (searched && searched->isMaximized()) {
        sub->showMaximized();
    } else {
        sub->show();
    }
    area_->setActiveSubWindow(sub);
    results->Tree().setFocus();
    return *results;
}

FindResultsWindow* MainWindow::ActiveResultsWindow() const {
    QMdiSubWindow* sub = area_->activeSubWindow();
    return sub ? qobject_cast<FindResultsWindow*>(sub->widget()) : nullptr;
}

std::vector<FindResultsWindow*> MainWindow::ResultsWindows() const { return WindowsOf<FindResultsWindow>(*area_); }

TreeWindow* MainWindow::ActiveTreeWindow() const {
    QMdiSubWindow* sub = area_->activeSubWindow();
    // With nothing active, the last sub-window in the area's list is used; the result is null if
    // that window is a results window rather than a tree window.
    if (!sub && !area_->subWindowList().isEmpty()) sub = area_->subWindowList().back();
    return sub ? qobject_cast<TreeWindow*>(sub->widget()) : nullptr;
}

std::vector<TreeWindow*> MainWindow::TreeWindows() const { return WindowsOf<TreeWindow>(*area_); }

void MainWindow::ShowPrompt(const QString& text) {
    // An empty prompt puts back the standing ready message, so the status bar is never left blank.
    if (text.isEmpty()) {
        statusBar()->showMessage(Text(kStrReady));
    } else {
        statusBar()->showMessage(text);
    }
}

QString MainWindow::Prompt() const { return statusBar()->currentMessage(); }

// ---- File commands ----------------------------------------------------------------------------

void MainWindow::RememberFile(const std::string& path) {
    recentFiles_.Add(path);
    UpdateRecentFileActions();
}

void MainWindow::UpdateRecentFileActions() {
    const std::vector<std::string>& paths = recentFiles_.Paths();
    for (std::size_t slot = 0; slot < recentActions_.size(); ++slot) {
        QAction* action = recentActions_[slot];
        // The first paths.size() slots are shown and the rest hidden; hidden slots keep their old
        // text, which is not seen.
        action->setVisible(slot < paths.size());
        if (slot < paths.size())
            action->setText(QString("&%1 %2").arg(slot + 1).arg(QString::fromStdString(paths[slot])));
    }
    recentSeparator_->setVisible(!paths.empty());
}

void MainWindow::OpenFile() {
    const QString path =
        QFileDialog::getOpenFileName(this, Text(kStrOpenFileTitle), QString(), QtFileFilter(kStrOpenFileFilter));
    // A cancelled dialog returns an empty string, and nothing is opened.
    if (path.isEmpty()) return;
    RememberFile(path.toStdString());
    OpenPath(path.toStdString());
}

void MainWindow::OpenDatabase() {
    OpenDatabaseDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The database path goes straight to OpenPath without being added to the recent list.
    OpenPath(dialog.Path());
}

void MainWindow::OpenServer() {
    bool ok = false;
    const QString name = QInputDialog::getText(this, Text(kStrOpenServerTitle), Text(kStrOpenServerPrompt),
                                               QLineEdit::Normal, QString(), &ok);
    // A cancelled dialog and a name of only spaces are both ignored.
    if (!ok || name.trimmed().isEmpty()) return;
    // The trimmed name with "!!" appended is opened as a path.
    OpenPath(name.trimmed().toStdString() + "!!");
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted, so dropEvent always has a URL list to read.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        // URLs that are not local files are skipped; each local file is remembered and opened in a
        // window of its own.
        if (!url.isLocalFile()) continue;
        const std::string path = url.toLocalFile().toStdString();
        RememberFile(path);
        OpenPath(path);
    }
    event->acceptProposedAction();
}

// ---- Node and view commands ------------------------------------------------------------------

void MainWindow::RunNodeCommand(CommandId command) {
    if (TreeWindow* window = ActiveTreeWindow()) window->RunNodeCommand(command);
    // A find has counted its hits by now: its window shows the total.
    for (FindResultsWindow* results : ResultsWindows()) results->parentWidget()->setWindowTitle(results->Title());
    UpdateCommandStates();
}

void MainWindow::RunViewCommand(CommandId command) {
    if (TreeWindow* window = ActiveTreeWindow()) window->RunViewCommand(command);
    UpdateCommandStates();
}

void MainWindow::RefreshNote() {
    TreeWindow* window = ActiveTreeWindow();
    CTreeListNode* node = window ? window->Selected() : nullptr;
    VNDocument* note = node ? EnclosingNote(*node) : nullptr;
    if (!note) return;
    // The busy scope and the batch are both held until the function returns, so the whole refresh
    // happens inside them; they are released in reverse order.
    BusyScope busy(DesktopHost());
    TreeList::Batch batch(window->List(), note);
    delvane::RefreshNote(*note);
}

void MainWindow::DeleteSelector() {
    TreeWindow* window = ActiveTreeWindow();
    CTreeListNode* node = window ? window->Selected() : nullptr;
    // The same test that enables the Delete entry guards the deletion here as well.
    if (!node || !node->AsTypedNode() || node->AsTypedNode()->GetType() != kNodeSelector) return;
    TreeList::Batch batch(window->List(), nullptr);
    node->Delete();
    // The states are refreshed because the node that was selected has just been deleted.
    UpdateCommandStates();
}

void MainWindow::CopyInfo() {
    // An active results window takes precedence, which matches how the Copy entry is enabled.
    if (FindResultsWindow* results = ActiveResultsWindow()) {
        results->Copy();
    } else if (TreeWindow* window = ActiveTreeWindow()) {
        window->Info().Copy();
    }
}

void MainWindow::SetFont() {
    TreeWindow* window = ActiveTreeWindow();
    if (!window) return;
    // The pane with the focus takes the font; the tree otherwise.
    const bool info = window->Info().hasFocus();
    bool ok = false;
    const FontRecord current = info ? window->Info().Record() : RecordFromFont(window->Tree().Font().Font());
    const QFont chosen = QFontDialog::getFont(&ok, FontFromRecord(current), this);
    if (!ok) return;
    const FontRecord record = RecordFromFont(chosen);
    if (info) {
        // The info font is written to the settings and then announced to every view of the
        // document with the info-font hint; the tree font is handled entirely by the window's
        // SetTreeFont.
        app_.Settings().Write(kInfoFontSection, kFontKey, FormatFontRecord(record));
        window->Info().SetFontRecord(record);
        window->Document().UpdateAllViews(kHintInfoFont);
    } else {
        window->SetTreeFont(record);
    }
}

void MainWindow::ShowHelpTopic() {
    TreeWindow* window = ActiveTreeWindow();
    CTreeListNode* node = window ? window->Selected() : nullptr;
    // With a selected node, its help context is shown; otherwise the help index.
    if (node) {
        help_.ShowContext(node->GetHelpContext());
    } else {
        help_.ShowIndex();
    }
}

void MainWindow::ShowAbout() {
    AboutDialog about(this);
    about.exec();
}

void MainWindow::ShowOptions() {
    TreeWindow* window = ActiveTreeWindow();
    if (!window) return;
    OptionsDialog dialog(window->Document().Options(), optionsPage_, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The page is remembered even when the dialog is cancelled, so it reopens there; the options
    // are applied only on acceptance.
    optionsPage_ = dialog.CurrentPage();
    if (accepted) window->TakeOptions(dialog.Options());
}

// ---- Placement ---------------------------------------------------------------------------------

void MainWindow::RestorePlacementAndShow() {
    const std::optional<WindowPlacement> placement =
        ParseWindowPlacement(app_.Settings().GetString(kPlacementSection, kPlacementKey, ""));
    bool childMaximized = true;  // as when nothing is stored
    if (placement) {
        setGeometry(
            QRect(QPoint(placement->left, placement->top), QPoint(placement->right - 1, placement->bottom - 1)));
        childMaximized = placement->childMaximized != 0;
    }
    // Only the active child window takes the stored maximized state; the other children keep
    // theirs.
    if (QMdiSubWindow* active = area_->activeSubWindow()) {
        if (childMaximized) {
            active->showMaximized();
        } else {
            active->showNormal();
        }
    }
    // A window stored minimised comes back normal.
    if (placement && placement->showState == WindowPlacement::kShowMaximized) {
        showMaximized();
    } else {
        show();
    }
    if (TreeWindow* window = ActiveTreeWindow()) window->Tree().setFocus();
}

void MainWindow::SavePlacement() {
    WindowPlacement placement;
    // The restore flag and the show state are both derived from whether the frame is maximized.
    placement.flags = isMaximized() ? WindowPlacement::kRestoreToMaximized : 0;
    placement.showState = isMaximized() ? WindowPlacement::kShowMaximized : WindowPlacement::kShowNormal;
    // The normal geometry keeps the restored size of a maximized frame; when it is not valid, the
    // current geometry is stored instead.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    placement.left = normal.left();
    placement.top = normal.top();
    // Adding 1 turns QRect's inclusive edges back into the exclusive ones that
    // RestorePlacementAndShow subtracts 1 from.
    placement.right = normal.right() + 1;
    placement.bottom = normal.bottom() + 1;
    QMdiSubWindow* active = area_->activeSubWindow();
    // With no active child, this stores true, the same as RestorePlacementAndShow assumes when
    // nothing is stored.
    placement.childMaximized = !active || active->isMaximized();
    app_.Settings().Write(kPlacementSection, kPlacementKey, FormatWindowPlacement(placement));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The placement and the recent list are saved before the close is accepted, while the frame
    // still has its geometry.
    SavePlacement();
    recentFiles_.Save(app_.Settings());
    event->accept();
}

}  // namespace delvane::ui
