/*
 * Hands each procedure back as its own instance; freeing does nothing.
 */
#include "platform/kernel/proc_instance.h"

FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }

void WINAPI FreeProcInstance(FARPROC) {}
