// Every heap allocation of the benchmark program is counted (operator new is
// replaced), so a benchmark can report what its frames allocate.
#pragma once

// Allocations since the program started.
long long heapAllocations();
