/*
 * Supplies the run-time class information that CLink's dynamic declaration needs.
 */
#include "orvactor/link/link.h"

IMPLEMENT_DYNAMIC(CLink, CObject)
