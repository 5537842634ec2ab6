// What a formula reads from a note: the engine's notes (open note handles and
// the rows a search reads) implement it; tests use small fakes.
#pragma once

#include <cstdint>
#include <string_view>

#include "corvel/types.h"

namespace corvel::detail {

class FormulaNoteSource {
public:
    virtual ~FormulaNoteSource() = default;
    // The first item named `name` (compared without regard to case): its type
    // word and the value bytes after it. False when the note has no such item.
    virtual bool FindItem(std::string_view name, std::uint16_t* type, const std::uint8_t** value,
                          std::uint32_t* length) const = 0;
    virtual std::uint16_t NoteClass() const = 0;
    virtual NOTEID NoteId() const = 0;
    virtual TIMEDATE Created() const = 0;  // the note stamp of its originator id
    virtual TIMEDATE Modified() const = 0;
};

// The open note `note` as a formula source, valid until the note is closed;
// nullptr when `note` is not an open note. Implemented by the store layer.
const FormulaNoteSource* NoteSourceForHandle(NOTEHANDLE note);

}  // namespace corvel::detail
