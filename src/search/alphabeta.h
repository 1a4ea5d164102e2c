// The main search below the root: fail-hard principal-variation alpha-beta
// with check extension, mate-distance pruning, futility, the table, null
// move and late-move reductions. A node cut short by the stop flag returns
// at once and leaves nothing behind in the table or the killers.
#pragma once
