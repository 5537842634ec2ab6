// The owners of engine handles release what they hold exactly once: memory
// is freed (the engine's leak report stays empty), databases and notes are
// closed, computations stopped; a moved owner releases nothing.
#include <cstring>
#include <gtest/gtest.h>
#include <utility>

#include "base/engine_handles.h"
#include "corvel/tests/store_fixture.h"

namespace delvane {
namespace {

class EngineHandles : public corvel::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Builds owned.vdb with one document whose Subject is "kept", and writes the built note
        // ids into ids_. The note test opens the first of these ids.
        Build("owned.vdb", corvel::DatabaseSpec{},
              {corvel::testing::Note(corvel::kNoteClassDocument,
                                     {corvel::testing::Item("Subject", corvel::MakeTextValue("kept"))})},
              &ids_);
    }
    std::vector<corvel::NOTEID> ids_;
};

TEST_F(EngineHandles, MemoryIsFreedOnceAndLockedBytesShowIt) {
    corvel::MEMHANDLE raw = 0;
    {
        OwnedMemory memory;
        ASSERT_EQ(corvel::AllocMemHandle(4, memory.Receive()), 0);
        raw = memory.Get();
        {
            const LockedBytes locked(raw);
            ASSERT_TRUE(locked.IsLocked());
            EXPECT_EQ(locked.Bytes().size(), 4u);
            ByteCursor cursor = locked.Cursor();
            EXPECT_EQ(cursor.TakeU32(), 0u);
            EXPECT_FALSE(cursor.Overran());
        }
        // Receiving a new handle frees the one held.
        ASSERT_EQ(corvel::AllocMemHandle(8, memory.Receive()), 0);
        // Receive has already freed the 4-byte block, so freeing it again fails with
        // ERR_INVALID_HANDLE. That failure is how the test shows a release happened exactly once.
        EXPECT_EQ(corvel::FreeMemHandle(raw), corvel::ERR_INVALID_HANDLE);
        raw = memory.Get();
        // After the move, `memory` tests false and `moved` holds the 8-byte handle. At the end of
        // the scope only `moved` frees it, which is why the free below finds the handle invalid.
        OwnedMemory moved(std::move(memory));
        EXPECT_FALSE(memory);
        EXPECT_EQ(moved.Get(), raw);
    }
    EXPECT_EQ(corvel::FreeMemHandle(raw), corvel::ERR_INVALID_HANDLE);
    // An empty leak report shows that every block allocated here, the replaced one included, has
    // been freed.
    EXPECT_TRUE(corvel::MemHandleLeakReport().empty());

    // Nothing to lock: empty bytes, and nothing unlocked later.
    EXPECT_FALSE(LockedBytes(0).IsLocked());
    EXPECT_TRUE(LockedBytes(raw).Bytes().empty());
}

TEST_F(EngineHandles, DatabasesNotesAndComputationsAreClosed) {
    corvel::DBHANDLE rawDatabase = 0;
    corvel::NOTEHANDLE rawNote = 0;
    corvel::COMPUTEHANDLE rawComputation = 0;
    {
        OwnedDatabase database;
        ASSERT_EQ(corvel::OpenDatabase("owned.vdb", database.Receive()), 0);
        rawDatabase = database.Get();
        OwnedNote note;
        ASSERT_EQ(corvel::OpenNote(database.Get(), ids_.at(0), 0, note.Receive()), 0);
        rawNote = note.Get();

        OwnedMemory formula;
        std::uint16_t length = 0;
        // The 7 is the length of "Subject". The compiled code's handle lands in `formula`, and its
        // length lands in `length`, which the computation needs.
        ASSERT_EQ(corvel::CompileFormula("Subject", 7, formula.Receive(), &length, nullptr, nullptr, nullptr), 0);
        // Locals are destroyed in reverse order, so the computation stops before these bytes are
        // unlocked and `formula` is freed, and the note closes before the database. Keep this
        // declaration order.
        const LockedBytes code(formula.Get());
        OwnedComputation computation;
        ASSERT_EQ(corvel::StartFormulaCompute(0, code.Bytes().data(), length, computation.Receive()), 0);
        rawComputation = computation.Get();

        // A failed open leaves nothing to close.
        OwnedDatabase missing;
        EXPECT_NE(corvel::OpenDatabase("missing.vdb", missing.Receive()), 0);
        EXPECT_FALSE(missing);
    }
    // Each raw handle now reports ERR_INVALID_HANDLE, showing that its owner already closed or
    // stopped it.
    EXPECT_EQ(corvel::StopFormulaCompute(rawComputation), corvel::ERR_INVALID_HANDLE);
    EXPECT_EQ(corvel::CloseNote(rawNote), corvel::ERR_INVALID_HANDLE);
    EXPECT_EQ(corvel::CloseDatabase(rawDatabase), corvel::ERR_INVALID_HANDLE);
    EXPECT_TRUE(corvel::MemHandleLeakReport().empty());
}

}  // namespace
}  // namespace delvane
