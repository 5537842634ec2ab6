// A tree window: one document, shown as the tree view (path pane above the
// tree list) beside the info pane. The window owns its document and the
// fonts its lists measure with.
#pragma once

#include <QSplitter>
#include <memory>

#include "app/document.h"
#include "ui/fonts.h"
#include "ui/model/tree_list.h"

namespace delvane {
class Application;
}

namespace delvane::ui {

class InfoPaneView;
class PathPane;
class TreeListWidget;
class TreeWindow;

// The document of a tree window: its update hints reach the window's views
// as well as the nodes.
class DesktopDocument : public CDelvaneDoc {
public:
    DesktopDocument(Application& app, std::unique_ptr<TreeList> tree, TreeWindow& window);
    void UpdateAllViews(std::uint32_t hint) override;

private:
    TreeWindow& window_;
};

class TreeWindow : public QSplitter {
    Q_OBJECT
public:
    // A window over the four roots (no path) or over the place `path` names.
    TreeWindow(Application& app, const std::string* path, QWidget* parent = nullptr);
    ~TreeWindow() override;

    DesktopDocument& Document() { return *document_; }
    TreeList& List() { return *list_; }
    TreeListWidget& Tree() { return *tree_; }
    InfoPaneView& Info() { return *info_; }
    PathPane& Path() { return *path_; }
    CTreeListNode* Selected() const { return list_->Selected(); }
    QString Title() const;

    // The views' share of an update hint.
    void OnUpdate(std::uint32_t hint);
    // A node command on the selected node, as one change of the tree.
    bool RunNodeCommand(CommandId command);
    std::optional<CommandState> NodeCommandState(CommandId command) const;
    // The view's own commands (the display filter's and Save Options as
    // Default); nullopt for a command of the nodes.
    std::optional<CommandState> ViewCommandState(CommandId command) const;
    bool RunViewCommand(CommandId command);
    // Takes over options the Options dialog edited and updates the views
    // with the hints the changes call for, as one change of the tree.
    void TakeOptions(const WindowOptions& options);
    // Applies a new tree font to both lists.
    void SetTreeFont(const FontRecord& font);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    FontRecord treeFont_;
    std::unique_ptr<QtFontMetrics> treeMetrics_;
    TreeList* list_ = nullptr;  // owned by the document
    std::unique_ptr<DesktopDocument> document_;
    TreeListWidget* tree_ = nullptr;
    PathPane* path_ = nullptr;
    InfoPaneView* info_ = nullptr;
};

}  // namespace delvane::ui
