// The public formula API on notes opened from a real store: a title and a
// selection computed through handles, and the handles' statuses.
#include <string>

#include "store_fixture.h"

namespace corvel::testing {
namespace {

using FormulaApiTest = StoreTest;

// Starts a computation on `source`, freeing the compiled bytes at once: the
// computation keeps what it needs.
COMPUTEHANDLE Start(const std::string& source) {
    FORMULAHANDLE formula = 0;
    std::uint16_t length = 0;
    EXPECT_EQ(CompileFormula(source.data(), static_cast<std::uint16_t>(source.size()), &formula, &length, nullptr,
                             nullptr, nullptr),
              0);
    COMPUTEHANDLE context = 0;
    EXPECT_EQ(StartFormulaCompute(0, LockMemHandle(formula), length, &context), 0);
    UnlockMemHandle(formula);
    FreeMemHandle(formula);
    return context;
}

// The value ComputeFormula gives, type word first.
std::string ComputeBytes(COMPUTEHANDLE context, NOTEHANDLE note, STATUS* status) {
    MEMHANDLE result = 0;
    std::uint32_t length = 0;
    *status = ComputeFormula(context, note, &result, &length);
    if (*status) return {};
    std::string bytes(static_cast<const char*>(LockMemHandle(result)), length);
    UnlockMemHandle(result);
    FreeMemHandle(result);
    return bytes;
}

TEST_F(FormulaApiTest, ComputesOnOpenNotesThroughHandles) {
    std::vector<NOTEID> ids;
    Build("f.vdb", {},
          {Note(kNoteClassDocument, {Item("Subject", MakeTextValue("Plan")), Item("Size", MakeNumberValue(12))}),
           Note(kNoteClassForm, {Item("Subject", MakeTextValue("Other"))})},
          &ids);
    OpenDb db("f.vdb");
    ASSERT_EQ(db.status, 0);
    NOTEHANDLE plan = 0, other = 0;
    ASSERT_EQ(OpenNote(db.handle, ids[0], 0, &plan), 0);
    ASSERT_EQ(OpenNote(db.handle, ids[1], 0, &other), 0);

    COMPUTEHANDLE title = Start("subject & \" (\" & text(SIZE) & \")\"");
    STATUS status = 0;
    EXPECT_EQ(ComputeBytes(title, plan, &status), std::string("\x00\x05"
                                                              "Plan (12)",
                                                              11));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ComputeBytes(title, 0, &status), std::string("\x00\x05"
                                                           " ()",
                                                           5));  // no note: every item empty
    EXPECT_EQ(status, 0);

    COMPUTEHANDLE selection = Start("class() = 1 and Size >= 12");
    bool matches = false;
    EXPECT_EQ(ComputeSelection(selection, plan, &matches), 0);
    EXPECT_TRUE(matches);
    EXPECT_EQ(ComputeSelection(selection, other, &matches), 0);
    EXPECT_FALSE(matches);

    // A run-time error is the status, with no result handle.
    COMPUTEHANDLE failing = Start("Size / 0");
    MEMHANDLE result = 9;
    EXPECT_EQ(ComputeFormula(failing, plan, &result, nullptr), ERR_FORMULA_DIVIDE_BY_ZERO);
    EXPECT_EQ(result, 0u);

    // Unknown and stopped handles.
    EXPECT_EQ(ComputeFormula(title, 0xDEAD, &result, nullptr), ERR_INVALID_HANDLE);
    EXPECT_EQ(ComputeSelection(0xBAD, plan, &matches), ERR_INVALID_HANDLE);
    EXPECT_EQ(ComputeFormula(title, plan, nullptr, nullptr), ERR_BAD_ARGUMENT);
    for (COMPUTEHANDLE context : {title, selection, failing}) EXPECT_EQ(StopFormulaCompute(context), 0);
    EXPECT_EQ(StopFormulaCompute(title), ERR_INVALID_HANDLE);
    EXPECT_EQ(ComputeSelection(selection, plan, &matches), ERR_INVALID_HANDLE);
    EXPECT_EQ(CloseNote(plan), 0);
    EXPECT_EQ(CloseNote(other), 0);
}

}  // namespace
}  // namespace corvel::testing
