// MulDiv: number * numerator / denominator without overflow in between, rounded half away from
// zero; -1 when the denominator is 0 or the result does not fit an int.
#pragma once

#include "platform/kernel/wintypes.h"

ORV_API int WINAPI MulDiv(int number, int numerator, int denominator);
