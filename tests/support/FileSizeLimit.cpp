#include "support/FileSizeLimit.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

QByteArray RunWithFileSizeLimit(long long ALimitBytes, const std::function<QByteArray()>& AWork)
{
    int fds[2];
    if (pipe(fds) != 0)
        return QByteArrayLiteral("child failed: no pipe");
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return QByteArrayLiteral("child failed: no fork");
    }
    if (pid == 0) {
        close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(ALimitBytes);
        setrlimit(RLIMIT_FSIZE, &limit);
        const QByteArray answer = AWork();
        // A pipe is not bound by the file size limit.
        for (qsizetype done = 0; done < answer.size();) {
            const ssize_t n = write(fds[1], answer.constData() + done, static_cast<size_t>(answer.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        close(fds[1]);
        // No exit handlers: the parent's test state and leak checks stay the parent's.
        _exit(0);
    }
    close(fds[1]);
    QByteArray answer;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, n);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QByteArrayLiteral("child failed");
    return answer;
}
