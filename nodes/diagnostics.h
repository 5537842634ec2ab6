// The diagnostics of a subtree: what the descriptions of its nodes say is
// wrong with the data. A description says so through the info writer: a
// comment that starts with "***", an error (text between asterisks), the
// "remaining-data" a decoder leaves after the layout it knows (not the bytes
// of a value no decoder knows); an error node says so by being there.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "nodes/dump.h"
#include "nodes/find.h"

namespace delvane {

struct Diagnostic {
    std::vector<std::string> path;  // node labels from the top of the tree down
    std::string field;              // field names, outermost first, joined by "/"; empty outside fields
    std::string message;
    // The way to the node from the top of the tree (SelectPath), when every
    // node on it can be told by its type and key.
    std::optional<std::vector<PathStep>> steps;
};

struct DiagnosticCount {
    std::string message;
    int count = 0;
};

// Walks `node` and its descendants as a dump does (with collapsed data when
// `walk` says so) and collects the diagnostics in walk order. Comments are
// looked at whatever `options` say. False when the
// user cancelled; what was collected until then stays in `diagnostics`.
bool CollectDiagnostics(CTreeListNode& node, const CInfoOptions* options, const DumpOptions& walk,
                        std::vector<Diagnostic>& diagnostics);

// How often each message occurs, most frequent first (then by message).
std::vector<DiagnosticCount> CountByMessage(const std::vector<Diagnostic>& diagnostics);

// One line per diagnostic ("path > to > node: field: message"), then a blank
// line and one line per message with its count ("   3  message").
std::string DiagnosticsText(const std::vector<Diagnostic>& diagnostics);

// {"diagnostics": [{"path": [...], "field": ..., "message": ...}],
//  "counts": [{"message": ..., "count": n}]}
nlohmann::ordered_json DiagnosticsJson(const std::vector<Diagnostic>& diagnostics);

}  // namespace delvane
