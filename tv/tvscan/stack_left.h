// How much of the calling thread's stack is still free below the caller.
#pragma once

#include <cstddef>

namespace orv::tv {

std::size_t StackLeft();

}  // namespace orv::tv
