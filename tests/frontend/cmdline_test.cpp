// The command line, through the built binary: help, version, the bench and
// the refusal of arguments it does not know.
#include "frontend/cmdline.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine_process.h"

namespace {
using Lines = std::vector<std::string>;
constexpr double LONG_WAIT = 120.0;

struct ArgRun {
  int status;
  Lines output;
  std::string errors;
};

ArgRun runWith(const Lines& args) {
  EngineProcess engine(TARVIK_BINARY, args);
  EXPECT_TRUE(engine.started());
  engine.closeInput();
  ArgRun run;
  run.output = engine.readAll(LONG_WAIT);
  run.status = engine.waitExit(LONG_WAIT);
  run.errors = engine.errorOutput();
  return run;
}
}  // namespace

TEST(CommandLine, HelpAndVersion) {
  const ArgRun help = runWith({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.errors, "");
  ASSERT_FALSE(help.output.empty());
  EXPECT_TRUE(startsWith(help.output[0], "usage: tarvik")) << help.output[0];
  EXPECT_LE(help.output.size(), 24u) << "more than one screen";
  for (const std::string& line : help.output) EXPECT_LE(line.size(), 80u) << line;
  const ArgRun shortHelp = runWith({"-h"});
  EXPECT_EQ(shortHelp.status, 0);
  EXPECT_EQ(shortHelp.output, help.output);

  const ArgRun version = runWith({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.errors, "");
  EXPECT_EQ(version.output, Lines{std::string("tarvik ") + TARVIK_VERSION});
  EXPECT_STRNE(TARVIK_VERSION, "unknown");
}

// the bench's last two lines are its node count for people, then the count
// and the speed as testing frameworks read them; at depth 6 the count is the
// one the search signature test pins
TEST(CommandLine, BenchPrintsItsNodeCountAndSpeed) {
  const ArgRun run = runWith({"bench", "6"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  ASSERT_GE(run.output.size(), 14u);
  EXPECT_EQ(countPrefix(run.output, "position "), 12);
  EXPECT_EQ(run.output[run.output.size() - 2], "Bench: 200981");
  std::smatch fields;
  ASSERT_TRUE(std::regex_match(run.output.back(), fields, std::regex("200981 nodes ([0-9]+) nps")))
      << run.output.back();
  EXPECT_GT(std::stoll(fields[1]), 0);
}

TEST(CommandLine, UnknownArgumentsGetOneLineAndStatusTwo) {
  const Lines cases[] = {
      {"--frobnicate"},
      {"-"},
      {""},
      {"uci"},
      {"bench", "x"},
      {"bench", "0"},
      {"bench", "-3"},
      {"bench", "100"},
      {"bench", "9", "9"},
      {"--version", "now"},
      {"--help", "me"},
      {"-h", "me"},
  };
  for (const Lines& args : cases) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    const ArgRun run = runWith(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.output.empty()) << run.output[0];
    EXPECT_TRUE(startsWith(run.errors, "tarvik: ")) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  }
}

// a long run (label deep): the engine's own bench gives the bench program's
// signature at the default depth
TEST(DeepCommandLine, BenchAtTheDefaultDepthGivesTheSignature) {
  const ArgRun run = runWith({"bench"});
  EXPECT_EQ(run.status, 0);
  ASSERT_GE(run.output.size(), 2u);
  EXPECT_EQ(run.output[run.output.size() - 2], "Bench: 2057887");
}
