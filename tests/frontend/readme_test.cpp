// The examples shown to users, in README.md, in the manual page and in the
// Windows zip's README, are read from those files and checked against the
// engine: the terminal sessions are typed into it, once as a person types
// and once all at once through a pipe, and each time every command must be
// taken and every reply shown must come, in that order; the replies the
// manual shows for uci and protover must be the engine's, and the tables of
// options must name the options the engine offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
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

// README.md: the first ```text block of the section on running the engine
Lines readmeSession() {
  const Lines lines = splitLines(readSource("README.md"));
  Lines block;
  bool inSection = false, inBlock = false;
  for (const std::string& line : lines) {
    if (startsWith(line, "## ")) inSection = line == "## Run";
    if (!inSection) continue;
    if (inBlock && line == "```") break;
    if (inBlock) block.push_back(line);
    if (line == "```text") inBlock = true;
  }
  return sessionAfterPrompt(block);
}

// roff's \- read as a minus and \& (the zero-width escape that lets a line
// start with a full stop) dropped
std::string roffText(const std::string& line) {
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '&') {
      ++i;
      continue;
    }
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-') ++i;
    text += line[i];
  }
  return text;
}

// the manual page: the first .nf block after the line given, without roff
// requests
Lines manPageBlock(const std::string& after) {
  const Lines lines = splitLines(readSource("doc/tarvik.6"));
  Lines block;
  bool found = false, inBlock = false;
  for (const std::string& line : lines) {
    if (line == after) found = true;
    if (!found) continue;
    if (line == ".nf") inBlock = true;
    if (line == ".fi" && inBlock) break;
    if (!inBlock || startsWith(line, ".")) continue;
    block.push_back(roffText(line));
  }
  return block;
}

Lines manPageSession() { return sessionAfterPrompt(manPageBlock("A console session:")); }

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

enum class Typing { AsAPerson, ThroughAPipe };

// Types the session's commands: as a person does, waiting for the engine's
// move after each one that starts a search, or all at once through a pipe,
// as a reader who pastes them does; the input then ends. Checks that
// nothing was refused and that the replies shown come in the order shown.
void checkSession(const Lines& session, Typing typing) {
  ASSERT_FALSE(session.empty()) << "no session found";
  EngineProcess engine;
  Lines output;
  for (const std::string& line : session) {
    if (!isTyped(line)) continue;
    engine.send(line);
    if (typing == Typing::ThroughAPipe || !startsASearch(line)) continue;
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

void checkSessionBothWays(const Lines& session) {
  EXPECT_GE(session.size(), 5u);
  {
    SCOPED_TRACE("typed line by line");
    checkSession(session, Typing::AsAPerson);
  }
  {
    SCOPED_TRACE("piped in at once");
    checkSession(session, Typing::ThroughAPipe);
  }
}

// the engine's reply to the commands, up to and with the line the test
// picks, without the blanks that end a line (a page cannot show them)
Lines engineReply(const Lines& commands, const std::function<bool(const std::string&)>& last) {
  EngineProcess engine;
  for (const std::string& command : commands) engine.send(command);
  Lines reply;
  const auto end = engine.waitFor(last, LONG_WAIT, &reply);
  if (end) reply.push_back(*end);
  for (std::string& line : reply) line.erase(line.find_last_not_of(' ') + 1);
  engine.send("quit");
  engine.waitExit(LONG_WAIT);
  return reply;
}

// the names the engine offers on "uci"
std::set<std::string> uciOptionNames() {
  std::set<std::string> names;
  const std::string prefix = "option name ";
  for (const std::string& line : engineReply({"uci"}, [](const std::string& l) { return l == "uciok"; })) {
    if (!startsWith(line, prefix)) continue;
    names.insert(line.substr(prefix.size(), line.find(" type ") - prefix.size()));
  }
  return names;
}

std::string joined(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}
}  // namespace

TEST(DocumentedSessions, ReadmeTerminalSessionRunsAsShown) { checkSessionBothWays(readmeSession()); }

TEST(DocumentedSessions, ManualPageConsoleSessionRunsAsShown) { checkSessionBothWays(manPageSession()); }

// the manual shows the whole reply to uci and the feature lines of protover
TEST(DocumentedReplies, ManualPageShowsTheEnginesProtocolReplies) {
  const Lines uci = engineReply({"uci"}, [](const std::string& l) { return l == "uciok"; });
  EXPECT_EQ(manPageBlock(".B uci"), uci);

  Lines features;
  for (const std::string& line :
       engineReply({"xboard", "protover 2"}, [](const std::string& l) { return l.find("done=1") != l.npos; }))
    if (startsWith(line, "feature ")) features.push_back(line);
  EXPECT_EQ(manPageBlock(".BI protover \" n\""), features);
}

// README.md's table of options (the first column of the section's table)
// and the list of the Windows zip's README (a name, two spaces, the rest)
TEST(DocumentedReplies, OptionTablesNameTheEnginesOptions) {
  const std::set<std::string> offered = uciOptionNames();
  ASSERT_FALSE(offered.empty());

  std::set<std::string> readme;
  bool inSection = false;
  for (const std::string& line : splitLines(readSource("README.md"))) {
    if (startsWith(line, "## ")) inSection = line == "## Options";
    if (!inSection || !startsWith(line, "| `")) continue;
    readme.insert(line.substr(3, line.find('`', 3) - 3));
  }
  EXPECT_EQ(joined(readme), joined(offered)) << "README.md's options against the engine's";

  std::set<std::string> windows;
  bool inList = false;
  for (std::string line : splitLines(readSource("packaging/README-windows.txt"))) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "Options") inList = true;
    if (!inList) continue;
    if (line.empty() && !windows.empty()) break;
    const std::size_t end = line.find("  ", 2);
    if (startsWith(line, "  ") && line[2] != ' ' && end != std::string::npos)
      windows.insert(line.substr(2, end - 2));
  }
  EXPECT_EQ(joined(windows), joined(offered)) << "the Windows README's options against the engine's";
}
