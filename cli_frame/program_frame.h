// The frame of a command-line program: its exit statuses, its one-line
// messages on standard error in the user's language, and standard
// descriptors it can trust.
#pragma once

#include <string_view>

namespace tamberlo {

inline constexpr int kExitSucceeded = 0;
/// Output that could not be written, or a result that is not whole (a folder
/// that could not be read, a damaged disc image).
inline constexpr int kExitFailed = 1;
/// A bad command line, or input that is not what the program takes.
inline constexpr int kExitBadInput = 2;

/// The status after a stop signal: 128 + its number, as a shell reports it.
constexpr int ExitAfterSignal(int signal) { return 128 + signal; }

/// Readies the process for the program called name, which begins its
/// messages. Each closed standard descriptor gets /dev/null in its place, so
/// that no file the program opens later takes its number and receives its
/// output. SIGPIPE is ignored: a reader that goes away is an output error
/// (EPIPE), not a silent death. Messages are then in the locale's language
/// (LANG, LC_ALL), from the build tree's catalogue when the program runs
/// from there, else the installed one.
void StartProgram(const char* name);

/// Whether standard output was closed when the program started.
bool StandardOutputWasClosed();

/// Writes "name: message" as one line on standard error, each control
/// character shown as "?": a name may hold any byte, and a line break would
/// split the message and an escape sequence act on the terminal.
void Tell(std::string_view message);

/// Tells message: status.
int Fail(int status, std::string_view message);

/// kExitFailed for output that could not be written; a reader that went
/// away needs no message, as with any filter in a pipeline.
int WriteFailed(int error);

/// Writes text (a usage or version text) to standard output and makes sure
/// it got there: kExitSucceeded, or as WriteFailed.
int PrintOut(std::string_view text);

}  // namespace tamberlo
