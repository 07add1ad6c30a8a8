#include "base/DebugLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

// Past this size writing wraps back to kWrapTo, so the first half of the file
// keeps the start of the run and the second half the latest lines.
constexpr unsigned kWrapAfter = 102400;
constexpr unsigned kWrapTo = 51200;
constexpr char kWrapMarker[] = "\n\n\n\n ****************** LOG WRAP AROUND ******************\n\n\n\n";

struct LogState {
    std::mutex lock;
    TString path;
    unsigned position = 0;  // byte offset of the next line
    int fd = -1;            // kept open between lines
    bool toldFailure = false;  // standard error was told why this outage's lines come there
    bool noFolder = false;  // the run has no folder for its log: lines go to standard error
};

LogState& State() {
    static LogState* state = new LogState;  // outlives every static destructor that logs
    return *state;
}

void CloseFile(LogState& s) {
    if (s.fd >= 0) close(s.fd);
    s.fd = -1;
}

// The local time as ctime() shows it, without its newline; fixed English
// names whatever the locale.
void FormatTime(char (&out)[64]) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t now = time(nullptr);
    struct tm t {};
    if (!localtime_r(&now, &t)) {
        snprintf(out, sizeof out, "???");
        return;
    }
    snprintf(out, sizeof out, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[(t.tm_wday % 7 + 7) % 7],
             kMonths[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
}

bool WriteAt(int fd, const char* data, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

// A line the log file did not take goes to standard error, so that a data
// folder that cannot be written still leaves its reasons somewhere; the
// first such line of each outage says why.
void ToStandardError(LogState& s, const char* what, const TString& line) {
    if (!s.toldFailure) {
        s.toldFailure = true;
        fprintf(stderr, "The log %s %s (%s); its lines follow here.\n", s.path.CStr(), what, strerror(errno));
    }
    fputs(line.CStr(), stderr);
    fflush(stderr);
}

}  // namespace

void InitLog(const char* folder) {
    TString lost;
    {
        LogState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        CloseFile(s);
        s.path = TString();
        s.noFolder = folder && !*folder;
        if (!folder || !*folder) return;
        if (access(folder, F_OK) != 0) mkdir(folder, 0755);
        s.path = TString(folder) + "/logfile.txt";
        // The run before is kept beside the new log: after a restart it still
        // tells what went wrong. The one before that goes, and so does an
        // empty folder in its place; anything else there stays, and the
        // loss of the old log is told.
        const TString previous = TString(folder) + "/" + kPreviousLogName;
        struct stat st;
        if (lstat(s.path.CStr(), &st) == 0 && rename(s.path.CStr(), previous.CStr()) != 0) {
            const int error = errno;
            if (rmdir(previous.CStr()) != 0 || rename(s.path.CStr(), previous.CStr()) != 0)
                lost = TString::Format("The log of the run before could not be kept as %s (%s).", previous.CStr(),
                                       strerror(error));
        }
        // The file is made anew at the first line, never through what stands
        // in its place now.
        if (lstat(s.path.CStr(), &st) == 0 && S_ISDIR(st.st_mode))
            rmdir(s.path.CStr());
        else
            unlink(s.path.CStr());
        s.position = 0;
        s.toldFailure = false;
    }
    if (!lost.IsEmpty()) DebugLog("%s", lost.CStr());
}

void DebugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const TString message = TString::FormatV(format, args);
    va_end(args);

    char stamp[64];
    FormatTime(stamp);
    const TString line = TString(stamp) + ": " + message + "\n";

    LogState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.path.IsEmpty()) {
        if (s.noFolder) fputs(line.CStr(), stderr);
        return;
    }
    if (s.fd < 0) {
        // Made on the first line after InitLog and kept; a file that cannot
        // be made is tried again with the next line. Whatever stands in its
        // place is never written into nor followed out of the folder.
        s.fd = open(s.path.CStr(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (s.fd < 0) {
            ToStandardError(s, "cannot be opened", line);
            return;
        }
    }
    unsigned at = s.position;
    TString text = line;
    if (at > kWrapAfter) {
        at = kWrapTo;
        text = TString(kWrapMarker) + line;
    }
    if (!WriteAt(s.fd, text.CStr(), static_cast<size_t>(text.Length()), static_cast<off_t>(at))) {
        ToStandardError(s, "cannot be written", line);
        return;
    }
    s.position = at + static_cast<unsigned>(text.Length());
    // The outage is over: a later one says its own reason.
    s.toldFailure = false;
}

TString GetLogPath() {
    LogState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.path;
}
