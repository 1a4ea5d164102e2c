// Draws the search recognises without searching: bare material, the
// fifty-move count and repetitions of the game and of the search path
// (Worker::isDraw and Worker::isRepetition, search/worker.h).
#pragma once
