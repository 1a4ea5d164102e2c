// The main search below the root: fail-hard principal-variation alpha-beta
// with check extension, mate-distance pruning, futility, the table, null
// move and late-move reductions. A node cut short by the stop flag returns
// at once and leaves nothing behind in the table or the killers. The search
// is Worker::alphaBeta (search/worker.h), on the worker's own position.
#pragma once
