// Owners of the engine's handles: memory handles are freed, databases and
// notes closed and formula computations stopped when their owner goes, and a
// locked memory handle is unlocked. Every early return then releases what it
// got, and a test can check the engine's leak report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "base/byte_cursor.h"
#include "corvel/database.h"
#include "corvel/formula.h"
#include "corvel/library.h"
#include "corvel/note.h"

namespace delvane {

// One engine handle, released by `Release` when the owner goes. 0 is none.
template <class Handle, corvel::STATUS (*Release)(Handle)>
class EngineHandle {
public:
    EngineHandle() = default;
    explicit EngineHandle(Handle handle) : handle_(handle) {}
    ~EngineHandle() { Reset(); }
    EngineHandle(EngineHandle&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
    EngineHandle& operator=(EngineHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, 0);
        }
        return *this;
    }
    EngineHandle(const EngineHandle&) = delete;
    EngineHandle& operator=(const EngineHandle&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != 0; }
    // Where an engine call puts a new handle; the one held is released first.
    Handle* Receive() {
        Reset();
        return &handle_;
    }
    void Reset() {
        if (handle_ != 0) Release(std::exchange(handle_, 0));
    }

private:
    Handle handle_ = 0;
};

using OwnedMemory = EngineHandle<corvel::MEMHANDLE, corvel::FreeMemHandle>;
using OwnedDatabase = EngineHandle<corvel::DBHANDLE, corvel::CloseDatabase>;
using OwnedNote = EngineHandle<corvel::NOTEHANDLE, corvel::CloseNote>;
using OwnedComputation = EngineHandle<corvel::COMPUTEHANDLE, corvel::StopFormulaCompute>;

// The bytes of a memory handle, locked while this lives. Empty when the
// handle is 0 or invalid.
class LockedBytes {
public:
    explicit LockedBytes(corvel::MEMHANDLE handle) : handle_(handle) {
        const auto* data = handle ? static_cast<const std::uint8_t*>(corvel::LockMemHandle(handle)) : nullptr;
        if (data) bytes_ = std::span(data, corvel::GetMemHandleSize(handle));
        if (!data) handle_ = 0;
    }
    ~LockedBytes() {
        if (handle_ != 0) corvel::UnlockMemHandle(handle_);
    }
    LockedBytes(const LockedBytes&) = delete;
    LockedBytes& operator=(const LockedBytes&) = delete;

    bool IsLocked() const { return handle_ != 0; }
    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    ByteCursor Cursor() const { return ByteCursor(bytes_); }

private:
    corvel::MEMHANDLE handle_;
    std::span<const std::uint8_t> bytes_;
};

}  // namespace delvane
