// The staged move picker. The hash move is handed out before anything is
// generated, so a cutoff by it costs no generation; after it the node's
// moves come best first by selection (captures-only lists come sorted).
#pragma once

#include "hash/transtable.h"
#include "types.h"

// the count a node presets before asking for index 0: nothing generated yet
constexpr int PICKER_NOT_GENERATED = 999;
