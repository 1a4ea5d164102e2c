// Everything a search prints: thinking lines, UCI info lines, the result
// line and the console statistics block.
#pragma once

void printPvLine(int score);
void printCurrentMove();
void reportSearchResult();
void printSearchHeader();
void printStatistics();
