/*
 * Exposes the rows of any scroll area that also implements RowSource as accessible children. Qt
 * asks RowsFactory for each widget's interface, and the RowsAccessible it returns reports the
 * source's row count. That interface creates one RowAccessible per row the first time the row is
 * asked for, registers it with Qt and caches its id by row index. Each row asks the source for its
 * name, rect and state at call time, through a guarded widget pointer. ForgetAccessibleRows
 * deletes the cached rows so that later queries build fresh ones.
 */
#include "ui/accessibility.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QPointer>
#include <map>

namespace delvane::ui {
namespace {

class RowAccessible : public QAccessibleInterface {
public:
    RowAccessible(QAbstractScrollArea* widget, int row, QAccessible::Role role)
        : widget_(widget), row_(row), role_(role) {}
    // A row becomes invalid once the widget is destroyed, because the QPointer turns null, or once
    // the source has fewer rows than this row's index needs.
    bool isValid() const override { return widget_ && row_ < Source()->AccessibleRowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(widget_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return isValid() && t == QAccessible::Name ? Source()->AccessibleRowText(row_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect local = Source()->AccessibleRowRect(row_);
        // The source gives viewport coordinates and screen readers expect screen coordinates, so
        // only the top-left corner is mapped and the size is kept.
        return QRect(widget_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return role_; }
    QAccessible::State state() const override {
        return isValid() ? Source()->AccessibleRowState(row_) : QAccessible::State();
    }

private:
    const RowSource* Source() const { return dynamic_cast<const RowSource*>(widget_.data()); }

    QPointer<QAbstractScrollArea> widget_;
    int row_;
    QAccessible::Role role_;
};

class RowsAccessible : public QAccessibleWidget {
public:
    RowsAccessible(QAbstractScrollArea* widget, QAccessible::Role role, QAccessible::Role rowRole)
        : QAccessibleWidget(widget, role), rowRole_(rowRole) {}
    ~RowsAccessible() override { Forget(); }
    int childCount() const override { return Source()->AccessibleRowCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        if (auto found = rows_.find(index); found != rows_.end())
            return QAccessible::accessibleInterface(found->second);
        auto* row = new RowAccessible(static_cast<QAbstractScrollArea*>(widget()), index, rowRole_);
        // Qt owns the registered interface and only its id is kept here, so the same interface
        // comes back for this row until Forget runs.
        rows_[index] = QAccessible::registerAccessibleInterface(row);
        return row;
    }
    // Only rows already created through child are searched, so any other interface gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [index, id] : rows_)
            if (QAccessible::accessibleInterface(id) == child) return index;
        return -1;
    }
    void Forget() {
        for (const auto& [index, id] : rows_) QAccessible::deleteAccessibleInterface(id);
        rows_.clear();
    }

private:
    const RowSource* Source() const { return dynamic_cast<const RowSource*>(widget()); }

    QAccessible::Role rowRole_;
    // Mutable because the const child() fills this cache.
    mutable std::map<int, QAccessible::Id> rows_;
};

QAccessibleInterface* RowsFactory(const QString& className, QObject* object) {
    auto* area = qobject_cast<QAbstractScrollArea*>(object);
    if (!area || !dynamic_cast<RowSource*>(area)) return nullptr;
    // Only the tree widget class gets tree roles, and every other row source becomes a list of
    // static-text rows.
    const bool tree = className == QLatin1String("delvane::ui::TreeListWidget");
    return new RowsAccessible(area, tree ? QAccessible::Tree : QAccessible::List,
                              tree ? QAccessible::TreeItem : QAccessible::StaticText);
}

}  // namespace

void InstallRowAccessibility() {
    // The function-local static runs installFactory once, however often widgets call this.
    static const bool installed = (QAccessible::installFactory(RowsFactory), true);
    (void)installed;
}

void ForgetAccessibleRows(QObject* widget) {
    // Skips the query, which can create an interface, while no assistive client is active.
    if (!QAccessible::isActive()) return;
    if (auto* rows = dynamic_cast<RowsAccessible*>(QAccessible::queryAccessibleInterface(widget))) rows->Forget();
}

}  // namespace delvane::ui
