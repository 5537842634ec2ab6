// The whole public API of the Corvel client library.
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
#include "corvel/writer.h"
