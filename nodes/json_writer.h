// The description as JSON, for scripts: the same fields as the dump, nested
// the same way, with comments, errors and list items kept apart.
//
//   {"fields": [{"field": "database", "value": "\"Acme\"",
//                "comments": ["..."], "items": [...], "error": "...",
//                "fields": [nested fields]}],
//    "text": [text written outside any field]}
//
// A field whose bytes the decoder knows also has "offset" and "length"
// (within the value described) right after its name.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "nodes/info_writer.h"

namespace delvane {

class CJsonWriter : public CInfoWriter {
public:
    explicit CJsonWriter(const CInfoOptions* options);
    ~CJsonWriter() override;
    // The document written so far, pretty-printed.
    std::string Text() const;
    // The document written so far as a value, taken out of the writer, for
    // callers that nest or compare it.
    nlohmann::ordered_json TakeJson();

protected:
    void PutText(std::string_view text) override;
    void PutEndLine() override;
    void OnBeginField() override;
    void OnFieldRange(ByteRange range) override;
    void OnFieldValue() override;
    void OnEndField() override;
    void OnBeginList() override;
    void OnListItem() override;
    void OnBeginComment() override;
    void OnEndComment() override;
    void OnBeginError() override;
    void OnEndError() override;

private:
    void Complete(nlohmann::ordered_json& out) const;

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace delvane
