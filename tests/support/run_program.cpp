/*
 * Starts a child process with its output going into a pipe, collects that output until it ends or
 * time runs out, then reaps the child and records how it finished. A failed start returns early
 * with exitCode still -1.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace testing_support {

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, int timeoutSeconds,
                      const std::vector<std::string>& extraEnv) {
    ProgramRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return run;

    // The strings are all stored before any pointer is taken, because growing the vector later
    // would move them. posix_spawn needs a null pointer at the end of both lists.
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // A child that reads standard input gets end of file at once instead of waiting for the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // Returns the error number itself, hence strerror(spawned). The program is taken as a path,
    // with no PATH search.
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or read would never see end of file.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        run.output = std::string("cannot start ") + program + ": " + std::strerror(spawned);
        return run;
    }

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buffer[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd pfd{pipeFds[0], POLLIN, 0};
        // Waits at most a second at a time, which also keeps the value within int: 120000 ms left
        // polls for 1000, 350 ms left for 350.
        int ready = poll(&pfd, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        // Nothing ready or an interrupted poll goes back to the deadline check.
        if (ready <= 0) continue;
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // After a timeout exitCode stays -1 and signal stays 0, so our own SIGKILL is not reported as
    // a crash.
    if (!run.timedOut && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (!run.timedOut && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

std::string gessoExecutable() { return GESSO_EXECUTABLE; }

}  // namespace testing_support
