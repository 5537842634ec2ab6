// Entry points of the client library that only newer releases offer. Each is
// looked up by number on first use; when it is missing, the fields that need
// it say which release would have it.
#pragma once

#include <cstdint>

#include "corvel/types.h"

namespace delvane {

class CInfoWriter;

class CVersionedEntry {
public:
    CVersionedEntry(std::uint16_t number, const char* name) : number_(number), name_(name) {}

    std::uint16_t Number() const { return number_; }
    const char* Name() const { return name_; }
    const char* RequiredRelease() const;

    bool IsAvailable() { return Entry() != nullptr; }
    // The entry's address (nullptr when missing), looked up once.
    void* Entry();
    template <class Function>
    Function EntryAs() {
        return reinterpret_cast<Function>(Entry());
    }

    // A field for the missing entry: "not available ... (need at least v4.5)".
    void AddUnavailableField(CInfoWriter& writer, const char* field) const;
    // A field for a failed call of the entry: "Couldn't call <name>" and the status.
    void AddCallFailedField(CInfoWriter& writer, const char* field, corvel::STATUS status) const;

    static CVersionedEntry& ReplicationHistory();
    static CVersionedEntry& MaxPasswordAccess();
    static CVersionedEntry& ItemModifiedTime();
    static CVersionedEntry& ProfileEnum();

private:
    std::uint16_t number_;
    const char* name_;
    bool lookedUp_ = false;
    void* entry_ = nullptr;
};

}  // namespace delvane
