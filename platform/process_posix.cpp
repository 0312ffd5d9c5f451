/*
 * Runs a program on POSIX with posix_spawn, standard streams pointed at /dev/null, then waits for
 * it with waitpid and turns the outcome into an exit status or a refusal.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <utility>

#include "io_code_posix.h"
#include "process.h"

// The child gets the parent's environment through this global.
extern char** environ;

namespace platform {

namespace {

// Owns a posix_spawn_file_actions_t, so that it is destroyed on every return path.
class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  // The child gets nothing to read and its output goes nowhere.
  int silenceStandardStreams() {
    // Each stream is opened on /dev/null in the child, read-only for input and write-only for
    // output and error.
    for (const auto& [stream, access] : {std::pair{0, O_RDONLY}, {1, O_WRONLY}, {2, O_WRONLY}}) {
      const int error = ::posix_spawn_file_actions_addopen(&actions_, stream, "/dev/null", access, 0);
      // posix_spawn functions give back an error number rather than setting errno.
      if (error != 0) return error;
    }
    return 0;
  }

  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

IoResult<int> waitForExit(pid_t child, const std::string& program) {
  int status = 0;
  // Interrupted waits are retried; any other failure becomes a refusal naming the program.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return refusalFromErrno(errno, program);
  }
  // A signal gives 128 plus its number, so SIGTERM (15) gives 143.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace

IoResult<int> runHiddenAndWait(const std::string& program,
                               const std::vector<std::string>& parameters) {
  std::vector<char*> argv;
  // argv[0] is the program itself; the casts only satisfy posix_spawn's char* const[] parameter.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& parameter : parameters) argv.push_back(const_cast<char*>(parameter.c_str()));
  argv.push_back(nullptr);

  SpawnActions actions;
  if (int error = actions.silenceStandardStreams()) return refusalFromErrno(error, program);
  pid_t child = 0;
  // posix_spawn, unlike posix_spawnp, does no PATH search, so a bare name is taken from the
  // working folder.
  if (int error = ::posix_spawn(&child, program.c_str(), actions.get(), nullptr, argv.data(), environ)) {
    return refusalFromErrno(error, program);
  }
  return waitForExit(child, program);
}

}  // namespace platform
