#include "nodes/varset_text.h"

#include "corvel/conversions.h"
#include "corvel/status.h"

namespace delvane {

std::string VarsetToUtf8(std::string_view text) {
    // Every Varset sequence becomes at most twice its length in UTF-8 except
    // a lone invalid byte (3 bytes); the retry covers that.
    std::string out(text.size() * 2, '\0');
    std::size_t length = 0;
    corvel::STATUS status = corvel::TranslateCharset(corvel::kCharsetVarsetToUtf8, text.data(), text.size(), out.data(),
                                                     out.size(), &length);
    if (status == corvel::ERR_BUFFER_TOO_SMALL && length > out.size()) {
        out.resize(length);
        status = corvel::TranslateCharset(corvel::kCharsetVarsetToUtf8, text.data(), text.size(), out.data(),
                                          out.size(), &length);
    }
    if (status != 0) return std::string(text);
    out.resize(length);
    return out;
}

}  // namespace delvane
