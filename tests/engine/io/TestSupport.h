#pragma once

#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace eng::test {

/// A fresh folder under the system's temporary folder, removed with its content at the end of the test.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "marvolt-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

/// Runs `body` in a forked child and returns its result: 0 for success, else the line that failed (see
/// CHILD_CHECK), or -1 when the child died otherwise.
inline int runInChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Drops root's rights in a child, so that file permissions apply to it; true when they do now.
inline bool becomeUnprivileged() {
    if (::geteuid() != 0)
        return true;
    passwd* nobody = ::getpwnam("nobody");
    return nobody && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
}

/// Lets this process (a child) write no file past `bytes`, the way a full disk takes no more: a refused
/// write then fails with an error instead of ending the process. Returns the limit it replaced.
inline rlimit limitFileSize(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    return previous;
}

}  // namespace eng::test

/// Inside a child: fails with the line number as the exit status (modulo 256, good enough to find it).
#define CHILD_CHECK(condition)         \
    do {                               \
        if (!(condition))              \
            return __LINE__ % 250 + 1; \
    } while (false)
