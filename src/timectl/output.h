// Everything a search prints: thinking lines, UCI info lines, the result
// line and the console statistics block.
#pragma once

#include <string>
#include <vector>

void printPvLine(int score);
void printCurrentMove();
void reportSearchResult();
void printSearchHeader();
void printStatistics();

// the lines themselves, for a given elapsed search time in microseconds
std::string pvLineText(int score, double elapsedMicros);
std::string currentMoveText(double elapsedMicros);
// switches the console to one decimal, as the block does when printed
std::vector<std::string> statisticsLines();
