/*
 * Gives worker 0 the shared stop and root lines, helpers their own stop.
 */
#include "search/worker.h"

#include "search/multipv.h"

Worker::Worker(int n)
    : id(n),
      stopFlag(n == 0 ? &stopSearch : &ownStop),
      lines_(n == 0 ? std::make_unique<RootLines>() : nullptr) {}

Worker::~Worker() = default;
