#include "tests/support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace powder::testing {

std::string RunWithoutPrivileges(const std::function<std::string()>& check) {
    if (::geteuid() != 0) {
        return check();
    }
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return "cannot make a pipe";
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return "cannot fork";
    }
    if (child == 0) {
        ::close(pipe[0]);
        // 65534 is "nobody" on Debian; supplementary groups go first, while they still may.
        const gid_t group = 65534;
        std::string failure;
        if (::setgroups(1, &group) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            failure = "cannot give up root";
        } else {
            failure = check();
        }
        const ssize_t written = ::write(pipe[1], failure.data(), failure.size());
        ::_exit(written == static_cast<ssize_t>(failure.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string failure;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0) {
        failure.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return failure + " (the unprivileged child ended abnormally, status " + std::to_string(status) + ")";
    }
    return failure;
}

} // namespace powder::testing
