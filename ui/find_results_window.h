// The results window of a find: the results tree in a tree list of its own.
// The window owns the results document; going to a result selects the node
// in the searched window, which either window may outlive.
#pragma once

#include <QWidget>
#include <memory>

#include "nodes/find.h"
#include "ui/fonts.h"
#include "ui/model/tree_list.h"

namespace delvane::ui {

class TreeListWidget;

class FindResultsWindow : public QWidget {
    Q_OBJECT
public:
    FindResultsWindow(const FontRecord& font, QWidget* parent = nullptr);
    ~FindResultsWindow() override;

    CFindResultsDoc& Results() { return *results_; }
    TreeList& List() { return *list_; }
    TreeListWidget& Tree() { return *tree_; }
    // "Find Results" until the search has run, then the search's own title.
    QString Title() const;
    // The whole results tree as text on the clipboard.
    bool Copy() const { return results_->CopyToClipboard(); }

private:
    std::unique_ptr<QtFontMetrics> metrics_;
    TreeList* list_ = nullptr;  // owned by the results document
    std::unique_ptr<CFindResultsDoc> results_;
    TreeListWidget* tree_ = nullptr;
};

}  // namespace delvane::ui
