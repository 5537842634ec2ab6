#include "store/search_internal.h"
#include "corvel/status.h"

namespace corvel::detail {

STATUS MakeSelectionFilter(FORMULAHANDLE, std::unique_ptr<SelectionFilter>*) { return ERR_FORMULA_BAD_CODE; }

}  // namespace corvel::detail
