// Material draws, the fifty-move count and repetitions.
#pragma once

bool isDraw();
bool isRepetition();
