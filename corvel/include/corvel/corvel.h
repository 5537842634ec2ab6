// The whole public reading API of the Corvel client library (the writer API,
// corvel/writer.h, is a target of its own).
#pragma once

#include "corvel/acl.h"
#include "corvel/conversions.h"
#include "corvel/database.h"
#include "corvel/formula.h"
#include "corvel/library.h"
#include "corvel/note.h"
#include "corvel/object.h"
#include "corvel/server.h"
#include "corvel/status.h"
#include "corvel/types.h"
#include "corvel/value_builders.h"
