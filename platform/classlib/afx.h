// The class library in one include.
#pragma once

#include "platform/classlib/archive.h"
#include "platform/classlib/cfile.h"
#include "platform/classlib/coll_array.h"
#include "platform/classlib/coll_list.h"
#include "platform/classlib/coll_map.h"
#include "platform/classlib/cstring.h"
#include "platform/classlib/exception.h"
#include "platform/classlib/memfile.h"
#include "platform/classlib/object.h"
