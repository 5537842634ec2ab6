// What the nodes below a note (items, document information) need of the
// node that stands for the note.
#pragma once

#include <cstdint>

#include "corvel/types.h"

namespace delvane {

class CNoteNode;

class NoteContext {
public:
    virtual ~NoteContext() = default;
    // The open note (the note node opens it when it expands and keeps it
    // while it has children).
    virtual corvel::NOTEHANDLE NoteHandle() const = 0;
    // The note's class (bit 15: default design note).
    virtual std::uint16_t NoteClass() const = 0;
    virtual CNoteNode& NoteNode() = 0;
};

}  // namespace delvane
