// Canonical text: single blanks around binary operations, ", " between
// arguments, lower-case function names and keywords, parentheses only where
// precedence needs them, and one way of writing each constant.

#include <cstdio>

#include "corvel/status.h"
#include "formula/formula_compiler.h"

namespace corvel::detail {
namespace {

// The text of a node with the precedence it shows to the node around it.
struct Piece {
    std::string text;
    std::uint8_t precedence;
};

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                char escape[16];
                std::snprintf(escape, sizeof escape, "\\u{%X}", static_cast<unsigned>(byte));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string Parenthesised(const Piece& piece, bool needed) { return needed ? "(" + piece.text + ")" : piece.text; }

std::string ConstantText(const FormulaNode& node) {
    switch (node.op->payload) {
    case Payload::Text: return Quote(node.text);
    case Payload::Time: return std::string("[").append(node.text).append("]");
    default: return NumberConstantText(node.number);
    }
}

std::string CallText(const FormulaNode& node, const Piece* args) {
    std::string text = std::string(node.op->name) + "(";
    if (node.op->payload == Payload::Name) text += node.text;
    for (int i = 0; i < node.argc; ++i) text += (i ? ", " : "") + args[i].text;
    return text + ")";
}

// An operand binding less tightly than its operation is parenthesised; so is
// a right operand binding equally (operations group to the left) and any
// comparison inside a comparison (they do not chain).
std::string InfixText(const OpInfo& op, const Piece* args) {
    bool compare = op.precedence == kPrecCompare;
    bool leftParens = args[0].precedence < op.precedence || (compare && args[0].precedence == kPrecCompare);
    return Parenthesised(args[0], leftParens) + " " + std::string(op.name) + " " +
           Parenthesised(args[1], args[1].precedence <= op.precedence);
}

std::string PrefixText(const OpInfo& op, const Piece& operand) {
    bool word = IsNameChar(op.name.back());
    return std::string(op.name) + (word ? " " : "") + Parenthesised(operand, operand.precedence <= op.precedence);
}

std::string NodeText(const FormulaNode& node, const Piece* args) {
    switch (node.op->syntax) {
    case Syntax::Constant: return ConstantText(node);
    case Syntax::Item: return std::string(node.text);
    case Syntax::Function: return CallText(node, args);
    case Syntax::Prefix: return PrefixText(*node.op, args[0]);
    case Syntax::Infix: return InfixText(*node.op, args);
    }
    return {};
}

}  // namespace

STATUS DecompileFormulaTree(const FormulaTree& tree, std::string* text) {
    std::vector<Piece> pending;
    // The final text holds every pending piece, so their total bounds it.
    std::size_t pendingBytes = 0;
    for (const FormulaNode& node : tree.nodes) {
        std::size_t first = pending.size() - node.argc;
        Piece piece{NodeText(node, pending.data() + first), node.op->precedence};
        for (std::size_t i = first; i < pending.size(); ++i) pendingBytes -= pending[i].text.size();
        pending.resize(first);
        pendingBytes += piece.text.size();
        if (pendingBytes > kMaxFormulaBytes) return ERR_FORMULA_TOO_LONG;
        pending.push_back(std::move(piece));
    }
    *text = std::move(pending.back().text);
    return 0;
}

}  // namespace corvel::detail
