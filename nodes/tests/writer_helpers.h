// Helpers of the writer tests: render a description through the dump writer
// (its layout shows fields, lists and comments) or collect it as a string.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "nodes/dump.h"
#include "nodes/string_writer.h"

namespace delvane::testing {

using Description = std::function<void(CInfoWriter&)>;

inline std::string DumpText(const Description& describe, const CInfoOptions& options = {}) {
    std::ostringstream out;
    CDumpWriter writer(out, &options);
    writer.BeginOutput();
    describe(writer);
    writer.EndOutput();
    return out.str();
}

inline std::string StringText(const Description& describe, const CInfoOptions& options = {}) {
    CStringWriter writer(&options);
    writer.BeginOutput();
    describe(writer);
    writer.EndOutput();
    return writer.Text();
}

// A string writer that also records the colour swatches it is given.
class SwatchWriter : public CStringWriter {
public:
    using CStringWriter::CStringWriter;
    std::vector<std::uint32_t> swatches;

protected:
    void OnRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override {
        swatches.push_back((std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue);
    }
};

}  // namespace delvane::testing
