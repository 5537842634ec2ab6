#include "ui/find_results_window.h"

#include <QVBoxLayout>

#include "ui/qt_texts.h"
#include "ui/tree_view.h"

namespace delvane::ui {
namespace {

// The window's name: the second field of the results document's template.
QString ResultsWindowName() {
    const QStringList fields = Text(kStrFindResultsTemplate).split('\n');
    return fields.size() > 1 ? fields[1] : QString();
}

}  // namespace

FindResultsWindow::FindResultsWindow(const FontRecord& font, QWidget* parent)
    : QWidget(parent), metrics_(std::make_unique<QtFontMetrics>(FontFromRecord(font))) {
    auto list = std::make_unique<TreeList>(*metrics_);
    list_ = list.get();
    results_ = std::make_unique<CFindResultsDoc>(std::move(list));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tree_ = new TreeListWidget(*list_, *metrics_, this);
    layout->addWidget(tree_);
    setFocusProxy(tree_);
    setWindowTitle(Title());
}

FindResultsWindow::~FindResultsWindow() {
    // The list widget points into the results tree: it goes first.
    delete tree_;
    results_.reset();
}

QString FindResultsWindow::Title() const {
    return results_->SearchText().empty() ? ResultsWindowName() : FromUtf8(results_->Title());
}

}  // namespace delvane::ui
