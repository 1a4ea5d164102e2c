// Large pages for the table. Linux: an anonymous mapping aligned to 2 MB
// with madvise(MADV_HUGEPAGE), which transparent huge pages then fill.
// Windows: VirtualAlloc with MEM_LARGE_PAGES when the account holds the
// privilege to lock pages, else plain VirtualAlloc. Elsewhere: calloc. Fresh
// pages from the system are zero, so nothing here writes the block; the
// table itself faults them in. Getting no large pages is never an error: the
// block is plain memory then.
#include "platform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#elif defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <pthread.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <streambuf>
#include <string>

#include "flags.h"
#else
#include <iostream>
#endif

namespace {
bool lastBlockLarge = false;

#if defined(__linux__)
constexpr std::size_t LARGE_PAGE = std::size_t(2) << 20;

std::size_t roundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

void* mapAligned(std::size_t bytes) {
  // map one large page more than needed and cut the ends off, so the block
  // starts on a large-page boundary
  const std::size_t size = roundUp(bytes, LARGE_PAGE);
  void* mapped = mmap(nullptr, size + LARGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = roundUp(start, LARGE_PAGE);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::uintptr_t end = start + size + LARGE_PAGE;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  lastBlockLarge = madvise(block, size, MADV_HUGEPAGE) == 0;
#endif
  return block;
}
#endif

#if defined(_WIN32)
// the privilege to lock pages in memory, which large pages need; an account
// without it (the default) gets plain pages
bool enableLockMemoryPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  bool enabled = false;
  if (LookupPrivilegeValueA(nullptr, "SeLockMemoryPrivilege", &privileges.Privileges[0].Luid) &&
      AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr)) {
    // AdjustTokenPrivileges succeeds without granting a privilege the account lacks
    enabled = GetLastError() == ERROR_SUCCESS;
  }
  CloseHandle(token);
  return enabled;
}

void* largePagesBlock(std::size_t bytes) {
  const SIZE_T page = GetLargePageMinimum();
  if (page == 0 || !enableLockMemoryPrivilege()) return nullptr;
  const SIZE_T size = (bytes + page - 1) / page * page;
  return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES, PAGE_READWRITE);
}
#endif
}  // namespace

void* allocateTableMemory(std::size_t bytes) {
  lastBlockLarge = false;
  if (bytes == 0) bytes = 1;
#if defined(_WIN32)
  if (void* block = largePagesBlock(bytes)) {
    lastBlockLarge = true;
    return block;
  }
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#elif defined(__linux__)
  // a table smaller than one large page gains nothing from one
  if (bytes < LARGE_PAGE) return std::calloc(bytes, 1);
  return mapAligned(bytes);
#else
  return std::calloc(bytes, 1);
#endif
}

void freeTableMemory(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (bytes == 0) bytes = 1;
#if defined(_WIN32)
  (void)bytes;
  VirtualFree(block, 0, MEM_RELEASE);
#elif defined(__linux__)
  if (bytes < LARGE_PAGE) {
    std::free(block);
  } else {
    munmap(block, roundUp(bytes, LARGE_PAGE));
  }
#else
  (void)bytes;
  std::free(block);
#endif
}

bool tableMemoryIsLarge() { return lastBlockLarge; }

std::size_t memoryPageBytes() {
#if defined(_WIN32)
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#elif defined(__linux__)
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? std::size_t(page) : 4096;
#else
  return 4096;
#endif
}

uint64_t physicalMemoryBytes() {
#if defined(_WIN32)
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#elif defined(__linux__)
  const long pages = sysconf(_SC_PHYS_PAGES);
  return pages > 0 ? uint64_t(pages) * memoryPageBytes() : 0;
#else
  return 0;
#endif
}

void readStandardInputAsBytes() {
#if defined(_WIN32)
  _setmode(_fileno(stdin), _O_BINARY);
#endif
}

#if !defined(__EMSCRIPTEN__)
int runCommandLoop(int (*loop)(std::istream& in)) { return loop(std::cin); }
#else
namespace {
// The lines the page sent and the loop has not read, as a stream buffer. With
// threads a read waits for the next line; without, the end of the lines sent
// so far is the end of the input until the next one comes.
class MessageInput : public std::streambuf {
 public:
  void post(const char* line) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      lines.emplace_back(line);
      lines.back() += '\n';
    }
    arrived.notify_one();
  }
  void close() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      closed = true;
    }
    arrived.notify_one();
  }
  bool isClosed() {
    std::lock_guard<std::mutex> lock(mutex);
    return closed;
  }

 protected:
  int_type underflow() override {
    std::unique_lock<std::mutex> lock(mutex);
#if defined(__EMSCRIPTEN_PTHREADS__)
    arrived.wait(lock, [this] { return !lines.empty() || closed; });
#endif
    if (lines.empty()) return traits_type::eof();
    current = std::move(lines.front());
    lines.pop_front();
    setg(current.data(), current.data(), current.data() + current.size());
    return traits_type::to_int_type(current[0]);
  }

 private:
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<std::string> lines;
  bool closed = false;
  std::string current;  // the line being read
};

MessageInput messages;
std::istream messageStream(&messages);

#if !defined(__EMSCRIPTEN_PTHREADS__)
int (*commandLoop)(std::istream&) = nullptr;

// reads the lines there are; the program ends at quit or at the end of input
void readWhatCame() {
  messageStream.clear();
  const int status = commandLoop(messageStream);
  if (quitRequested || messages.isClosed()) emscripten_force_exit(status);
}
#endif
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void tarvik_post(const char* line) {
  messages.post(line);
#if !defined(__EMSCRIPTEN_PTHREADS__)
  if (commandLoop) readWhatCame();
#endif
}

EMSCRIPTEN_KEEPALIVE void tarvik_close() {
  messages.close();
#if !defined(__EMSCRIPTEN_PTHREADS__)
  if (commandLoop) readWhatCame();
#endif
}

#if !defined(__EMSCRIPTEN_PTHREADS__)
// No threads: a thread runs its work to the end when it starts, and one that
// such work would start in turn (a search's helpers) cannot be had, which the
// search takes as a machine with fewer cores.
int pthread_create(pthread_t* thread, const pthread_attr_t*, void* (*start)(void*), void* argument) {
  static bool running = false;
  static pthread_t last = 0;
  if (running) return EAGAIN;
  running = true;
  *thread = ++last;
  start(argument);
  running = false;
  return 0;
}

int pthread_join(pthread_t, void** result) {
  if (result) *result = nullptr;
  return 0;
}

int pthread_detach(pthread_t) { return 0; }
#endif
}

int runCommandLoop(int (*loop)(std::istream& in)) {
#if defined(__EMSCRIPTEN_PTHREADS__)
  const int status = loop(messageStream);
  // the runtime would stay alive while the search's helpers wait for work
  emscripten_force_exit(status);
  return status;
#else
  commandLoop = loop;
  readWhatCame();
  // the next line comes with a message, when this call has returned
  emscripten_exit_with_live_runtime();
  return 0;
#endif
}
#endif
