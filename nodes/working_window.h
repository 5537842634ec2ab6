// The working window of long operations, as a model: title, message line,
// per-category node counters, the Cancel button's flag. The host shows it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/status_text.h"
#include "base/strings.h"
#include "nodes/tree_node.h"

namespace delvane {

class CWorkingWindow {
public:
    // Opens the window and makes it the current one.
    explicit CWorkingWindow(StringId title);
    ~CWorkingWindow();
    CWorkingWindow(const CWorkingWindow&) = delete;
    CWorkingWindow& operator=(const CWorkingWindow&) = delete;

    // The newest working window still open, or nullptr.
    static CWorkingWindow* Current();

    const char* Title() const { return LoadString(title_); }
    // Formats the message line (299 characters at most).
    template <class... Args>
    void SetMessage(CheckedMessage<Args...> format, Args... args) {
        SetMessageText(StatusMessage(kMessageSize, 0, format, args...));
    }
    const std::string& Message() const { return message_; }

    void CountNode(const CNoteNode& node);

    // One shown row per category counted so far, in category order.
    struct Row {
        int category;
        std::string count;  // "%d " with its blank
        std::string label;  // singular for 1, plural otherwise
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> Rows() const;

    // Lets the host handle waiting messages, then answers whether Cancel was pressed.
    bool IsCancelled();
    // The Cancel button; the flag never resets.
    void Cancel() { cancelled_ = true; }

private:
    // Message lines are formatted like status messages, 299 characters at most.
    static constexpr std::size_t kMessageSize = 300;
    void SetMessageText(std::string text);

    StringId title_;
    std::string message_;
    std::array<int, kCountCategories> counts_{};
    bool cancelled_ = false;
};

}  // namespace delvane
