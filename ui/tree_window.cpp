/*
 * Builds a tree window as a horizontal splitter: the path pane above the tree list on the left,
 * the info pane on the right, and a DesktopDocument that owns the TreeList and passes each update
 * hint back to the window. The tree widget's selection and horizontal-scroll signals drive the
 * path pane. Node commands, view commands and option changes run inside a BusyScope and a
 * TreeList::Batch on the current selection. Both widgets and the list measure with the window's
 * font metrics, so the metrics must outlive them.
 */
#include "ui/tree_window.h"

#include "app/application.h"
#include "nodes/tree_node.h"
#include "ui/info_pane_view.h"
#include "ui/qt_host.h"
#include "ui/qt_texts.h"
#include "ui/tree_view.h"

namespace delvane::ui {
namespace {

constexpr int kTreePaneWidth = 300;
constexpr int kPathPaneHeight = 48;
// OnUpdate rebuilds the info pane when a hint has any of these bits set.
constexpr std::uint32_t kRebuildHints = kHintInfoOptions | kHintCurrentNode | kHintInfoFont;

}  // namespace

DesktopDocument::DesktopDocument(Application& app, std::unique_ptr<TreeList> tree, TreeWindow& window)
    : CDelvaneDoc(app, std::move(tree)), window_(window) {}

// The base class handles the hint first, then the window's views get their share.
void DesktopDocument::UpdateAllViews(std::uint32_t hint) {
    CDelvaneDoc::UpdateAllViews(hint);
    window_.OnUpdate(hint);
}

TreeWindow::TreeWindow(Application& app, const std::string* path, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent),
      treeFont_(ReadTreeFont(app.Settings())),
      treeMetrics_(std::make_unique<QtFontMetrics>(FontFromRecord(treeFont_))) {
    auto list = std::make_unique<TreeList>(*treeMetrics_, TreeListTimings::Load(app.Settings()));
    // A raw pointer is kept because the list is moved into the document below, yet the widgets and
    // commands still reach it through list_.
    list_ = list.get();
    auto* left = new QSplitter(Qt::Vertical, this);
    path_ = new PathPane(*treeMetrics_, left);
    tree_ = new TreeListWidget(*list_, *treeMetrics_, left);
    left->addWidget(path_);
    left->addWidget(tree_);
    left->setSizes({kPathPaneHeight, 400});
    left->setStretchFactor(1, 1);
    info_ = new InfoPaneView(ReadInfoFont(app.Settings()), this);
    addWidget(left);
    addWidget(info_);
    setSizes({kTreePaneWidth, 500});
    setStretchFactor(1, 1);
    setFocusProxy(tree_);

    connect(tree_, &TreeListWidget::selectionChanged, path_, &PathPane::ShowPath);
    connect(tree_, &TreeListWidget::horizontalScrolled, path_, &PathPane::SetHorizontalOffset);

    // The document is made after the signal connections, so any selection change while opening the
    // path or a new document already reaches the path pane.
    document_ = std::make_unique<DesktopDocument>(app, std::move(list), *this);
    if (path) {
        document_->OpenPath(*path);
    } else {
        document_->NewDocument();
    }
    setWindowTitle(Title());
    // Selects the first row only when NodeAt(0) yields a node.
    if (CTreeListNode* first = list_->NodeAt(0)) list_->SelectNode(*first);
}

TreeWindow::~TreeWindow() {
    // The widgets that point into the document's tree go before it does.
    delete tree_;
    delete path_;
    document_.reset();
}

QString TreeWindow::Title() const { return FromUtf8(document_->Title()); }

void TreeWindow::focusInEvent(QFocusEvent* event) {
    QSplitter::focusInEvent(event);
    tree_->setFocus();
}

void TreeWindow::OnUpdate(std::uint32_t hint) {
    // kHintNodeRefreshed must be the whole hint. Combined with other bits, it triggers a rebuild
    // only if one of kRebuildHints is also set.
    if (hint == kHintNodeRefreshed || (hint & kRebuildHints)) {
        info_->Rebuild(document_->CurrentNode(), document_->InfoOptions());
    }
}

std::optional<CommandState> TreeWindow::NodeCommandState(CommandId command) const {
    CTreeListNode* node = list_->Selected();
    CTypedNode* typed = node ? node->AsTypedNode() : nullptr;
    // nullopt when nothing is selected or the selection is not a typed node.
    return typed ? typed->GetCommandState(command) : std::nullopt;
}

bool TreeWindow::RunNodeCommand(CommandId command) {
    CTreeListNode* node = list_->Selected();
    CTypedNode* typed = node ? node->AsTypedNode() : nullptr;
    if (!typed) return false;
    BusyScope busy(DesktopHost());
    // Locals are destroyed in reverse order, so the batch closes before the busy state ends.
    TreeList::Batch batch(*list_, node);
    return typed->OnCommand(command);
}

std::optional<CommandState> TreeWindow::ViewCommandState(CommandId command) const {
    return document_->GetViewCommandState(command);
}

bool TreeWindow::RunViewCommand(CommandId command) {
    // The tree font is the view's, so the view adds it to what the document saves.
    if (command == CommandId::kSaveOptions) return document_->SaveOptionsAsDefault(FormatFontRecord(treeFont_));
    BusyScope busy(DesktopHost());
    TreeList::Batch batch(*list_, list_->Selected());
    return document_->OnViewCommand(command);
}

void TreeWindow::TakeOptions(const WindowOptions& options) {
    const std::uint32_t hints = document_->TakeOptions(options);
    // A zero result means no option changed, so no busy state, batch or update follows.
    if (!hints) return;
    BusyScope busy(DesktopHost());
    TreeList::Batch batch(*list_, list_->Selected());
    document_->UpdateAllViews(hints);
}

void TreeWindow::SetTreeFont(const FontRecord& font) {
    treeFont_ = font;
    auto metrics = std::make_unique<QtFontMetrics>(FontFromRecord(font));
    tree_->SetFont(*metrics);
    path_->SetFont(*metrics);
    // The old metrics are released only after both widgets point at the new ones.
    treeMetrics_ = std::move(metrics);
}

}  // namespace delvane::ui
