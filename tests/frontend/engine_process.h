// Drives the built engine through pipes: send lines, read lines with a
// timeout, close the input, wait for the exit status, read what it wrote
// to standard error. The engine under test is the one just built, or the
// command in TARVIK_ENGINE ("wine build-win/tarvik.exe", "qemu-aarch64
// build-arm64/tarvik"), so the same transcripts drive a cross-built engine.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lines.h"

extern char** environ;

// the command that starts the engine under test, split at spaces
inline std::vector<std::string> engineUnderTest() {
  const char* command = std::getenv("TARVIK_ENGINE");
  if (command == nullptr || *command == '\0') return {TARVIK_BINARY};
  std::vector<std::string> words;
  std::istringstream text(command);
  for (std::string word; text >> word;) words.push_back(word);
  return words;
}

class EngineProcess {
 public:
  using Clock = std::chrono::steady_clock;

  explicit EngineProcess(const std::string& binary = TARVIK_BINARY,
                         const std::vector<std::string>& args = {}) {
    signal(SIGPIPE, SIG_IGN);
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) std::abort();
    char errorTemplate[] = "/tmp/tarvik-stderr-XXXXXX";
    errorFd_ = mkostemp(errorTemplate, O_CLOEXEC);
    errorPath_ = errorTemplate;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errorFd_, 2);
    std::vector<std::string> command =
        binary == TARVIK_BINARY ? engineUnderTest() : std::vector<std::string>{binary};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
  }

  ~EngineProcess() {
    closeInput();
    if (pid_ > 0 && !exited_) {
      if (waitExit(10.0) == TIMED_OUT) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    close(output_);
    close(errorFd_);
    unlink(errorPath_.c_str());
  }

  bool started() const { return pid_ > 0; }

  void send(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (input_ >= 0 && done < text.size()) {
      const ssize_t n = write(input_, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  void closeInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  // the next whole line, or nothing once the timeout has passed
  std::optional<std::string> readLine(double timeoutSeconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        // a Windows build writes text: its lines end in CR LF
        if (!line.empty() && line.back() == '\r') line.pop_back();
        transcript_.push_back(line);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || outputClosed_) return std::nullopt;
      pollfd fd{output_, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(output_, chunk, sizeof chunk);
      if (n <= 0) {
        outputClosed_ = true;
      } else {
        buffer_.append(chunk, static_cast<std::size_t>(n));
      }
    }
  }

  // reads until a line satisfies the test; the lines read before it go
  // into skipped when given
  std::optional<std::string> waitFor(const std::function<bool(const std::string&)>& test,
                                     double timeoutSeconds, std::vector<std::string>* skipped = nullptr) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
      const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
      auto line = readLine(left > 0 ? left : 0);
      if (!line) return std::nullopt;
      if (test(*line)) return line;
      if (skipped) skipped->push_back(*line);
    }
  }

  std::optional<std::string> waitForPrefix(const std::string& prefix, double timeoutSeconds,
                                           std::vector<std::string>* skipped = nullptr) {
    return waitFor([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, timeoutSeconds, skipped);
  }

  // every line until the output closes or the timeout passes
  std::vector<std::string> readAll(double timeoutSeconds) {
    std::vector<std::string> lines;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
      const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
      auto line = readLine(left > 0 ? left : 0);
      if (!line) return lines;
      lines.push_back(*line);
    }
  }

  static constexpr int TIMED_OUT = -1000;

  // the exit status (a negative signal number if killed), or TIMED_OUT
  int waitExit(double timeoutSeconds) {
    if (exited_) return status_;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (Clock::now() < deadline) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exited_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return status_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return TIMED_OUT;
  }

  std::string errorOutput() const {
    std::ifstream file(errorPath_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  const std::vector<std::string>& transcript() const { return transcript_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errorFd_ = -1;
  std::string errorPath_;
  std::string buffer_;
  bool outputClosed_ = false;
  bool exited_ = false;
  int status_ = 0;
  std::vector<std::string> transcript_;
};
