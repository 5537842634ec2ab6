// The main frame: a multi-document window of tree windows, the menus with
// their accelerators, the prompt line, the recent files, dropped files and
// the saved placement.
#pragma once

#include <QMainWindow>
#include <functional>
#include <optional>
#include <vector>

#include "app/option_pages.h"
#include "nodes/commands.h"
#include "ui/model/frame_settings.h"

class QAction;
class QMdiArea;
class QMenu;
class QMdiSubWindow;

namespace delvane {
class Application;
class CTreeListNode;
}  // namespace delvane

namespace delvane::ui {

class FindResultsWindow;
class HelpWindow;
class TreeWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Application& app, HelpWindow& help);
    ~MainWindow() override;

    // New windows: over the four roots, or over the place a path names.
    TreeWindow* NewWindow();
    TreeWindow* OpenPath(const std::string& path);
    TreeWindow* ActiveTreeWindow() const;
    std::vector<TreeWindow*> TreeWindows() const;
    // A new results window for a find in the active tree window.
    FindResultsWindow& OpenFindResults();
    FindResultsWindow* ActiveResultsWindow() const;
    std::vector<FindResultsWindow*> ResultsWindows() const;
    // Applies the stored placement and shows the frame.
    void RestorePlacementAndShow();
    void ShowPrompt(const QString& text);
    QString Prompt() const;
    const RecentFiles& Recent() const { return recentFiles_; }
    // The menu entry of a node or view command.
    QAction* ActionFor(CommandId command) const;
    QAction* CopyAction() const { return copy_; }
    QAction* OptionsAction() const { return options_; }
    // The context menu of a node ("NodePopup", "SimpleNodePopup",
    // "PlaceholderPopup" by the node's menu), built for `node`.
    QMenu* ContextMenuFor(CTreeListNode& node);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* AddAction(QMenu* menu, StringId text, StringId prompt, const QKeySequence& key,
                       std::function<void()> handler);
    void BuildMenus();
    QMdiSubWindow* AddTreeWindow(TreeWindow* window);
    void OpenFile();
    void OpenDatabase();
    void OpenServer();
    void RememberFile(const std::string& path);
    void UpdateRecentFileActions();
    void UpdateCommandStates();
    void RunNodeCommand(CommandId command);
    void RunViewCommand(CommandId command);
    void RefreshNote();
    void DeleteSelector();
    void CopyInfo();
    void SetFont();
    void ShowHelpTopic();
    void ShowAbout();
    // The Options dialog on the active tree window's options.
    void ShowOptions();
    void SavePlacement();

    Application& app_;
    HelpWindow& help_;
    QMdiArea* area_;
    RecentFiles recentFiles_;
    std::vector<QAction*> recentActions_;
    QAction* recentSeparator_ = nullptr;
    std::vector<std::pair<CommandId, QAction*>> nodeActions_;
    std::vector<std::pair<CommandId, QAction*>> viewActions_;
    QAction* refresh_ = nullptr;
    QAction* delete_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* options_ = nullptr;
    // The Options dialog's page when it was last closed in this run.
    std::optional<OptionPage> optionsPage_;
};

}  // namespace delvane::ui
