/*
 * Keeps a stack of open working windows, which the constructor pushes and the destructor removes,
 * and tells the current host of each opening, closing and change to the message or counts.
 */
#include "nodes/working_window.h"

#include <algorithm>
#include <utility>

#include "base/status_text.h"
#include "nodes/host.h"

namespace delvane {
namespace {

// Open working windows, oldest first; the last one is current.
std::vector<CWorkingWindow*>& OpenWindows() {
    static std::vector<CWorkingWindow*> windows;
    return windows;
}

}  // namespace

CWorkingWindow::CWorkingWindow(StringId title) : title_(title) {
    OpenWindows().push_back(this);
    if (Host* host = CurrentHost()) host->WorkingWindowOpened(*this);
}

CWorkingWindow::~CWorkingWindow() {
    auto& windows = OpenWindows();
    // Erase-remove takes the window out wherever it sits, so windows may close out of order.
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    if (Host* host = CurrentHost()) host->WorkingWindowClosed(*this);
}

CWorkingWindow* CWorkingWindow::Current() { return OpenWindows().empty() ? nullptr : OpenWindows().back(); }

void CWorkingWindow::SetMessageText(std::string text) {
    message_ = std::move(text);
    if (Host* host = CurrentHost()) host->WorkingWindowChanged(*this);
}

void CWorkingWindow::CountNode(const CNoteNode& node) {
    const int category = node.GetCountCategory();
    // A category outside 0 to kCountCategories-1 is ignored, and the host is not told.
    if (category < 0 || category >= kCountCategories) return;
    ++counts_[static_cast<std::size_t>(category)];
    if (Host* host = CurrentHost()) host->WorkingWindowChanged(*this);
}

std::vector<CWorkingWindow::Row> CWorkingWindow::Rows() const {
    std::vector<Row> rows;
    for (int category = 0; category < kCountCategories; ++category) {
        const int count = counts_[static_cast<std::size_t>(category)];
        if (count == 0) continue;
        // Each category has two consecutive strings counted from kStrCategoryServer, singular then
        // plural: category 2 uses kStrCategoryServer+4 for a count of 1 and +5 for any other
        // count.
        const auto singular = static_cast<StringId>(kStrCategoryServer + 2 * category);
        const auto label = count == 1 ? singular : static_cast<StringId>(singular + 1);
        rows.push_back(Row{category, std::to_string(count) + " ", LoadString(label)});
    }
    return rows;
}

bool CWorkingWindow::IsCancelled() {
    // Pumping lets a waiting Cancel click set cancelled_ before the flag is read.
    if (Host* host = CurrentHost()) host->PumpMessages();
    return cancelled_;
}

}  // namespace delvane
