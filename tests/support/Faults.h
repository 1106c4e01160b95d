// Faults for testing savers: a write that fails part-way (a file size limit
// in a child process) and a save killed with SIGKILL before it ends.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

namespace vrx::testing {

inline std::string FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void PutFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs body in a child process in which no file may grow beyond limit
// bytes (writes past it fail with EFBIG, SIGXFSZ being ignored). Gives
// body's result: 1 for true, 0 for false, 2 when it threw, -1 when the
// child died.
inline int WithFileSizeLimit(uint64_t limit, const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit lim{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    int code = 2;
    try {
      code = body() ? 1 : 0;
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The size of the first stray temporary of a save of name in dir (a file
// named ".<name>.*.tmp"), or -1 when there is none.
inline int64_t TemporarySize(const std::string& dir, const std::string& name) {
  int64_t size = -1;
  if (DIR* d = ::opendir(dir.c_str())) {
    const std::string prefix = "." + name + ".";
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() > prefix.size() + 4 && n.compare(0, prefix.size(), prefix) == 0 &&
          n.compare(n.size() - 4, 4, ".tmp") == 0) {
        struct stat st;
        if (::stat((dir + "/" + n).c_str(), &st) == 0) size = st.st_size;
        break;
      }
    }
    ::closedir(d);
  }
  return size;
}

// Starts save (which writes dir/name) in a child process again and again,
// and kills the child with SIGKILL once its temporary holds at least
// minBytes. True when the kill came mid-save; the caller then checks that
// dir/name still holds the old contents.
inline bool KillDuringSave(const std::string& dir, const std::string& name, int64_t minBytes,
                           const std::function<void()>& save) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (;;) {
      try {
        save();
      } catch (...) {
      }
    }
  }
  if (pid < 0) return false;
  bool caught = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!caught && std::chrono::steady_clock::now() < deadline) {
    if (TemporarySize(dir, name) >= minBytes) {
      ::kill(pid, SIGKILL);
      caught = true;
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  if (!caught) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return caught;
}

}  // namespace vrx::testing
