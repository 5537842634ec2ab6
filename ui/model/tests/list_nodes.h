// Small nodes for the tree list tests: each knows how many children its
// expansion makes (each child one fewer), whether it lets go of the
// selection, and what it did.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "nodes/tree_node.h"

namespace delvane::ui::testing {

class ListNode : public CTypedNode {
public:
    explicit ListNode(std::string label, int children = 0, bool expandable = true)
        : CTypedNode(kNodeDatabase), children_(children), expandable_(expandable) {
        SetLabel(label);
        SetIcon(NodeIcon{113, 130, 6, 0});
    }

    bool IsExpandable() const override { return expandable_; }
    bool Expand() override {
        ++expansions;
        if (onExpand) onExpand();
        for (int i = 0; i < children_; ++i)
            AddChild(std::make_unique<ListNode>(std::string(GetLabel()) + "." + std::to_string(i), children_ - 1));
        return true;
    }
    bool OnSelect(bool selected) override {
        if (selected) ++selections;
        return selected || !refusesToLetGo;
    }

    int expansions = 0;
    int selections = 0;
    bool refusesToLetGo = false;
    std::function<void()> onExpand;

private:
    int children_;
    bool expandable_;
};

inline ListNode& AddTop(CTreeListNode& root, std::string label, int children = 0, bool expandable = true) {
    return static_cast<ListNode&>(root.AddChild(std::make_unique<ListNode>(std::move(label), children, expandable)));
}

}  // namespace delvane::ui::testing
