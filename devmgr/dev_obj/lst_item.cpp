/*
 * Supplies the run-time class information that links CLstItem to CObject.
 */
#include "devmgr/dev_obj/lst_item.h"

IMPLEMENT_DYNAMIC(CLstItem, CObject)
