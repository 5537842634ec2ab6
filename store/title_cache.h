// The window titles of documents: a form's "$WindowTitle" formula, started
// as a computation, kept in a small process-wide cache of ten slots so that
// labelling many documents of one form compiles its title formula once.
#pragma once

#include <string_view>

#include "corvel/types.h"

namespace delvane {

// Starts the note's own "$WindowTitle" formula (an item of the compiled
// formula type); *context is 0 when the note has no such item. The caller
// stops the context.
corvel::STATUS StartWindowTitle(corvel::NOTEHANDLE note, corvel::COMPUTEHANDLE* context);

// The window-title computation of the form `formName` (text in the stores'
// character set) of the database, owned by the cache; 0 when the form has no
// window title. A slot is read again when the database's data was modified
// after the slot was filled; a new form takes the least recently used slot.
// 1028 (no such form) when the database has no form of that name.
corvel::STATUS LookupWindowTitle(corvel::DBHANDLE database, std::string_view formName, corvel::COMPUTEHANDLE* context);

// Stops every cached computation and empties the cache. The application
// calls it at exit (and before the engine is terminated).
void ReleaseWindowTitleCache();

}  // namespace delvane
