/*
 * Pairs calloc with free, so memory from new must not come here.
 */
#include "devmgr/dev_obj/record_memory.h"

#include <cstdlib>

void* AllocRecord(std::size_t bytes) { return std::calloc(bytes > 0 ? bytes : 1, 1); }

void FreeRecord(void* record) { std::free(record); }
