// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/HeapTuning.h"

#include <malloc.h>

// Sets glibc's mapping threshold explicitly, which also stops its automatic adjustment.
void HeapTuning::apply() { mallopt(M_MMAP_THRESHOLD, kMapBuffersFrom); }
