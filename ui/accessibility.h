// Screen readers see the tree's rows and the info pane's lines as the
// children of their widgets: each widget that is a RowSource gets an
// accessible interface with one child per row.
#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

namespace delvane::ui {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int AccessibleRowCount() const = 0;
    virtual QString AccessibleRowText(int row) const = 0;
    // In the widget's viewport coordinates.
    virtual QRect AccessibleRowRect(int row) const = 0;
    virtual QAccessible::State AccessibleRowState(int row) const = 0;
};

// Installs the factory once; widgets call it in their constructors.
void InstallRowAccessibility();
// Rows moved: their interfaces are made afresh.
void ForgetAccessibleRows(QObject* widget);

}  // namespace delvane::ui
