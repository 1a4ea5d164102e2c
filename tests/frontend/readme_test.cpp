// The terminal sessions shown to users, in README.md and in the manual page,
// are read from those files and typed into the engine: every command must be
// taken, and every reply the session shows must come, in that order.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine_process.h"
#include "frontend/console.h"
#include "frontend/words.h"

namespace {
using Lines = std::vector<std::string>;
constexpr double LONG_WAIT = 60.0;
const std::string ELIDED = "...";  // replies left out of the session

std::string readSource(const std::string& name) {
  std::ifstream in(std::string(TARVIK_SOURCE_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Lines splitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// the lines after "$ <program>" up to the end of the block
Lines sessionAfterPrompt(const Lines& block) {
  Lines session;
  bool started = false;
  for (const std::string& line : block) {
    if (started) session.push_back(line);
    if (startsWith(line, "$ ")) started = true;
  }
  return session;
}

// README.md: the first ```text block of the section on the terminal
Lines readmeSession() {
  const Lines lines = splitLines(readSource("README.md"));
  Lines block;
  bool inSection = false, inBlock = false;
  for (const std::string& line : lines) {
    if (startsWith(line, "## ")) inSection = line == "## Using it from a terminal";
    if (!inSection) continue;
    if (inBlock && line == "```") break;
    if (inBlock) block.push_back(line);
    if (line == "```text") inBlock = true;
  }
  return sessionAfterPrompt(block);
}

// the manual page: the .nf block after "A console session:", without roff
// requests, with roff's \- read as a minus and \& dropped
Lines manPageSession() {
  const Lines lines = splitLines(readSource("doc/tarvik.6"));
  Lines block;
  bool found = false, inBlock = false;
  for (const std::string& line : lines) {
    if (line == "A console session:") found = true;
    if (!found) continue;
    if (line == ".nf") inBlock = true;
    if (line == ".fi" && inBlock) break;
    if (!inBlock || startsWith(line, ".")) continue;
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '&') {
        ++i;  // the zero-width escape that lets a line start with a full stop
        continue;
      }
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-') ++i;
      text += line[i];
    }
    block.push_back(text);
  }
  return sessionAfterPrompt(block);
}

// what the person types: a line the command table takes, or a move
bool isTyped(const std::string& line) {
  if (line.empty()) return false;
  std::string word, rest;
  splitFirstWord(line, word, rest);
  for (const CommandEntry& entry : commandTable)
    if (!word.empty() && word == entry.keyword) return true;
  return isMoveText(line);
}

bool isRefusal(const std::string& line) {
  return line.find("Illegal") != std::string::npos || line.find("Unknown command") != std::string::npos;
}

bool startsASearch(const std::string& line) { return isMoveText(line) || line == "go"; }

// Types the session's commands, waiting for the engine's move after each one
// that starts a search, as a person would; checks that nothing was refused
// and that the replies shown come in the order shown.
void checkSession(const Lines& session) {
  ASSERT_FALSE(session.empty()) << "no session found";
  EngineProcess engine;
  Lines output;
  for (const std::string& line : session) {
    if (!isTyped(line)) continue;
    engine.send(line);
    if (!startsASearch(line)) continue;
    // a refused move starts no search: its message ends the wait as well
    const auto move = engine.waitFor(
        [](const std::string& l) { return startsWith(l, "move ") || isRefusal(l); }, LONG_WAIT, &output);
    ASSERT_TRUE(move) << "no move after " << line;
    output.push_back(*move);
  }
  engine.closeInput();
  const Lines rest = engine.readAll(LONG_WAIT);
  output.insert(output.end(), rest.begin(), rest.end());
  EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
  EXPECT_EQ(engine.errorOutput(), "");

  for (const std::string& line : output) EXPECT_FALSE(isRefusal(line)) << line;
  std::size_t next = 0;
  for (const std::string& line : session) {
    if (isTyped(line) || line.empty() || line == ELIDED) continue;
    const auto found = std::find(output.begin() + static_cast<std::ptrdiff_t>(next), output.end(), line);
    ASSERT_TRUE(found != output.end())
        << "the session shows \"" << line << "\", which the engine did not print";
    next = static_cast<std::size_t>(found - output.begin()) + 1;
  }
}
}  // namespace

TEST(DocumentedSessions, ReadmeTerminalSessionRunsAsShown) {
  const Lines session = readmeSession();
  EXPECT_GE(session.size(), 5u);
  checkSession(session);
}

TEST(DocumentedSessions, ManualPageConsoleSessionRunsAsShown) {
  const Lines session = manPageSession();
  EXPECT_GE(session.size(), 5u);
  checkSession(session);
}
