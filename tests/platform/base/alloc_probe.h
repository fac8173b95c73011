// Records the largest single allocation made through operator new in this test program.
#pragma once

#include <cstddef>

void ResetLargestAllocation();
size_t LargestAllocation();
