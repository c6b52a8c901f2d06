// Opening an XML file for the reader on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "XmlFile.h"

namespace {

using ktfileutil::FileProblem;

FileProblem ProblemOfErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FileProblem::kMissing;
        case ELOOP:
            return FileProblem::kSymlinkLoop;
        case EACCES:
        case EPERM:
            return FileProblem::kNoPermission;
        case EISDIR:
        case ENXIO:
        case ENODEV:
            return FileProblem::kNotRegularFile;
        case ENOMEM:
        case EFBIG:
        case EOVERFLOW:
            return FileProblem::kTooLarge;
        default:
            return FileProblem::kReadError;
    }
}

// strerror_r comes in two kinds: the GNU one gives the text, the POSIX one fills the buffer.
[[maybe_unused]] std::string StrerrorResult(const char* text, const char* /*buffer*/) {
    return text;
}
[[maybe_unused]] std::string StrerrorResult(int result, const char* buffer) {
    return result == 0 ? std::string(buffer) : std::string("unknown error");
}

// The system's text for `error`; safe to call from any thread, unlike strerror.
std::string ErrorText(int error) {
    char buffer[256] = "";
    return StrerrorResult(strerror_r(error, buffer, sizeof buffer), buffer);
}

// What a path that is no regular file names, for the reader of a finding.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "neither a file nor a folder";
}

}  // namespace

namespace ktfileutil {

// The stream owns the descriptor.
FILE* OpenRegularFile(const std::string& path, FileProblem& problem, std::string& reason) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = ProblemOfErrno(errno);
        reason = ErrorText(errno);
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        problem = ProblemOfErrno(errno);
        reason = ErrorText(errno);
        close(fd);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = FileProblem::kNotRegularFile;
        reason = KindOf(info.st_mode);
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        problem = ProblemOfErrno(errno);
        reason = ErrorText(errno);
        close(fd);
    }
    return file;
}

FileProblem ReadProblem(std::string& reason) {
    const int error = errno;
    reason = ErrorText(error);
    const FileProblem problem = ProblemOfErrno(error);
    return problem == FileProblem::kTooLarge ? problem : FileProblem::kReadError;
}

}  // namespace ktfileutil
