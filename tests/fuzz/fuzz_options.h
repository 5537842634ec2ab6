// The display options the decoding fuzz targets describe each input with:
// the defaults, and every option at each end.
#pragma once

#include <array>

#include "nodes/info_writer.h"

namespace delvane::fuzz {

inline const std::array<CInfoOptions, 3>& DisplayOptionSets() {
    static const std::array<CInfoOptions, 3> sets = [] {
        CInfoOptions everything;
        everything.showSpareBytes = 1;
        everything.showConvertFromVarset = 1;
        everything.showDisplayHighBit = 1;
        everything.showStringsAsHex = 1;
        everything.showDateOption = kDateInGmt;
        CInfoOptions nothing;
        nothing.showEmptyStrings = 0;
        nothing.showComments = 0;
        nothing.showUninterpreted = 0;
        nothing.showSymbols = 0;
        return std::array<CInfoOptions, 3>{CInfoOptions{}, everything, nothing};
    }();
    return sets;
}

}  // namespace delvane::fuzz
