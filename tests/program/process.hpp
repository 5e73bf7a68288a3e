#pragma once
// A child process for the program's tests: the built program, a script, Xvfb or xdotool, with
// its output read through pipes. Every wait has a real-time limit; nothing sleeps for a guess.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace program_test {

using Clock = std::chrono::steady_clock;
// Changes to the inherited environment: a value sets the variable, nothing removes it.
using Env = std::map<std::string, std::optional<std::string>>;

class Process {
public:
    // Starts argv[0] (looked up in PATH); no child on failure (started() is false).
    explicit Process(const std::vector<std::string>& argv, const Env& env = {}, const std::string& cwd = {}) {
        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        if (pipe2(err, O_CLOEXEC) != 0) {
            close(out[0]);
            close(out[1]);
            return;
        }
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            std::string_view entry = *e;
            if (!env.count(std::string(entry.substr(0, entry.find('='))))) envText.emplace_back(entry);
        }
        for (auto& [name, value] : env)
            if (value) envText.push_back(name + "=" + *value);
        std::vector<char*> args, envp;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);

        pid_ = fork();
        if (pid_ == 0) {
            // Its own process group, so that a stop or a kill reaches whatever it starts.
            setpgid(0, 0);
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            int null = open("/dev/null", O_RDONLY);
            if (null >= 0) dup2(null, STDIN_FILENO);
            if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
            execvpe(args[0], args.data(), envp.data());
            _exit(127);
        }
        if (pid_ > 0) setpgid(pid_, pid_);  // also here: a kill may come before the child runs
        close(out[1]);
        close(err[1]);
        if (pid_ < 0) {
            close(out[0]);
            close(err[0]);
            return;
        }
        fds_[0] = out[0];
        fds_[1] = err[0];
    }
    ~Process() {
        if (running()) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : fds_)
            if (fd >= 0) close(fd);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() const { return pid_ > 0 && !exited_; }
    pid_t pid() const { return pid_; }
    const std::string& out() const { return text_[0]; }
    const std::string& err() const { return text_[1]; }
    // -1 until it exits; 128 + the signal when a signal ended it.
    int exitCode() const { return exitCode_; }

    void Signal(int sig) {
        if (running()) kill(pid_, sig);
    }

    enum class Stream { Out, Err, Either };
    // Reads output until text shows (true), or the limit passes, or the output ends (false).
    bool WaitForOutput(std::string_view text, std::chrono::milliseconds limit, Stream in = Stream::Either) {
        auto deadline = Clock::now() + limit;
        for (;;) {
            if (in != Stream::Err && out().find(text) != std::string::npos) return true;
            if (in != Stream::Out && err().find(text) != std::string::npos) return true;
            if (!ReadSome(deadline)) return false;
        }
    }

    // Waits for the exit, reading all output; kills it once the limit has passed (false).
    bool Wait(std::chrono::milliseconds limit) {
        auto deadline = Clock::now() + limit;
        while (ReadSome(deadline)) {
        }
        if (!started()) return false;
        bool inTime = true;
        while (!exited_) {
            // The output has ended, so the exit follows at once unless the limit has passed.
            int status = 0;
            if (Clock::now() >= deadline) {
                inTime = false;
                kill(-pid_, SIGKILL);
            }
            pid_t r = waitpid(pid_, &status, inTime ? WNOHANG : 0);
            if (r == pid_) {
                exited_ = true;
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else {
                poll(nullptr, 0, 5);
            }
        }
        return inTime;
    }

private:
    // Reads what one poll brings; false once both pipes are closed or the deadline passed.
    bool ReadSome(Clock::time_point deadline) {
        pollfd p[2];
        int n = 0, which[2];
        for (int i = 0; i < 2; ++i)
            if (fds_[i] >= 0) {
                p[n] = {fds_[i], POLLIN, 0};
                which[n++] = i;
            }
        if (n == 0) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        int r = poll(p, nfds_t(n), int(std::min<long long>(left, 1000)));
        if (r < 0) return errno == EINTR;
        for (int k = 0; k < n; ++k) {
            if (!(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            ssize_t got = read(p[k].fd, buffer, sizeof buffer);
            if (got > 0) {
                text_[which[k]].append(buffer, size_t(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds_[which[k]]);
                fds_[which[k]] = -1;
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int fds_[2] = {-1, -1};
    std::string text_[2];
    bool exited_ = false;
    int exitCode_ = -1;
};

struct Result {
    int exitCode = -1;
    bool inTime = false;
    std::string out, err;
};

// Runs to the end, or is killed after the limit (inTime false).
inline Result RunToEnd(const std::vector<std::string>& argv, const Env& env = {}, const std::string& cwd = {},
                  std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    Process p(argv, env, cwd);
    Result r;
    r.inTime = p.Wait(limit);
    r.exitCode = p.exitCode();
    r.out = p.out();
    r.err = p.err();
    return r;
}

}  // namespace program_test
