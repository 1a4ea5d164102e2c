// setvalue: the one known name stores its value, anything else prints the
// two error lines and empties the list; every call resets the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "eval/tuning.h"
#include "frontend/console.h"
#include "frontend/diagnostics.h"
#include "frontend/game.h"
#include "textout.h"

namespace {

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::vector<std::string> WRONG_NAME = {"error: wrong parameter name", "resign"};

// the list as start-up leaves it, one start-up value, set through the one
// known name (the list itself is read-only)
void restoreStartupWeights() {
  ASSERT_TRUE(setTuningValue("iid_marg", std::to_string(DEFAULT_TUNING_WEIGHT)));
}

// a game in progress, so that the reset shows
void leaveStartPosition() {
  ASSERT_TRUE(setupPosition("4k3/8/8/8/8/8/4P3/4K3 b - - 7 30"));
  ASSERT_TRUE(playMove("e8d7"));
  ASSERT_TRUE(playMove("e2e4"));
  ASSERT_EQ(gameBoard().gamePly, 2);
}

// setvalue as the command table calls it: the rest of the line after the word
std::vector<std::string> runSetvalue(const std::string& rest) {
  restoreStartupWeights();
  leaveStartPosition();
  startCapture();
  setvalueCommand(rest);
  return stopCapture();
}

void expectReset() {
  EXPECT_EQ(gameBoard().fenString(), START_FEN);
  EXPECT_EQ(gameBoard().gamePly, 0);
  EXPECT_EQ(gameBoard().wtm, WHITE);
}

struct ValueCase {
  const char* rest;
  float stored;
};

TEST(Setvalue, KnownNameStoresTheValue) {
  const ValueCase cases[] = {
      {" iid_marg 0.75", 0.75f},
      {" iid_marg", 0.0f},  // no value reads as 0
      {" iid_marg   -2.5e1 and more", -25.0f},
      {"\tiid_marg\t+3.", 3.0f},
      {" iid_marg abc", 0.0f},
      {" iid_marg ;0.5", 0.0f},       // the number reader skips only white space
      {" iid_marg 1e-60", 0.0f},      // too small for single precision
      {" iid_marg 0.1", float(0.1)},  // rounded to single precision
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.rest);
    EXPECT_TRUE(runSetvalue(c.rest).empty());
    ASSERT_EQ(tuningWeights.size(), 1u);
    EXPECT_EQ(tuningWeights[0], c.stored);
    expectReset();
  }
}

TEST(Setvalue, HugeValueBecomesInfinity) {
  EXPECT_TRUE(runSetvalue(" iid_marg 1e300").empty());
  ASSERT_EQ(tuningWeights.size(), 1u);
  EXPECT_TRUE(std::isinf(tuningWeights[0]) && tuningWeights[0] > 0);
  runSetvalue(" iid_marg -1e300");
  EXPECT_TRUE(std::isinf(tuningWeights[0]) && tuningWeights[0] < 0);
}

TEST(Setvalue, WrongNameEmptiesTheList) {
  const std::string longName(100000, 'x');
  const std::string cases[] = {
      "",  // no argument at all: the name is empty
      "   ",
      " IID_MARG 0.5",  // names are case-sensitive
      " iid_marg2 0.5",
      " iid 0.5",
      " 0.5 iid_marg",
      " " + longName + " 1",
      std::string(" \x01\xff\x7f garbage\0x", 14),
  };
  for (const std::string& rest : cases) {
    SCOPED_TRACE(rest.substr(0, 40));
    EXPECT_EQ(runSetvalue(rest), WRONG_NAME);
    EXPECT_TRUE(tuningWeights.empty());
    expectReset();
  }
  restoreStartupWeights();
}

// The list a wrong name emptied has no first element; a good name then puts
// the value back as the first element and the engine goes on as usual.
TEST(Setvalue, GoodNameAfterWrongOneRefillsTheList) {
  EXPECT_EQ(runSetvalue(" nonsense 2"), WRONG_NAME);
  ASSERT_TRUE(tuningWeights.empty());
  leaveStartPosition();
  startCapture();
  setvalueCommand(" iid_marg 0.25");
  EXPECT_TRUE(stopCapture().empty());
  EXPECT_EQ(tuningWeights, std::vector<float>{0.25f});
  expectReset();
  restoreStartupWeights();
}

TEST(Setvalue, ThroughTheCommandTable) {
  restoreStartupWeights();
  leaveStartPosition();
  startCapture();
  EXPECT_TRUE(dispatchCommand("setvalue iid_marg 0.5"));
  EXPECT_TRUE(stopCapture().empty());
  EXPECT_EQ(tuningWeights, std::vector<float>{0.5f});
  expectReset();

  startCapture();
  EXPECT_TRUE(dispatchCommand("setvalue"));
  EXPECT_EQ(stopCapture(), WRONG_NAME);
  EXPECT_TRUE(tuningWeights.empty());
  restoreStartupWeights();
}

}  // namespace
