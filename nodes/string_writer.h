// A writer that collects everything into one string (labels built from
// formatted values, tests).
#pragma once

#include <string>

#include "nodes/info_writer.h"

namespace delvane {

class CStringWriter : public CInfoWriter {
public:
    explicit CStringWriter(const CInfoOptions* options = nullptr) : CInfoWriter(options) {}

    const std::string& Text() const { return text_; }

protected:
    void PutText(std::string_view text) override { text_ += text; }
    void PutEndLine() override { text_ += '\n'; }

private:
    std::string text_;
};

}  // namespace delvane
